// The traffic window as a new user meets it: real RDS captures played through the decoding into
// the message table, then listed, sorted and filtered; and a first start without any data.
// Screenshots of the window go to /tmp.

#include "common/testing/screenshot.h"
#include "common/testing/widget_application.h"
#include "main/poi/testing/poi_test_setup.h"
#include "main/traffic/testing/tmc_capture_replay.h"
#include "main/traffic/window/testing/fake_nachbarn.h"
#include "main/traffic/window/tmc_info.h"
#include "platform/settings/program_folder.h"
#include "platform/settings/registry.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

namespace korvian {
namespace {

// Each test has its own program folder and registry store, so nothing saved by one test reaches
// the next.
class TmcInfoCapturesTest : public ::testing::Test {
 protected:
  TmcInfoCapturesTest() {
    seedProgramFolder(ordner.path(), QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR));
    loadLanguageTexts(QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR "/Data/Language/german.lng"), texte.languageTexts);
    texte.jetzt = QDateTime(QDate(2019, 5, 4), QTime(15, 10));
    n.gruppen.zeile(QStringLiteral("Verkehr"), QStringLiteral("1"), QStringLiteral("Traffic"),
                    ordner.filePath(QStringLiteral("Data/TMC/Traffic.bmp")));
  }

  // The window gets pointers to the list, the settings and the texts, so the caller must keep them
  // alive as long as the window.
  std::unique_ptr<TMCInfo> fenster(MeldungsListe& liste, SettingsArrays& settings, const TemplateEnvironment& texte) {
    // Twenty entries cover the indices set below as well as index 15, the tree's text colour.
    // Colours are kept as decimal text, so 0x0000FF is stored as "255".
    settings.EinstFarben[1] = QStringList(20, QStringLiteral("0"));
    settings.EinstFarben[1][12] = QString::number(0x0000FF);
    settings.EinstFarben[1][13] = QString::number(0x0080FF);
    settings.EinstFarben[1][14] = QString::number(0x008000);
    TmcInfoDienste d;
    d.programmPfad = ordner.path();
    d.meldungen = &liste;
    d.settings = &settings;
    d.texte = &texte;
    d.nachbarn = n.alle();
    auto w = std::make_unique<TMCInfo>(d);
    w->show();
    // The design size is in twips, at 15 to the pixel. INITForm follows the resize because the
    // layout works from the window's current width.
    w->resize(TMCInfo::kDesignBreite / 15, TMCInfo::kDesignHoehe / 15);
    w->INITForm();
    return w;
  }

  static QStringList wurzeln(const TMCInfo& w) {
    QStringList texte;
    for (int i = 0; i < w.TMCAnzeige().topLevelItemCount(); ++i) texte << w.TMCAnzeige().topLevelItem(i)->text(0);
    return texte;
  }

  QApplication& app_ = testing::widgetApplication();
  testing::PoiTestTemplates texte;
  QTemporaryDir ordner;
  // Has to stay declared before the store, which takes its path while the members are being
  // initialised.
  QTemporaryDir registry;
  Registry::ScopedStoreFolder store{registry.path()};
  testing::FakeNachbarn n;
};

TEST_F(TmcInfoCapturesTest, ACapturedBroadcastIsListedSortedAndFiltered) {
  testing::TmcCaptureWiedergabe w;
  KORVIAN_NEED_SHARED_DATA("rds/D311_-_2019-05-04_15-05-13.spy");
  ASSERT_TRUE(w.abspielen(QStringLiteral("D311_-_2019-05-04_15-05-13.spy")));
  MeldungsListe& liste = w.u.liste;
  ASSERT_GT(liste.MeldungsAnzahl(), 3);
  // Spreads the distances so that the table does not start out sorted: entries 1, 2 and 3 get
  // 14.5, 5.5 and 19.5. From entry 24 on the values repeat, so the check after sorting allows
  // equal neighbours.
  for (int i = 1; i <= liste.MeldungsAnzahl(); ++i) liste[i].Distance = (i * 37) % 23 + 0.5;
  auto f = fenster(liste, w.u.einstellungen, texte);
  EXPECT_EQ(f->TMCAnzeige().topLevelItemCount(), liste.MeldungsAnzahl());
  testing::saveScreenshot(f->grab(), QStringLiteral("tmcinfo_captured"));

  f->button(QStringLiteral("Command1"))->click();
  for (int i = 1; i < liste.MeldungsAnzahl(); ++i) EXPECT_LE(liste[i].Distance, liste[i + 1].Distance);
  QStringList titel = wurzeln(*f);
  ASSERT_EQ(titel.size(), liste.MeldungsAnzahl());
  // The sort reorders the table itself, which counts from 1, so row i of the tree belongs to entry
  // i + 1. The row's text only has to be the beginning of the title.
  for (int i = 0; i < titel.size(); ++i) EXPECT_TRUE(liste[i + 1].Title.startsWith(titel[i])) << i;
  testing::saveScreenshot(f->grab(), QStringLiteral("tmcinfo_sorted"));

  // The filter: a word that some titles hold keeps those entries, in any case.
  const auto treffer = [&liste](const QString& wort) {
    int n = 0;
    for (int i = 1; i <= liste.MeldungsAnzahl(); ++i) n += liste[i].Title.toUpper().contains(wort.toUpper());
    return n;
  };
  // Takes the first word of the first title that some other title lacks. A word found in every
  // title would leave the row count unchanged and prove nothing about the filter.
  QString wort;
  for (const QString& w : liste[1].Title.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (treffer(w) < liste.MeldungsAnzahl()) {
      wort = w;
      break;
    }
  }
  ASSERT_FALSE(wort.isEmpty());
  // Lower case here, while the expected count compares in upper case, so the filter has to ignore
  // case to match.
  f->Filter().setEditText(wort.toLower());
  f->Liste_Clear();
  f->TMC_Meldungen_anzeigen();
  EXPECT_EQ(f->TMCAnzeige().topLevelItemCount(), treffer(wort)) << wort.toStdString();
  testing::saveScreenshot(f->grab(), QStringLiteral("tmcinfo_filtered"));
  f->Form_Unload();
}

TEST_F(TmcInfoCapturesTest, WithoutADatabaseTheWindowSaysThereIsNoData) {
  SettingsArrays settings;
  // The window reads these flags by fixed index, such as 201 and 255, so the list must be long
  // enough for them.
  settings.EinstCheck = QList<bool>(300, false);
  MeldungsListe liste;
  // Takes away the group row that the fixture's constructor added.
  n.gruppen.zeilen.clear();
  auto f = fenster(liste, settings, texte);
  EXPECT_EQ(wurzeln(*f), QStringList{"Keine Daten"});
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Keine Verkehrsmeldungen"));
  testing::saveScreenshot(f->grab(), QStringLiteral("tmcinfo_empty"));
  f->Form_Unload();
}

}  // namespace
}  // namespace korvian
