// The running program with the files the user keeps: damaged settings files met at the start,
// and the POI export into a navigator's Windows prefix. Each row starts a program of its own
// (offscreen, private bus, its folder seeded from data/).

#include "main/app/testing/program_fixture.h"
#include "main/app/testing/poi_window.h"

#include "common/testing/named_control.h"
#include "common/testing/test_files.h"
#include "main/poi/export/export_dienste.h"
#include "main/shell/languages/language_file.h"
#include "platform/jet/testing/mdb_tools.h"
#include "platform/serial/port_table.h"
#include "platform/settings/registry_store.h"
#include "platform/wineprefix/testing/fake_wine.h"
#include "platform/wineprefix/testing/test_prefix.h"
#include "platform/wineprefix/wine_prefix.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <optional>

namespace korvian {
namespace {

using testing::control;

using testing::waitUntil;

// Ports COM1..16 lead nowhere, so no real device is touched.
Registry::RegistryStore portsLeadingNowhere(const QString& programFolder) {
  Registry::RegistryStore store;
  for (int port = 1; port < ComPortTabelle::kErsterVirtuellerPort; ++port) {
    store.setValue(ComPortTabelle::kPortTableKey, QStringLiteral("COM%1").arg(port), programFolder + QStringLiteral("/missing"));
  }
  return store;
}

QString storeFile() { return Registry::storeFolder() + QStringLiteral("/registry.ini"); }

// ---- Damaged settings files ----

// The language file cut off in its last line, Korvian.ini with a run of zero bytes at its end,
// the registry store with a value cut off: the program starts, keeps what could be read, and
// names all three in one notice; the store's damaged bytes are kept beside it.
class ProgramDamagedFilesTest : public testing::ProgramFixture {
 protected:
  void beforeStart() override {
    const QString data = QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR);
    QByteArray language = testing::readAll(data + QStringLiteral("/Data/Language/Standard.lng"));
    language.chop(language.size() - language.lastIndexOf("\r\n", language.size() - 3) - 2);
    language += "23";
    ASSERT_TRUE(QDir().mkpath(programFolder() + QStringLiteral("/Data/Language")));
    ASSERT_TRUE(testing::writeFile(languageFile(), language));
    ASSERT_TRUE(testing::writeFile(iniFile(), testing::readAll(data + QStringLiteral("/Korvian.ini")) + QByteArray(64, '\0')));
    storeBytes_ = portsLeadingNowhere(programFolder()).toBytes() + "\"Verlauf\"=\"abgeschnit";
    ASSERT_TRUE(testing::writeFile(storeFile(), storeBytes_));
  }

  QString languageFile() const { return programFolder() + QStringLiteral("/Data/Language/Standard.lng"); }
  QString iniFile() const { return programFolder() + QStringLiteral("/Korvian.ini"); }

  QByteArray storeBytes_;
};

TEST_F(ProgramDamagedFilesTest, OneNoticeNamesTheDamagedFilesAndTheStoreIsKeptAside) {
  const QStringList copies =
      QDir(Registry::storeFolder()).entryList({QStringLiteral("registry.ini.damaged-*")}, QDir::Files | QDir::Hidden);
  ASSERT_EQ(copies.size(), 1) << copies.join(u' ').toStdString();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^registry\\.ini\\.damaged-\\d{8}-\\d{6}$")).match(copies.first()).hasMatch())
      << copies.first().toStdString();
  const QString copy = Registry::storeFolder() + u'/' + copies.first();
  EXPECT_EQ(testing::readAll(copy), storeBytes_);
  EXPECT_EQ(QFileInfo(copy).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
  // What could be read is kept.
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, ComPortTabelle::kPortTableKey, QStringLiteral("COM1")),
            programFolder() + QStringLiteral("/missing"));

  const auto notices = [this] {
    QStringList naming;
    for (const QString& notice : program().notices().infoText().split(QStringLiteral("\n--------------\n"))) {
      if (notice.contains(QStringLiteral("registry.ini")) || notice.contains(QStringLiteral("Korvian.ini")) ||
          notice.contains(QStringLiteral("Standard.lng")))
        naming.append(notice);
    }
    return naming;
  };
  ASSERT_TRUE(waitUntil([&] { return !notices().isEmpty(); })) << program().notices().infoText().toStdString();
  const QStringList shown = notices();
  ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral("\n|\n")).toStdString();
  for (const QString& named : {languageFile(), iniFile(), storeFile(), copy}) {
    EXPECT_TRUE(shown.first().contains(named)) << named.toStdString() << " not in: " << shown.first().toStdString();
  }
  // The program runs on with what it read: the language file gave the German menus.
  EXPECT_EQ(window().menus().caption(MenuArray::MEinst, 18), u"Sprache");
}

// A language file of nothing but stray bytes: the program starts without asking about an old
// language file (it has no version to trust) and names the file in its damaged-files notice.
class ProgramGarbageLanguageFileTest : public testing::ProgramFixture {
 protected:
  void beforeStart() override {
    boxes_.emplace();
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i) garbage.append(static_cast<char>((i * 7919 + 13) % 256));
    ASSERT_TRUE(QDir().mkpath(programFolder() + QStringLiteral("/Data/Language")));
    ASSERT_TRUE(testing::writeFile(languageFile(), garbage));
    ASSERT_TRUE(testing::writeFile(storeFile(), portsLeadingNowhere(programFolder()).toBytes()));
  }

  QString languageFile() const { return programFolder() + QStringLiteral("/Data/Language/Standard.lng"); }

  // Lives through the start, so that a question there is answered (No) instead of holding it;
  // made once the application is there.
  std::optional<testing::ModalBoxGuard> boxes_;
};

