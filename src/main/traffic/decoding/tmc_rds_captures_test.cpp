// Traffic messages of real RDS captures (group 8A) decoded against the shipped event list and a
// location table made of the captured location codes.

#include "common/testing/shared_data.h"
#include "main/traffic/testing/tmc_decoder_fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

namespace korvian {
namespace {

// The bits cover seven slots of 28, 196 in all, and stay blank where no group was received.
struct CaptureMessage {
  int f = 0;          // 1 single-group
  int event = 0;
  int location = 0;
  int direction = 0;
  int extent = 0;
  int duration = 0;   // duration, or the continuity index
  int diversion = 0;  // diversion bit, or the first-group flag
  QString bits;       // free format of the following groups, slot 0 first
};

// Keeps leading zeros, which the positions in the free format depend on: 5 in 12 bits is
// "000000000101".
QString bitsOf(quint32 value, int count) { return QString::number(value, 2).rightJustified(count, QLatin1Char('0')); }

// The user messages of one capture: single groups and first groups with the content of their
// following groups (slot = sequence of the second group - sequence of the group).
std::vector<CaptureMessage> captureMessages(const QString& path) {
  QFile file(path);
  std::vector<CaptureMessage> messages;
  // A file that cannot be opened gives the same result as one without messages.
  if (!file.open(QIODevice::ReadOnly)) return messages;
  // Lines count only when they start with four blocks of four uppercase hex digits followed by
  // "@"; others are skipped.
  const QRegularExpression line(QStringLiteral("^([0-9A-F]{4}) ([0-9A-F]{4}) ([0-9A-F]{4}) ([0-9A-F]{4}) @"));
  // Holds indexes rather than pointers, since the vector may move its elements as it grows.
  std::map<int, std::size_t> open;  // continuity index -> message
  std::map<int, int> secondSequence;
  while (!file.atEnd()) {
    const auto match = line.match(QString::fromLatin1(file.readLine()));
    if (!match.hasMatch()) continue;
    const quint32 b = match.captured(2).toUInt(nullptr, 16);
    const quint32 c = match.captured(3).toUInt(nullptr, 16);
    const quint32 d = match.captured(4).toUInt(nullptr, 16);
    // Keeps group type 8 (top four bits), version A (bit 11 clear) and user messages (bit 4
    // clear). 0x8009 passes, with f 1 and the low bits 1.
    if ((b >> 12) != 8 || ((b >> 11) & 1) != 0 || ((b >> 4) & 1) != 0) continue;
    const int f = (b >> 3) & 1;
    const int low = b & 7;
    if (f == 1 || ((c >> 15) & 1) == 1) {
      // For a single group, c = 0x5065 splits into diversion 0 (bit 15), direction 1 (bit 14),
      // extent 2 (bits 13..11) and event 101 (bits 10..0). Block d is the location code.
      CaptureMessage m{f, static_cast<int>(c & 0x7ff), static_cast<int>(d), static_cast<int>((c >> 14) & 1),
                       static_cast<int>((c >> 11) & 7), low, static_cast<int>((c >> 15) & 1), QString(196, QLatin1Char(' '))};
      if (m.event == 0 || m.location == 0) continue;
      messages.push_back(m);
      // A repeated first group adds a new message and takes over the continuity index, so
      // following groups then fill the newer one.
      if (f == 0) open[low] = messages.size() - 1;
    } else if (open.contains(low)) {
      const int sequence = (c >> 12) & 3;
      // Bit 14 marks the second group. The sequence counts down from there: if it starts at 3, the
      // numbers 3, 2, 1 and 0 go to slots 0 to 3.
      if ((c >> 14) & 1) secondSequence[low] = sequence;
      const int slot = secondSequence[low] - sequence;
      if (slot < 0 || slot > 6) continue;
      // 12 bits of c and 16 of d make the 28 of a slot; slot 2 covers positions 56 to 83.
      // Replacing equal lengths keeps the other slots in place.
      messages[open[low]].bits.replace(slot * 28, 28, bitsOf(c & 0xfff, 12) + bitsOf(d, 16));
    }
  }
  return messages;
}

TEST(TmcRdsCaptures, MessagesOfRealStationsDecode) {
  std::vector<CaptureMessage> messages;
  for (const char* name : {"rds/D220_-_2019-05-04_15-16-49.spy", "rds/D311_-_2019-05-04_15-05-13.spy",
                           "rds/D312_-_2019-05-04_15-21-32.spy"}) {
    KORVIAN_NEED_SHARED_DATA(QString::fromLatin1(name));
    const auto more = captureMessages(testing::sharedDataPath(QString::fromLatin1(name)));
    messages.insert(messages.end(), more.begin(), more.end());
  }
  ASSERT_FALSE(messages.empty());
  QByteArray locations(
      "LOCATIONCODE;TYPE;SUBTYPE;ROADNUMBER;ROADNAME;FIRST_NAME;SECOND_NAME;AREA_REFERENCE;LINEAR_REFERENCE;"
      "NEGATIVE_OFFSET;POSITIVE_OFFSET;URBAN;IN_POSITIVE;DIVERSION_POSITIVE;DIVERSION_NEGATIVE;X_KOORDINATE;Y_KOORDINATE\n");
  QSet<int> codes;
  for (const CaptureMessage& m : messages) {
    // One row per location code, however often the captures repeat it.
    if (codes.contains(m.location)) continue;
    codes.insert(m.location);
    // The offset and reference columns stay empty, so no location has neighbours. The coordinates
    // are made up and differ per row: the size is taken after the insert, so the first X is
    // 800100.
    locations += QStringLiteral("%1;P1;3;A1;;Ort %1;;;;;;0;;;;%2;%3\n")
                     .arg(m.location)
                     .arg(800000 + codes.size() * 100)
                     .arg(5000000 + codes.size() * 100)
                     .toUtf8();
  }
  testing::TmcDecoderUmgebung u(
      testing::tmcTestInhalt(locations, testing::readAll(QStringLiteral(TMC_EVENT_LIST))));
  // The clock stands on the day of the captures; the end times are compared with it below.
  u.empfang.uhr = {QDateTime(QDate(2019, 5, 4), QTime(13, 16), Qt::UTC), 4};
  u.einstellungen.EinstWerte[1][244] = QStringLiteral("0");  // nothing is near enough to speak
  int mitInhalt = 0;
  for (const CaptureMessage& m : messages) {
    SCOPED_TRACE(::testing::Message() << "event " << m.event << " at " << m.location);
    u.sekundeWeiter();
    u.decoder().TMC_Daten(13, m.location, QString::number(m.event), m.diversion, static_cast<quint8>(m.direction),
                          static_cast<quint8>(m.extent), static_cast<quint8>(m.duration), static_cast<quint8>(m.f),
                          QStringLiteral("D3"));
    // Only multi-group messages with at least one set bit have content to decode; blanks and zeros
    // alone would end at the first label.
    if (m.f == 0 && m.bits.contains(QLatin1Char('1'))) {
      // The list counts from 1.
      for (int i = 1; i <= u.liste.MeldungsAnzahl(); ++i) {
        Meldung& e = u.liste[i];
        if (e.Location != m.location || e.Direction != m.direction || e.EventCode != m.event) continue;
        // The content is put straight into the matching entry and marked complete, instead of
        // being sent group by group. The repeated TMC_Daten call with the same codes comes after
        // that.
        e.GroupBuffer = m.bits.leftJustified(200, QLatin1Char(' '));
        e.Complete = -1;
        u.sekundeWeiter();
        u.decoder().TMC_Daten(13, m.location, QString::number(m.event), 0, static_cast<quint8>(m.direction), 0,
                              static_cast<quint8>(m.duration), 0, QStringLiteral("D3"));
        ++mitInhalt;
      }
    }
  }
  // The text after << is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(u.hinweise.liste.empty()) << u.hinweise.liste.front().text.toStdString();
  // Stops here when too few entries exist, as the loop below would then prove little.
  ASSERT_GT(u.liste.MeldungsAnzahl(), 20);
  EXPECT_GT(mitInhalt, 10);
  const QDateTime rdsLokal = u.empfang.uhr.lokal();
  for (int i = 1; i <= u.liste.MeldungsAnzahl(); ++i) {
    const Meldung& e = u.eintrag(i);
    SCOPED_TRACE(e.Text.toStdString());
    EXPECT_FALSE(e.Text.startsWith(QStringLiteral("Eintrag nicht gefunden")));
    EXPECT_FALSE(e.Text.contains(QStringLiteral("Eintrag nicht gefunden")));
    // 84 is the title template that tmcTitel uses for a single point.
    EXPECT_TRUE(e.Title.startsWith(QStringLiteral("84:AS A1 Ort "))) << e.Title.toStdString();
    EXPECT_FALSE(e.Icon.isEmpty());
    EXPECT_GT(e.EndTime, rdsLokal);
    EXPECT_DOUBLE_EQ(e.Lat1 > 0 ? 1 : 0, 1);
  }
}

}  // namespace
}  // namespace korvian
