/*
 * Checks the records byte by byte in both directions. Expected outgoing records are put together
 * independently from numbers and padded fields and compared whole. Incoming ones are fed to
 * naviEmpfangen, and the tests look at the fields a mode sets as well as at those it must leave
 * alone. Calls within one fixture test share a state, so later expectations build on earlier
 * answers.
 */
#include "main/navlink/link/navi_link_records.h"

#include "common/testing/little_endian_bytes.h"

#include <QTime>

#include <cstring>

namespace korvian {
namespace {

using testing::longs;
using testing::single;

// A text field as the program fills it: the text to half the width, blanks, then blank and
// zero bytes alternating.
QByteArray feld(const QByteArray& text, int breite) {
  // The last argument cuts a text that is too long, so the first half is exactly breite / 2 bytes.
  QByteArray b = text.leftJustified(breite / 2, ' ', true);
  for (int i = 0; i < breite / 2; ++i) b.append(i % 2 == 0 ? ' ' : '\0');
  return b;
}

TEST(NaviLinkRecords, CoordinateRecordHasLongitudeFirst) {
  // The latitude is the first argument but the last number in the record.
  const QByteArray erwartet = longs({12}) + single(8.25f) + single(47.5f);
  EXPECT_EQ(koordinatenSatz(47.5, 8.25), erwartet);
  EXPECT_EQ(koordinatenSatz(-33.9, 151.2).size(), kKoordinatenSatzLaenge);
}

TEST(NaviLinkRecords, AddressRecordGolden) {
  NaviStatusRec status;
  status.Land = QStringLiteral("Österreich");  // longer than half of its 10 bytes
  status.Ort = QStringLiteral("Köln");
  status.PLZ = QStringLiteral("50667");
  status.Strasse = QStringLiteral("Domplatz Straße");
  status.Hausnummer = QStringLiteral("12a");
  // The 146 zeros are what remains of 400 after the length word and the 250 bytes of fields. The
  // literal with the sharp s is split because the following e would otherwise be read as part of
  // the hex escape.
  const QByteArray erwartet = longs({400}) + feld("\xD6ster", 10) + feld("K\xF6ln", 100) + feld("50667", 20) +
                              feld("Domplatz Stra\xDF" "e", 100) + feld("12a", 20) + QByteArray(146, '\0');
  const QByteArray satz = adressSatz(status);
  ASSERT_EQ(satz.size(), kAdressSatzLaenge);
  // Compared as spaced hex, so a failure shows which bytes differ.
  EXPECT_EQ(satz.toHex(' ').toStdString(), erwartet.toHex(' ').toStdString());
}

// Each test gets a fresh state.
class NaviEmpfangenTest : public ::testing::Test {
 protected:
  NaviStatusRec status;
};

TEST_F(NaviEmpfangenTest, RemainingDistanceAndTimeOfMode2) {
  status.Verbindung = 1;
  // The first number is not evaluated; the second is metres, the third seconds.
  naviEmpfangen(2, longs({0, 0, 600}), status);
  EXPECT_EQ(status.RestSekunden, 600);
  EXPECT_EQ(status.Verbindung, 1) << "0 m keeps the link state";
  EXPECT_EQ(status.NeueDaten, -1);

  naviEmpfangen(2, longs({0, 12500, 754}), status);
  EXPECT_EQ(status.RestMeter, 12500);
  EXPECT_FLOAT_EQ(status.RestKm, 12.5f);
  // RestZeit is a fraction of a day, so the factor of 86400000 turns it into milliseconds. 754
  // seconds are 12 minutes 34 seconds, which are expected as 13 full minutes.
  EXPECT_EQ(QTime::fromMSecsSinceStartOfDay(qRound(status.RestZeit * 86400000.0)), QTime(0, 13, 0));
  EXPECT_EQ(status.Verbindung, 2);

  // A state other than 1 or 10 must survive a positive distance.
  status.Verbindung = 5;
  naviEmpfangen(2, longs({0, 100, 30}), status);
  EXPECT_EQ(status.Verbindung, 5);
  status.Verbindung = 10;
  naviEmpfangen(2, longs({0, 100, 30}), status);
  EXPECT_EQ(status.Verbindung, 2);
}

TEST_F(NaviEmpfangenTest, Mode21ReadsFurtherOnAndKeepsTheLinkState) {
  status.Verbindung = 1;
  // The three nines fill the bytes before offset 12 and must not show up in the result.
  naviEmpfangen(21, longs({9, 9, 9, 3000, 3600}), status);
  EXPECT_EQ(status.RestMeter, 3000);
  EXPECT_EQ(status.RestSekunden, 3600);
  EXPECT_EQ(QTime::fromMSecsSinceStartOfDay(qRound(status.RestZeit * 86400000.0)), QTime(1, 0, 0));
  EXPECT_EQ(status.Verbindung, 1);
}

TEST_F(NaviEmpfangenTest, VersionTexts) {
  // Mode 19 carries four numbers after the first, mode 8 only three, so the same 7 and 2 lead to
  // different texts.
  naviEmpfangen(19, longs({0, 7, 2, 1, 5}), status);
  EXPECT_EQ(status.VersionText, "7.21 B5");
  EXPECT_EQ(status.Version, 7);
  naviEmpfangen(8, longs({0, 7, 2, 5}), status);
  EXPECT_EQ(status.VersionText, "7.2 B5");
  EXPECT_EQ(status.Version, 7);
}

TEST_F(NaviEmpfangenTest, AddressAndGeocodingAnswers) {
  // One length word and 396 zeros make the full 400 bytes.
  QByteArray satz = longs({400}) + QByteArray(396, '\0');
  std::memcpy(satz.data() + 4, "DE", 2);
  std::memcpy(satz.data() + 14, "M\xFCnchen", 7);
  std::memcpy(satz.data() + 114, "80331", 5);
  // With the house number directly behind it, a street read too far would end in a 7.
  satz.replace(134, 100, QByteArray(100, 'S'));  // no zero byte: taken whole
  std::memcpy(satz.data() + 234, "7", 1);
  satz.replace(256, 4, single(11.5f));  // position x: the longitude comes first
  satz.replace(260, 4, single(48.1f));
  satz.replace(268, 4, longs({3}));
  std::memcpy(satz.data() + 272, "Ziel", 4);

  naviEmpfangen(4, satz, status);
  EXPECT_EQ(status.Land, "DE");
  EXPECT_EQ(status.Ort, QStringLiteral("München"));
  EXPECT_EQ(status.PLZ, "80331");
  EXPECT_EQ(status.Strasse, QString(100, 'S'));
  EXPECT_EQ(status.Hausnummer, "7");
  EXPECT_EQ(status.PosLat, 0.0f) << "mode 4 reads the texts only";

  naviEmpfangen(6, satz, status);
  EXPECT_FLOAT_EQ(status.PosLat, 48.1f);
  EXPECT_FLOAT_EQ(status.PosLon, 11.5f);
  EXPECT_EQ(status.Verbindung, 3);
  // The zeros after "Ziel" are decoded as characters too, which gives the full 128.
  EXPECT_EQ(status.ZielText.size(), 128) << "the destination text is taken whole";
  EXPECT_TRUE(status.ZielText.startsWith("Ziel"));
}

TEST_F(NaviEmpfangenTest, ShortPayloadsAndUnknownModes) {
  status.Verbindung = 1;
  naviEmpfangen(9, {}, status);
  EXPECT_EQ(status.Verbindung, 10);
  naviEmpfangen(19, longs({0, 7}), status);  // cut short: the rest reads as zeros
  // Both middle numbers are missing and read as 0, hence the two zeros after the dot.
  EXPECT_EQ(status.VersionText, "7.00 B0");
  status.NeueDaten = 0;
  // An unknown mode with a long payload may touch the new-data flag alone.
  naviEmpfangen(77, QByteArray(500, 'x'), status);
  EXPECT_EQ(status.NeueDaten, -1);
  EXPECT_EQ(status.Verbindung, 10);
}

TEST(NaviLinkRecords, ClientTexts) {
  // The explicit size of 8 keeps the bytes after the zero in the array; without it the constructor
  // would stop there.
  EXPECT_EQ(clientText(QByteArray("POI\0junk", 8)), "POI");
  EXPECT_EQ(clientText(QByteArray(300, 'a')).size(), kClientPuffer);
  EXPECT_EQ(clientText("Stra\xDF" "e"), QStringLiteral("Straße"));
  EXPECT_EQ(clientAntwort(QStringLiteral("Stau")), QByteArray("Stau\0", 5));
  // 255 characters and the terminator fill the buffer exactly.
  EXPECT_EQ(clientAntwort(QString(300, 'x')).size(), kClientPuffer);
}

}  // namespace
}  // namespace korvian
