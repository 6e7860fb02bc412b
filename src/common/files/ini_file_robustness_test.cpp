// Damaged INI files: reading, writing and deleting neither crash nor stall, values stay within
// their limit, and a write changes nothing but its own key.
#include "common/files/ini_file.h"

#include "common/testing/byte_mutations.h"
#include "common/testing/test_files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace korvian {
namespace {

using SystemAPI::INILesen;
using SystemAPI::INILoeschen;
using testing::ByteMutator;

const QString kLanguageFile = QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR "/Data/Language/Standard.lng");
constexpr int kVariants = 120;
// Returned for a missing key, which sets it apart from a key stored with an empty value.
const QString kVorgabe = QStringLiteral("<vorgabe>");

// Sections and keys of the language file, read before and after each change.
const QStringList kSektionen = {QStringLiteral("General"), QStringLiteral("Menu_Caption"), QStringLiteral("Text"),
                                QStringLiteral("Messages"), QStringLiteral("Speak_Messages_1"),
                                QStringLiteral("Buttons")};

// Two names plus 0 to 60 make 63; with six sections a snapshot is 378 reads.
QStringList schluessel() {
  QStringList namen = {QStringLiteral("Version"), QStringLiteral("Language")};
  for (int i = 0; i <= 60; ++i) namen.append(QString::number(i));
  return namen;
}

using Werte = std::map<std::pair<QString, QString>, QString>;

// Snapshot to compare before and after a change. Missing keys are recorded with the default, so a
// key that appears or vanishes shows as a difference.
Werte alleWerte(const QString& pfad) {
  Werte werte;
  for (const QString& sektion : kSektionen) {
    for (const QString& name : schluessel()) {
      werte[{sektion, name}] = INILesen(pfad, sektion, name, kVorgabe);
    }
  }
  return werte;
}

class IniFileRobustnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile file(kLanguageFile);
    // A failed assertion here keeps the test body from running on empty data.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kLanguageFile.toStdString();
    echt_ = file.readAll();
  }

  // Each variant gets a file of its own, so no cached parse of an earlier one can answer.
  QString datei(const QByteArray& bytes) {
    const QString pfad = dir_.filePath(QStringLiteral("v%1.ini").arg(++dateien_));
    EXPECT_TRUE(testing::writeFile(pfad, bytes));
    return pfad;
  }

  QByteArray echt_;
  QTemporaryDir dir_;
  int dateien_ = 0;
};

TEST_F(IniFileRobustnessTest, DamagedFilesGiveValuesWithinTheLimit) {
  ByteMutator zufall(31337);
  for (int variante = 0; variante < kVariants; ++variante) {
    const QByteArray kaputt = zufall.mutate(echt_);
    const QString pfad = datei(kaputt);
    for (const auto& [ort, wert] : alleWerte(pfad)) {
      // Decoding yields at most one QChar per byte, so no value can outgrow the file; four UTF-8
      // bytes, for instance, give two. Missing keys return the nine-character default, so the
      // bound also needs variants of at least nine bytes.
      ASSERT_LE(wert.size(), std::min<qsizetype>(SystemAPI::kIniMaxValueLength, kaputt.size()))
          << "variant " << variante << " [" << ort.first.toStdString() << "] " << ort.second.toStdString();
    }
    EXPECT_EQ(INILesen(pfad, QStringLiteral("Nirgends"), QStringLiteral("1"), kVorgabe), kVorgabe);
  }
}

TEST_F(IniFileRobustnessTest, WritingAndDeletingAKeyChangesNoOtherValue) {
  // Both non-ASCII characters exist in Windows-1252, so the value can be written in each encoding
  // a variant may be read in. It starts with a letter, so the reader's quote removal leaves the
  // inner quotes alone.
  const QString kNeu = QStringLiteral("Wert ü € \"x\"");
  ByteMutator zufall(2718);
  for (int variante = 0; variante < kVariants; ++variante) {
    SCOPED_TRACE("variant " + std::to_string(variante));
    const QString pfad = datei(zufall.mutate(echt_));
    const Werte vorher = alleWerte(pfad);
    INISchreiben(pfad, QStringLiteral("Robust"), QStringLiteral("Neu"), kNeu);
    EXPECT_EQ(INILesen(pfad, QStringLiteral("Robust"), QStringLiteral("Neu")), kNeu);
    EXPECT_EQ(alleWerte(pfad), vorher);
    // Removes the key but leaves the "[Robust]" header; kSektionen does not list that section, so
    // the snapshots can still compare equal.
    INILoeschen(pfad, QStringLiteral("Robust"), QStringLiteral("Neu"), false);
    EXPECT_EQ(INILesen(pfad, QStringLiteral("Robust"), QStringLiteral("Neu"), kVorgabe), kVorgabe);
    EXPECT_EQ(alleWerte(pfad), vorher);
  }
}

TEST_F(IniFileRobustnessTest, HostileValuesStayOneLineOfOneKey) {
  struct Fall {
    const char* name;
    QString wert;
    QString gelesen;
  };
  const QString lang(5000, u'y');
  // CR and LF each become one blank, so "\r\n" reads back as two. The NUL case passes its length 5
  // because a plain C string would end after the a.
  const Fall faelle[] = {
      {"line breaks", QStringLiteral("a\r\n[General]\nVersion=9\rb"), QStringLiteral("a  [General] Version=9 b")},
      {"overlong", lang, lang.left(SystemAPI::kIniMaxValueLength)},
      {"NUL and controls", QString::fromUtf8("a\0b\x01\x7F", 5), QString::fromUtf8("a\0b\x01\x7F", 5)},
      {"section header", QStringLiteral("[Text]"), QStringLiteral("[Text]")},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    const QString pfad = datei(echt_);
    const Werte vorher = alleWerte(pfad);
    INISchreiben(pfad, QStringLiteral("Text"), QStringLiteral("7"), fall.wert);
    EXPECT_EQ(INILesen(pfad, QStringLiteral("Text"), QStringLiteral("7")), fall.gelesen);
    // The expected state is the old snapshot with one entry replaced, so a change to another
    // recorded value fails.
    Werte erwartet = vorher;
    erwartet[{QStringLiteral("Text"), QStringLiteral("7")}] = fall.gelesen;
    EXPECT_EQ(alleWerte(pfad), erwartet);
  }
}

TEST_F(IniFileRobustnessTest, ManyRepeatedSectionsAndKeysAreDeletedInOnePass) {
  constexpr int kWiederholungen = 100000;
  // 100000 repetitions of three lines add 300000 lines; rebuilding the list once per repetition
  // would make the work grow with the square of that count.
  const QByteArray block = "[Robust]\nNeu=1\nAlt=2\n";
  const QString pfad = datei(echt_ + block.repeated(kWiederholungen));
  const Werte vorher = alleWerte(pfad);
  INILoeschen(pfad, QStringLiteral("Robust"), QStringLiteral("Neu"), false);
  EXPECT_EQ(INILesen(pfad, QStringLiteral("Robust"), QStringLiteral("Neu"), kVorgabe), kVorgabe);
  EXPECT_EQ(INILesen(pfad, QStringLiteral("Robust"), QStringLiteral("Alt")), QStringLiteral("2"));
  // An empty key deletes all repetitions of the section. Were one left, it would become the first
  // match and Alt would read as 2 again.
  INILoeschen(pfad, QStringLiteral("Robust"), {}, false);
  EXPECT_EQ(INILesen(pfad, QStringLiteral("Robust"), QStringLiteral("Alt"), kVorgabe), kVorgabe);
  EXPECT_EQ(alleWerte(pfad), vorher);
}

}  // namespace
}  // namespace korvian
