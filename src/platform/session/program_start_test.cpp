/*
 * Checks ProgrammStarten case by case with a real helper script and an opener that only records.
 * The fixture writes the script into a temporary folder; a started script leaves its output in a
 * file beside it, which ausgabe() waits for and splits into lines. What would go to the desktop
 * ends up in oeffner_.geoeffnet instead, so tests can also prove that nothing was opened.
 */
#include "platform/session/program_start.h"

#include "common/testing/suite_time.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

namespace korvian::SystemAPI {
namespace {

// Reports success each time, so an opened address gives Geoeffnet without any desktop application
// starting.
class AufzeichnenderOeffner final : public UrlOeffner {
 public:
  bool oeffnen(const QUrl& url) override {
    geoeffnet.push_back(url);
    return true;
  }
  std::vector<QUrl> geoeffnet;
};

// A tiny program that writes its working folder and its arguments, one per line, beside itself.
class ProgrammStartenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("mit leer/bin")));
    // The spaces in the folder and file name would break a start that split its command line.
    helfer_ = dir_.filePath(QStringLiteral("mit leer/bin/echo args"));
    QFile file(helfer_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script writes to out.tmp and renames it at the end, so once "out" exists it is complete.
    file.write("#!/bin/sh\n"
               "out=\"$(dirname \"$0\")/out\"\n"
               "pwd > \"$out.tmp\"\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
               "mv \"$out.tmp\" \"$out\"\n");
    file.close();
    // Without the execute permission the helper would count as a document and go to the opener.
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }

  // The lines the helper wrote, or an empty list when it did not run (only a hang reaches the
  // ceiling).
  QStringList ausgabe() const {
    QFile out(dir_.filePath(QStringLiteral("mit leer/bin/out")));
    const QDeadlineTimer frist(korvian::testing::eventWaitMs());
    while (!out.exists() && !frist.hasExpired()) {
      QThread::msleep(20);
    }
    if (!out.open(QIODevice::ReadOnly)) {
      return {};
    }
    // Empty lines are dropped, so an empty argument would not show up here; the tests pass none.
    return QString::fromUtf8(out.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  QTemporaryDir dir_;
  QString helfer_;
  AufzeichnenderOeffner oeffner_;
};

TEST_F(ProgrammStartenTest, ArgumentsReachTheProgramUnchangedInItsFolder) {
  // Spaces, a variable, a semicolon and quotes would each come out changed if a shell or a
  // splitter handled them.
  const QStringList argumente = {QStringLiteral("a b"), QStringLiteral("/x/y"), QStringLiteral("-z"),
                                 QStringLiteral("$HOME; rm -rf x"), QStringLiteral("\"q\" 'r'")};
  EXPECT_EQ(ProgrammStarten(helfer_, argumente, oeffner_), StartErgebnis::Gestartet);
  const QStringList zeilen = ausgabe();
  // One line for the working folder and one for each of the five arguments: six in all.
  ASSERT_EQ(zeilen.size(), argumente.size() + 1);
  // Canonical paths are compared because pwd may spell a temporary folder reached through a
  // symbolic link differently.
  EXPECT_EQ(QDir(zeilen.front()).canonicalPath(),
            QDir(dir_.filePath(QStringLiteral("mit leer/bin"))).canonicalPath());
  EXPECT_EQ(zeilen.mid(1), argumente);
  EXPECT_TRUE(oeffner_.geoeffnet.empty());
}

TEST_F(ProgrammStartenTest, WebAddressesOpenWhole) {
  const QString adresse = QStringLiteral("https://example.org/maps/map.adp?latitude=50.9&longitude=7.0");
  EXPECT_EQ(ProgrammStarten(adresse, {}, oeffner_), StartErgebnis::Geoeffnet);
  EXPECT_EQ(ProgrammStarten(QStringLiteral("http://example.org/a/b"), {}, oeffner_),
            StartErgebnis::Geoeffnet);
  ASSERT_EQ(oeffner_.geoeffnet.size(), 2u);
  EXPECT_EQ(oeffner_.geoeffnet[0], QUrl(adresse));
}

TEST_F(ProgrammStartenTest, OtherAddressesAreRefused) {
  // "HTTP:relative" is refused for its missing host, the others for their scheme.
  for (const char* adresse :
       {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/x", "smb://host/share",
        "HTTP:relative", "data:text/html,<b>x</b>"}) {
    EXPECT_EQ(ProgrammStarten(QString::fromUtf8(adresse), {}, oeffner_), StartErgebnis::Abgelehnt)
        << adresse;
  }
  EXPECT_TRUE(oeffner_.geoeffnet.empty());
}

TEST_F(ProgrammStartenTest, DocumentsAndFoldersOpenInTheirApplication) {
  const QString dokument = dir_.filePath(QStringLiteral("Korvian.kml"));
  QFile file(dokument);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_EQ(ProgrammStarten(dokument, {}, oeffner_), StartErgebnis::Geoeffnet);
  // The folder exists but is not a file, so it takes the same way as the document.
  EXPECT_EQ(ProgrammStarten(dir_.path(), {}, oeffner_), StartErgebnis::Geoeffnet);
  ASSERT_EQ(oeffner_.geoeffnet.size(), 2u);
  EXPECT_EQ(oeffner_.geoeffnet[0], QUrl::fromLocalFile(dokument));
}

TEST_F(ProgrammStartenTest, NothingToStartFails) {
  EXPECT_EQ(ProgrammStarten(QString(), {}, oeffner_), StartErgebnis::Fehlgeschlagen);
  EXPECT_EQ(ProgrammStarten(QStringLiteral("  "), {}, oeffner_), StartErgebnis::Fehlgeschlagen);
  EXPECT_EQ(ProgrammStarten(dir_.filePath(QStringLiteral("fehlt")), {}, oeffner_),
            StartErgebnis::Fehlgeschlagen);
  // The scheme "c" has one letter, so this is not refused as an address; it fails later, as
  // neither a file nor a name on the search path.
  EXPECT_EQ(ProgrammStarten(QStringLiteral("C:\\Programme\\notepad.exe"), {QStringLiteral("/a")},
                            oeffner_),
            StartErgebnis::Fehlgeschlagen);
  EXPECT_EQ(ProgrammStarten(QStringLiteral("korvian-no-such-program"), {}, oeffner_),
            StartErgebnis::Fehlgeschlagen);
  EXPECT_TRUE(oeffner_.geoeffnet.empty());
}

TEST_F(ProgrammStartenTest, BareNamesAreFoundOnTheSearchPath) {
  EXPECT_EQ(ProgrammStarten(QStringLiteral("true"), {}, oeffner_), StartErgebnis::Gestartet);
}

}  // namespace
}  // namespace korvian::SystemAPI
