// The location service fed by QtPositioning's NMEA source from a real capture.
#include "main/gps/receiver/location_polling.h"

#include "common/testing/core_application.h"
#include "common/testing/shared_data.h"
#include "main/gps/nmea/nmea_evaluation.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QNmeaPositionInfoSource>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The capture's sentence groups, one per fix (a group starts with its GGA).
QList<QByteArray> gruppen(const QString& pfad) {
  QFile datei(pfad);
  // An unreadable file gives an empty list, which the caller's size check turns into a failure.
  if (!datei.open(QIODevice::ReadOnly)) return {};
  QList<QByteArray> ergebnis;
  for (const QByteArray& zeile : datei.readAll().split('\n')) {
    if (zeile.startsWith('#') || zeile.trimmed().isEmpty()) continue;
    // mid(3, 3) skips the "$" and the two talker letters, so a GGA of any such talker opens a
    // group. Sentences ahead of the first GGA form a group of their own.
    if (zeile.mid(3, 3) == "GGA" || ergebnis.isEmpty()) ergebnis.append(QByteArray());
    // Trimming and adding CR LF gives each sentence the same line end, whatever the capture has.
    ergebnis.last() += zeile.trimmed() + "\r\n";
  }
  return ergebnis;
}

QList<QByteArray> zeilen(QByteArrayView text) {
  // Only the outer line end is trimmed; inner lines keep their CR, so callers should compare
  // beginnings, not whole lines.
  QList<QByteArray> ergebnis = text.toByteArray().trimmed().split('\n');
  ergebnis.removeAll(QByteArray());
  return ergebnis;
}

TEST(StandortdienstNmeaQuelle, EachReportBecomesGgaAndVtgThreeGgaIntoAnEmptyBuffer) {
  testing::coreApplication();
  const QList<QByteArray> fixe = gruppen(testing::sharedDataPath(QStringLiteral("nmea/bu353s4.log")));
  ASSERT_GT(fixe.size(), 5);
  QBuffer geraet;
  geraet.open(QIODevice::ReadWrite);
  auto quelle = std::make_unique<QNmeaPositionInfoSource>(QNmeaPositionInfoSource::RealTimeMode);
  quelle->setDevice(&geraet);
  QtStandortdienst dienst(std::move(quelle));
  // A source is present but has not reported yet, which is waiting, not missing.
  EXPECT_EQ(dienst.status(), Standortdienst::kWartet);

  StandortVerlauf verlauf;
  verlauf.startwerte();
  NmeaPuffer puffer;
  ManualClock clock(QDateTime(QDate(2024, 1, 1), QTime(12, 0)));
  UnavailableClockSetter setter;
  ClockShift zeit(clock, setter);
  NmeaAuswertung auswertung(zeit);
  int berichte = 0;
  for (const QByteArray& fix : fixe) {
    const qint64 ende = geraet.size();
    // QBuffer has a single position for reading and writing. The group is written at the end, then
    // the position goes back to its start so that the source reads exactly these bytes.
    geraet.seek(ende);
    geraet.write(fix);
    geraet.seek(ende);
    // The source learns of new bytes through the event loop; without this call no report would
    // arrive.
    QCoreApplication::processEvents();
    const qsizetype vorher = puffer.size();
    // A group need not bring a new report, so it may be passed over.
    if (!standortAbfragen(dienst, verlauf, puffer)) continue;
    EXPECT_EQ(dienst.status(), Standortdienst::kLaeuft);
    const QList<QByteArray> saetze = zeilen(puffer.view().sliced(vorher));
    // The first report meets an empty buffer and gives three GGA and a VTG, later ones one of
    // each.
    ASSERT_EQ(saetze.size(), berichte == 0 ? 4 : 2);
    EXPECT_TRUE(saetze.first().startsWith("$GPGGA,"));
    EXPECT_TRUE(saetze.last().startsWith("$GPVTG,"));
    ++berichte;
    // The evaluation reads back the reported position.
    for (;;) {
      // Each call handles at most one sentence, so it repeats until none is left.
      if (auswertung.NMEA_Auswertung(puffer, {.standortDienst = true}).art ==
          AuswertungsErgebnis::Art::KeinSatz) {
        break;
      }
    }
    // Latitude minutes have three decimals: rounding costs up to 0.0005 minutes, or 0.0000083
    // degrees, just inside the tolerance.
    EXPECT_NEAR(auswertung.fix.Breite, dienst.bericht()->breite, 1e-5);
    EXPECT_NEAR(auswertung.fix.Laenge, dienst.bericht()->laenge, 1e-5);
  }
  // Keeps the test from passing when nearly all groups were skipped above.
  EXPECT_GT(berichte, 3);
}

TEST(StandortdienstNmeaQuelle, WithoutASourceTheServiceIsMissing) {
  QtStandortdienst dienst(nullptr);
  EXPECT_EQ(dienst.status(), Standortdienst::kFehlt);
  // With no report, standortAbfragen returns false at its first check.
  EXPECT_FALSE(dienst.bericht());
}

}  // namespace
}  // namespace korvian