TEST_F(ProgramGarbageLanguageFileTest, TheStartReportsTheFileDamagedAndAsksNothing) {
  for (const QString& box : boxes_->closed()) EXPECT_FALSE(box.startsWith(oldLanguageFileTitle())) << box.toStdString();
  ASSERT_TRUE(waitUntil([&] { return program().notices().infoText().contains(languageFile()); }))
      << program().notices().infoText().toStdString();
}

// ---- POI export to MapFactor Navigator ----

// A Wine prefix with MapFactor Navigator and its import tool DiggerQT, and a fake `wine`.
class ProgramMapfactorExportTest : public testing::ProgramFixture {
 protected:
  static QByteArray systemRegistry() {
    return wine::testing::kSystemReg +
           "\n[Software\\\\MapFactor\\\\set\\\\pcnavigator_7] 1700000000\n"
           "#time=1da0c4e2f6a1b2c\n"
           "\"Atlas\"=\"C:\\\\Programme\\\\Navigator\\\\maps\\\\\"\n";
  }

  void beforeStart() override {
    ASSERT_TRUE(testing::writeFile(storeFile(), portsLeadingNowhere(programFolder()).toBytes()));
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, wine::WinePrefix::kWertOrdner,
                              prefix_.ordner());
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, QStringLiteral("MapFactorPOI"),
                              QStringLiteral("C:\\Programme\\DiggerQT\\"));
    wine::testing::dateiSchreiben(prefix_.pfad(QStringLiteral("drive_c/Programme/DiggerQT/diggerQT.exe")), "MZ");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(source()).path()));
    ASSERT_TRUE(testing::writeFile(source(), "9.1,48.2,Kiosk am Markt\n9.2,48.3,Kiosk am Bahnhof\n"));
  }

  // A file the user downloaded, beside the program folder.
  QString source() const { return QFileInfo(programFolder()).path() + QStringLiteral("/in/Kiosk.asc"); }
  QString exportFolder() const { return prefix_.pfad(QStringLiteral("drive_c/Programme/DiggerQT/Import/Kiosks")); }

  wine::testing::TestPrefix prefix_{systemRegistry()};
  wine::testing::FakeWine wine_;
};

TEST_F(ProgramMapfactorExportTest, TheExportButtonWritesTheDatabaseAndConfigurationAndStartsTheImportTool) {
  const testing::BoxAnswerer answerer;
  ASSERT_TRUE(testing::importPoiFile(*this, source())) << "the POI window did not open";
  QString info;
  const bool opened = testing::inPoiWindow(*this, testing::kPoiSettingsItem, [&](QWidget& window) {
    auto* groups = control<QComboBox>(window, "POIAuswahl");
    auto* name = control<QLineEdit>(window, "POIName");
    auto* exportButton = control<QPushButton>(window, "Export");
    auto* infoLabel = control<QLabel>(window, "Info");
    if (groups == nullptr || name == nullptr || exportButton == nullptr || infoLabel == nullptr) return;
    groups->setCurrentIndex(groups->findText(QStringLiteral("Kiosk")));
    ASSERT_EQ(groups->currentText(), QStringLiteral("Kiosk")) << "the imported group is not offered";
    name->setText(QStringLiteral("Kiosks"));
    exportButton->click();
    info = infoLabel->text();
  });
  EXPECT_TRUE(opened) << "the POI window did not open";

  EXPECT_EQ(info, QStringLiteral("Make file successful! 2 POI for MapFactor")) << answerer.boxes().join(u'\n').toStdString();
  // The database reads back with an independent Jet reader.
  const QString database = exportFolder() + QStringLiteral("/Kiosks.mdb");
  ASSERT_TRUE(QFileInfo(database).isFile());
  EXPECT_EQ(jet::testing::mdbTables(database), QStringList{QStringLiteral("Kiosks")});
  const QString rows = QString::fromUtf8(jet::testing::mdbToolOutput(QStringLiteral("mdb-export"), {database, QStringLiteral("Kiosks")}));
  EXPECT_TRUE(rows.contains(QStringLiteral("Kiosk am Markt")) && rows.contains(QStringLiteral("Kiosk am Bahnhof")))
      << rows.toStdString();
  EXPECT_TRUE(QFileInfo(exportFolder() + QStringLiteral("/digger_config.xml")).isFile());
  EXPECT_TRUE(QFileInfo(exportFolder() + QStringLiteral("/Kiosks.png")).isFile());
  const QByteArray calls = wine_.calls();
  EXPECT_TRUE(calls.contains("ARG=C:\\Programme\\DiggerQT\\diggerQT.exe\n")) << calls.toStdString();
  EXPECT_TRUE(calls.contains("WINEPREFIX=" + QFile::encodeName(prefix_.ordner()) + '\n')) << calls.toStdString();
  EXPECT_TRUE(answerer.boxes().filter(QStringLiteral("MapFactor Export")).size() == 1) << answerer.boxes().join(u'\n').toStdString();
}

}  // namespace
}  // namespace korvian
