// Real RDS captures through the group assembly and the decoding.

#include "main/traffic/testing/tmc_capture_replay.h"

#include <gtest/gtest.h>

#include <set>

namespace korvian {
namespace {

// The time in each name is local time at the start of the capture; ClockAndRadiotext relies on the
// 15:16:49 of D220.
const QString kD220 = QStringLiteral("D220_-_2019-05-04_15-16-49.spy");
const QString kD311 = QStringLiteral("D311_-_2019-05-04_15-05-13.spy");
const QString kD312 = QStringLiteral("D312_-_2019-05-04_15-21-32.spy");

TEST(TmcAuswertungCaptures, EachCaptureGivesItsStationAndLocationTable) {
  const std::pair<QString, QString> faelle[] = {{kD220, QStringLiteral("Dlf Kult")}, {kD311, QStringLiteral("BAYERN 1")},
                                                {kD312, QStringLiteral("Bayern 2")}};
  for (const auto& [datei, name] : faelle) {
    // A fresh replay per capture keeps station row 1 and the message list free of what the capture
    // before left there.
    testing::TmcCaptureWiedergabe w;
    KORVIAN_NEED_CAPTURE(datei);
    ASSERT_TRUE(w.abspielen(datei));
    const SenderZeile& s = w.zustand.SenderTabelle[1];
    EXPECT_EQ(rdsText(s.name), name);
    EXPECT_EQ(s.tabellenNummer, 1);
    EXPECT_EQ(s.tmc, 1);
    EXPECT_GT(w.u.liste.MeldungsAnzahl(), 0) << datei.toStdString();
  }
}

// The receiver moves from one station to the next: the second capture begins in the middle of
// its name. No name of parts of both, and none half received, is ever shown.
TEST(TmcAuswertungCaptures, AStationNameShowsOnlyWhole) {
  KORVIAN_NEED_CAPTURE(kD311);
  KORVIAN_NEED_CAPTURE(kD312);
  testing::TmcCaptureWiedergabe w;
  std::set<QString> gezeigt;
  // The order matters: D312 follows D311 on the same replay, so the old name still stands in the
  // row when the new station's segments arrive. Reading the row after each record also catches a
  // name that stands there for one record only.
  for (const QString& datei : {kD311, kD312}) {
    for (const testing::CaptureSatz& s : testing::captureLesen(datei)) {
      w.empfangen(s.satz, s.zeit);
      gezeigt.insert(rdsText(w.zustand.SenderTabelle[1].name));
    }
  }
  // Equality works both ways: a mixed or half-filled name would be one element too many, a name
  // that never became whole one too few. Eight underscores stand for a row without a whole name.
  EXPECT_EQ(gezeigt, (std::set<QString>{QStringLiteral("________"), QStringLiteral("BAYERN 1"), QStringLiteral("Bayern 2")}));
  for (const QString& beschriftung : w.beschriftungen) {
    EXPECT_TRUE(beschriftung.startsWith(QStringLiteral("BAYERN 1 ")) || beschriftung.startsWith(QStringLiteral("Bayern 2 ")))
        << beschriftung.toStdString();
  }
}

TEST(TmcAuswertungCaptures, ClockAndRadiotext) {
  testing::TmcCaptureWiedergabe dlfKultur;
  KORVIAN_NEED_CAPTURE(kD220);
  KORVIAN_NEED_CAPTURE(kD311);
  const auto saetze = testing::captureLesen(kD220);
  ASSERT_FALSE(saetze.empty());
  // The break leaves `stempel` at the first record after which the clock is there. The capture
  // begins at 15:16:49, so the next change of minute is the 15:17 checked below.
  QDateTime stempel;
  for (const testing::CaptureSatz& s : saetze) {
    dlfKultur.empfangen(s.satz, s.zeit);
    stempel = s.zeit;
    if (dlfKultur.zustand.empfang.uhr.empfangen()) break;
  }
  EXPECT_EQ(stempel.time().hour(), 15);
  EXPECT_EQ(stempel.time().minute(), 17);
  const RDSUhr& uhr = dlfKultur.zustand.empfang.uhr;
  EXPECT_EQ(uhr.utc.date(), QDate(2019, 5, 4));
  EXPECT_EQ(uhr.utc.time().hour(), 13);
  EXPECT_EQ(uhr.utc.time().minute(), 17);
  // The offset counts half hours: 4 makes two hours, and 13:17 UTC plus two hours is the 15:17 of
  // the time stamp.
  EXPECT_EQ(uhr.offset, 4);

  testing::TmcCaptureWiedergabe bayern;
  bayern.abspielen(kD311);
  const QString text = QStringLiteral("Kostenloses Hörertelefon: 0800 / 5900 111");
  EXPECT_TRUE(std::any_of(bayern.beschriftungen.begin(), bayern.beschriftungen.end(),
                          [&text](const QString& b) { return b.contains(QStringLiteral("BAYERN 1 : ") + text); }));
}

TEST(TmcAuswertungCaptures, SingleGroupMessagesAfterTheFirstClockGroupAreStored) {
  for (const QString& datei : {kD311, kD312}) {
    SCOPED_TRACE(datei.toStdString());
    testing::TmcCaptureWiedergabe w;
    KORVIAN_NEED_CAPTURE(datei);
    ASSERT_TRUE(w.abspielen(datei));
    // Only messages after the first clock group can be expected, since a message that comes before
    // the clock is not taken.
    const auto erwartet = testing::einzelmeldungenNachUhr(testing::captureLesen(datei));
    ASSERT_FALSE(erwartet.empty());
    // Asks only whether place and direction have an entry; the event is printed on failure but not
    // compared.
    for (const auto& m : erwartet) EXPECT_TRUE(w.eintrag(m.ort, m.richtung)) << m.ereignis << " at " << m.ort;
    ASSERT_TRUE(w.eintrag(12952, 1));
    EXPECT_EQ(w.eintrag(12952, 1)->EventCode, 211);
    for (const int ort : {10863, 10866}) {
      // Either direction will do here; if both have an entry, the one of direction 0 is checked.
      ASSERT_TRUE(w.eintrag(ort, 0) || w.eintrag(ort, 1)) << ort;
      EXPECT_EQ((w.eintrag(ort, 0) ? w.eintrag(ort, 0) : w.eintrag(ort, 1))->EventCode, 704) << ort;
    }
    EXPECT_TRUE(w.u.hinweise.liste.empty());
  }
}

TEST(TmcAuswertungCaptures, MultiGroupMessageCompletesAndEventZeroIsIgnored) {
  testing::TmcCaptureWiedergabe w;
  KORVIAN_NEED_CAPTURE(kD220);
  ASSERT_TRUE(w.abspielen(kD220));
  // The place of the event-zero message must have no entry in either direction.
  EXPECT_FALSE(w.eintrag(11650, 0) || w.eintrag(11650, 1));
  const Meldung* e = w.eintrag(11334, 0) ? w.eintrag(11334, 0) : w.eintrag(11334, 1);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->EventCode, 101);
  // -1 marks a message whose groups are all there; while they are still being collected the value
  // is 0.
  EXPECT_EQ(e->Complete, -1);
  EXPECT_TRUE(e->Text.startsWith(QStringLiteral("5 km "))) << e->Text.toStdString();
  EXPECT_EQ(e->Text.count(QStringLiteral(", ")), 2) << e->Text.toStdString();
}

TEST(TmcAuswertungCaptures, SilentCancellationMergesIntoTheEntryOfAnotherStation) {
  testing::TmcCaptureWiedergabe w;
  KORVIAN_NEED_CAPTURE(kD311);
  ASSERT_TRUE(w.abspielen(kD311));
  ASSERT_TRUE(w.eintrag(12952, 1));
  // The text is copied because the second replay works on the same list and may change the entry;
  // for the same reason the entry is looked up again afterwards.
  const QString alt = w.eintrag(12952, 1)->Text;
  ASSERT_EQ(w.eintrag(12952, 1)->EventCode, 211);
  w.abspielen(kD220);
  const Meldung* e = w.eintrag(12952, 1);
  ASSERT_TRUE(e);
  EXPECT_NE(e->SilentMerged, 0);
  // The merged entry carries the old text in brackets behind its own; the first ten characters are
  // enough to recognise it.
  EXPECT_TRUE(e->Text.contains(QStringLiteral(" [") + alt.left(10))) << e->Text.toStdString() << " / " << alt.toStdString();
}

}  // namespace
}  // namespace korvian
