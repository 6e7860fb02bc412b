/*
 * Runs whole messages through TMC_Daten against the fixture's small database and checks the entry,
 * the returned text and the recorded notices and sounds. einzeln sends a single-group message, and
 * the gruppe helper of the multi-group tests sends one group. The fixture's templates write their
 * number and arguments into the result, so a test can tell which title or spoken row was chosen.
 * Each test starts from a new fixture, since entries and their announced state carry over between
 * calls. A repeat in the same clock second is dropped, so tests that update an entry move the
 * clock first.
 */
#include "main/traffic/decoding/tmc_daten.h"

#include "main/traffic/decoding/tmc_arbeitswerte.h"
#include "main/traffic/decoding/tmc_meldungsort.h"
#include "main/traffic/testing/tmc_decoder_fixture.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

using testing::TmcDecoderUmgebung;

const QString kCrLf = QStringLiteral("\r\n");

// Builds the expected text the way the fixture's templates print it: titel(84, A, B) gives
// "84:A|B||", with empty arguments still leaving their bars.
QString titel(int nummer, const QString& a, const QString& b, const QString& c = {}, const QString& d = {}) {
  return QString::number(nummer) + QLatin1Char(':') + a + QLatin1Char('|') + b + QLatin1Char('|') + c + QLatin1Char('|') + d;
}

// The spoken text of the notice, without the distance sentence.
QString gesprochen(const TmcDecoderUmgebung& u) {
  return u.hinweise.liste.empty() ? QString() : u.hinweise.liste.back().text;
}

TEST(TmcDatenOrte, ASinglePoint) {
  TmcDecoderUmgebung u;
  // 1001 has no neighbour in direction 1.
  const QString ergebnis = u.einzeln(1001, 102, 1);
  ASSERT_EQ(u.liste.MeldungsAnzahl(), 1);
  const Meldung& m = u.eintrag();
  EXPECT_EQ(m.Title, titel(84, QStringLiteral("AK A9 Musterstadt"), QStringLiteral("Baustelle")));
  EXPECT_EQ(m.Text, QStringLiteral("Baustelle"));
  EXPECT_EQ(m.Icon, QStringLiteral("TMC_Baustelle"));
  EXPECT_DOUBLE_EQ(m.Lat1, 50.0);
  EXPECT_DOUBLE_EQ(m.Lon1, 8.0);
  EXPECT_EQ(m.Lat2, 0);
  // Latitude comes first, in 1/100000 degree, and each value ends with a comma: 50.0 becomes
  // 5000000.
  EXPECT_EQ(m.CoordList, QStringLiteral("5000000,800000,"));
  EXPECT_TRUE(m.Road.isEmpty());
  EXPECT_EQ(m.EventCode, 102);
  EXPECT_EQ(m.UpdateClass, 2);
  EXPECT_EQ(m.Directionality, 2);
  EXPECT_EQ(m.DurationType, QStringLiteral("L"));
  EXPECT_EQ(m.PISender, QStringLiteral("D3"));
  EXPECT_EQ(m.EndTime, QDateTime(QDate(2026, 5, 6), QTime(10, 15))) << "RDS time + 15 minutes";
  EXPECT_EQ(m.FirstSeen, QDateTime(QDate(2026, 5, 6), QTime(10, 0)));
  EXPECT_EQ(m.Updated, u.uhr.jetzt);
  EXPECT_EQ(m.Received, u.uhr.jetzt);
  EXPECT_EQ(ergebnis, m.Title + QStringLiteral(" (0 Kilometer)"));
}

TEST(TmcDatenOrte, ExtentZeroTakesTheNeighbourAsFarEnd) {
  TmcDecoderUmgebung u;
  u.einzeln(1002, 102, 0, 0);
  const Meldung& m = u.eintrag();
  EXPECT_EQ(m.Title, titel(88, QStringLiteral("A9 Autobahn"), QStringLiteral("Baustelle"), QStringLiteral("Südstadt <-> Nordstadt "),
                           QStringLiteral("AS Musterdorf")));
  EXPECT_EQ(m.Road, QStringLiteral("A9 Autobahn"));
  EXPECT_DOUBLE_EQ(m.Lat2, 50.2) << "the far end is the neighbour 1003";
  // Cuts off the distance sentence at the first " in ", so the expected names must not contain
  // one.
  EXPECT_EQ(gesprochen(u).left(gesprochen(u).indexOf(QStringLiteral(" in "))),
            titel(24, QStringLiteral("A9 Autobahn"), QStringLiteral("Baustelle"), QStringLiteral(" zwischen Südstadt und Nordstadt "),
                  QStringLiteral("AS Musterdorf")));
}

TEST(TmcDatenOrte, AWalkAgainstTheChainWithDiversionRoutes) {
  TmcDecoderUmgebung u;
  u.einzeln(1003, 101, 1, 2);
  const Meldung& m = u.eintrag();
  EXPECT_EQ(m.Title, titel(85, QStringLiteral("A9 Autobahn"), QString(kLaengenMarke) + QStringLiteral("Stau"),
                           QStringLiteral("Nordstadt -> Südstadt "), QStringLiteral("AK Musterstadt A7 -> AS Beispielheim")));
  // Extent 2 from 1003 lists 50.2 and 50.1, while the far end one step on, 50.0, appears only in
  // Lat2.
  EXPECT_EQ(m.CoordList, QStringLiteral("5020000,800000,5010000,800000,"));
  EXPECT_DOUBLE_EQ(m.Lat2, 50.0);
  EXPECT_EQ(m.DiversionText, QStringLiteral("Sie können den Bereich ab Musterdorf über die U U12 umfahren."));
  // Without this step the next call would fall into the same second and be dropped before the
  // diversion bit is looked at.
  u.sekundeWeiter();
  u.einzeln(1003, 101, 1, 2, 0, 1);
  EXPECT_EQ(u.eintrag().DiversionText,
            QStringLiteral("Umleitung empfohlen! Sie können den Bereich ab Musterdorf über die U U12 umfahren."));
}

TEST(TmcDatenOrte, UrbanRoadWithAreasAndRoadEndsByDirection) {
  TmcDecoderUmgebung u;
  // Event 401 affects both directions, shown by "<->", and the later message with event 105 only
  // one, shown by "->".
  u.einzeln(2001, 401, 0, 1);
  const Meldung& m = u.eintrag();
  EXPECT_EQ(m.Title, titel(86, QStringLiteral("Land / Bezirk / Kreis - Neustadt <-> Altstadt") + kCrLf +
                                   QStringLiteral("B5 Bahnhofstraße bis Hauptstraße"),
                           QStringLiteral("Straße gesperrt"), QString(),
                           QStringLiteral("Kreuzung Bahnhof und Kreuzung Marktplatz / Kirchgasse")));
  EXPECT_EQ(m.Road, QStringLiteral("B5"));
  EXPECT_EQ(m.Icon, QStringLiteral("TMC_Sperrung"));
  EXPECT_TRUE(gesprochen(u).startsWith(
      QStringLiteral("22:Land / Bezirk / Kreis zwischen Neustadt und Altstadt. B5 Bahnhofstraße bis Hauptstraße|")));

  TmcDecoderUmgebung v;
  // Direction 1 swaps the road ends, so the route now runs from Altstadt to Neustadt.
  v.einzeln(2002, 105, 1, 0);
  EXPECT_EQ(v.eintrag().Title, titel(87, QStringLiteral("Land / Bezirk / Kreis - Altstadt -> Neustadt") + kCrLf +
                                             QStringLiteral("B5, Bahnhofstraße"),
                                     QStringLiteral("Stau"), QString(), QStringLiteral("Kreuzung Bahnhof")));
  EXPECT_TRUE(gesprochen(v).startsWith(QStringLiteral("23:Land / Bezirk / Kreis von Altstadt nach Neustadt. B5, Bahnhofstraße|")));
}

// Each spoken number is the title number minus 64, such as 84 and 20, so a row checks that both
// texts pick the same variant. Urban rows leave the third argument empty, since their road ends
// stand in the first.
TEST(TmcDatenOrte, NineTitleAndSpokenRows) {
  struct Zeile {
    const char* name;
    int location, ereignis, direction, extent;
    int titelNummer, gesprochenNummer;
    const char* titel3;
    const char* gesprochen3;
  };
  const Zeile zeilen[] = {
      {"single point", 1001, 102, 1, 0, 84, 20, "", ""},
      {"urban, extent, both directions", 2001, 401, 0, 1, 86, 22, "", ""},
      {"urban, extent, one direction", 2001, 105, 0, 1, 85, 21, "", ""},
      {"urban, extent 0, both directions", 2001, 401, 0, 0, 88, 24, "", ""},
      {"urban, extent 0, one direction", 2001, 105, 0, 0, 87, 23, "", ""},
      {"other, extent, both directions", 1002, 102, 0, 1, 86, 22, "Südstadt <-> Nordstadt ", " zwischen Südstadt und Nordstadt "},
      {"other, extent, one direction", 1002, 105, 0, 1, 85, 21, "Südstadt -> Nordstadt ", " zwischen Südstadt Richtung Nordstadt "},
      {"other, extent 0, both directions", 1002, 102, 0, 0, 88, 24, "Südstadt <-> Nordstadt ", " zwischen Südstadt und Nordstadt "},
      {"other, extent 0, one direction", 1002, 105, 0, 0, 87, 23, "Südstadt -> Nordstadt ", " zwischen Südstadt Richtung Nordstadt "},
  };
  for (const Zeile& z : zeilen) {
    SCOPED_TRACE(z.name);
    TmcDecoderUmgebung u;
    u.einzeln(z.location, z.ereignis, z.direction, z.extent);
    const QStringList teile = u.eintrag().Title.split(QLatin1Char('|'));
    // A wrong count ends the test here, before teile[2] is read.
    ASSERT_EQ(teile.size(), 4);
    EXPECT_TRUE(teile[0].startsWith(QString::number(z.titelNummer) + QLatin1Char(':')));
    EXPECT_EQ(teile[2], QString::fromUtf8(z.titel3));
    const QStringList gesagt = gesprochen(u).split(QLatin1Char('|'));
    ASSERT_EQ(gesagt.size(), 4);
    EXPECT_TRUE(gesagt[0].startsWith(QString::number(z.gesprochenNummer) + QLatin1Char(':')));
    EXPECT_EQ(gesagt[2], QString::fromUtf8(z.gesprochen3));
  }
}

TEST(TmcDatenOrte, ExtentsAndDirectionsJoinTheNames) {
  TmcDecoderUmgebung u;
  u.einzeln(1002, 105, 0, 1);
  EXPECT_TRUE(u.eintrag().Title.endsWith(QStringLiteral("|AS Beispielheim -> AS Musterdorf")));
  // Only the second "AS" becomes the spoken word: the first follows a bar instead of a space, so
  // the search for " AS " misses it.
  EXPECT_TRUE(gesprochen(u).contains(QStringLiteral("|AS Beispielheim nach Anschlussstelle Musterdorf")));
}

TEST(TmcDatenOrte, KindRuleAndEmptySecondNames) {
  // The kind goes in front unless the name already has it. "Nordkreuzung" counts as having its
  // kind, but the letters "as" inside "Basstal" do not.
  EXPECT_EQ(tmcArtRegel(QStringLiteral("Musterstadt"), QStringLiteral("AS")), QStringLiteral("AS Musterstadt"));
  EXPECT_EQ(tmcArtRegel(QStringLiteral("AS Musterstadt"), QStringLiteral("AS")), QStringLiteral("AS Musterstadt"));
  EXPECT_EQ(tmcArtRegel(QStringLiteral("Basstal"), QStringLiteral("AS")), QStringLiteral("AS Basstal"));
  EXPECT_EQ(tmcArtRegel(QStringLiteral("Nordkreuzung"), QStringLiteral("Kreuzung")), QStringLiteral("Nordkreuzung"));
  EXPECT_EQ(tmcArtRegel(QStringLiteral("Nord"), QString()), QStringLiteral("Nord"));
  TmcDecoderUmgebung u;
  u.einzeln(2002, 105, 0, 0);  // a crossing without a second name and without a neighbour
  EXPECT_EQ(u.eintrag().Title, titel(84, QStringLiteral("Kreuzung B5 Bahnhof, Bahnhofstraße"), QStringLiteral("Stau")))
      << "an urban point takes its road name";
}

TEST(TmcDatenOrte, PositionFallbackThroughTheAreaReference) {
  TmcDecoderUmgebung u;
  u.einzeln(1005, 105);
  EXPECT_DOUBLE_EQ(u.eintrag().Lat1, 50.05);
  EXPECT_DOUBLE_EQ(u.eintrag().Lon1, 8.05);
  EXPECT_TRUE(u.eintrag().CoordList.isEmpty());
}

TEST(TmcDatenOrte, LargeAreasHaveNoPosition) {
  struct Fall {
    const char* name;
    int location;
    double lat1;
  };
  const Fall faelle[] = {{"A30 always", 310, 0}, {"A70 nearer than 150 km", 330, 0}, {"a point", 1004, 50.3}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    TmcDecoderUmgebung u;
    u.einzeln(f.location, 105);
    EXPECT_DOUBLE_EQ(u.eintrag().Lat1, f.lat1);
    if (f.lat1 == 0) {
      EXPECT_EQ(u.eintrag().Distance, 0);
    }
  }
}

TEST(TmcDatenOrte, MissingLocations) {
  TmcDecoderUmgebung u;
  EXPECT_TRUE(u.einzeln(1001, 105, 1).size() > 0);
  u.sekundeWeiter();
  EXPECT_TRUE(u.einzeln(9999, 105).isEmpty());
  EXPECT_EQ(u.liste.MeldungsAnzahl(), 1) << "the entry appended for the dropped message is given back";
  // The slot behind the last entry has to equal the empty entry, so nothing of the dropped message
  // is left in it.
  EXPECT_EQ(u.liste[2], u.liste.leer());
  // A chain whose next code is missing keeps its primary location.
  EXPECT_FALSE(u.einzeln(1010, 105, 0, 1).isEmpty());
  EXPECT_EQ(u.liste.MeldungsAnzahl(), 2);
  EXPECT_EQ(u.eintrag(2).Lat2, 0);
  EXPECT_TRUE(u.hinweise.liste.size() == 2) << "two announcements, no error notice";
}

TEST(TmcDatenFehler, ADatabaseErrorGivesOneNoticeAndDropsANewMessage) {
  TmcDecoderUmgebung u;
  {
    // The database is changed and closed before the first message, because TMC_Daten opens it only
    // on that call. The true argument asks for exclusive access, the false one for read and write.
    dao::Database db = dao::DBEngine::instance().OpenDatabase(tmcDatenbankPfad(u.ordner.path()), true, false,
                                                              QStringLiteral(";PWD=") + TmcDecoderUmgebung::passwort());
    db.Execute(QStringLiteral("DROP TABLE SUBTYPES"));
    db.Close();
  }
  EXPECT_TRUE(u.einzeln(1001, 105, 1).isEmpty());
  EXPECT_EQ(u.liste.MeldungsAnzahl(), 0);
  ASSERT_EQ(u.hinweise.liste.size(), 1u);
  EXPECT_TRUE(u.hinweise.liste[0].text.startsWith(QStringLiteral("TMC -> ")));
  // The closing bracket belongs to the general form with the error number; the advice to install
  // the database ends differently.
  EXPECT_TRUE(u.hinweise.liste[0].text.endsWith(QStringLiteral(")")));
  EXPECT_EQ(u.hinweise.liste[0].kategorie, 0);
  EXPECT_EQ(u.hinweise.liste[0].sekunden, 120);
}

TEST(TmcDatenFehler, NoDatabaseNoDecoding) {
  TmcDecoderUmgebung u;
  QFile::remove(tmcDatenbankPfad(u.ordner.path()));
  EXPECT_TRUE(u.einzeln(1001, 105, 1).isEmpty());
  // The second call has to end like the first one without adding another notice.
  EXPECT_TRUE(u.einzeln(1001, 105, 1).isEmpty());
  EXPECT_EQ(u.liste.MeldungsAnzahl(), 0);
  EXPECT_EQ(u.hinweise.liste.size(), 1u) << "the database's own notice, once";
}

TEST(TmcDatenEreignis, EventTexts) {
  TmcDecoderUmgebung u;
  u.einzeln(1001, 1476, 1);
  // The text keeps the "µ", and only the title has a line break in its place.
  EXPECT_EQ(u.eintrag().Text, QStringLiteral("VeranstaltungµNähere Informationen erhalten sie über die örtlichen Medien."));
  EXPECT_TRUE(u.eintrag().Title.contains(QStringLiteral("Veranstaltung\r\nNähere")));
  u.einzeln(1002, 999, 1);
  EXPECT_EQ(u.eintrag(2).Text, QStringLiteral("Eintrag nicht gefunden...(999)"));
}

TEST(TmcDatenEreignis, SameMessageWithinOneSecondIsStoredOnce) {
  TmcDecoderUmgebung u;
  u.einzeln(1001, 105, 1);
  const QDateTime erstes = u.eintrag().Updated;
  // 500 ms later the clock is still in the same whole second, the unit in which TMC_Daten
  // compares.
  u.uhr.jetzt = u.uhr.jetzt.addMSecs(500);
  EXPECT_TRUE(u.einzeln(1001, 105, 1).isEmpty());
  EXPECT_EQ(u.eintrag().Updated, erstes) << "untouched by the second call";
  u.sekundeWeiter();
  u.einzeln(1001, 105, 1);
  EXPECT_EQ(u.eintrag().Updated, u.uhr.jetzt);
  u.sekundeWeiter();
  u.einzeln(1001, 102, 1);  // another update class: a second entry
  EXPECT_EQ(u.liste.MeldungsAnzahl(), 2);
}

TEST(TmcDatenEreignis, DuringTheInternetReplayUpdatedIsTheRdsTime) {
  TmcDecoderUmgebung u;
  u.empfang.internetIndex = 4;
  // RDS counts the offset in half hours, so 2 turns 10:00 into 11:00. Received stays on the PC
  // clock.
  u.empfang.uhr.offset = 2;
  u.einzeln(1001, 105, 1);
  EXPECT_EQ(u.eintrag().Updated, QDateTime(QDate(2026, 5, 6), QTime(11, 0)));
  EXPECT_EQ(u.eintrag().Received, u.uhr.jetzt);
  EXPECT_EQ(u.eintrag().EndTime, QDateTime(QDate(2026, 5, 6), QTime(11, 15)));
}

TEST(TmcDatenEreignis, DurationSentenceOfASingleGroupMessage) {
  TmcDecoderUmgebung u;
  // The fifth argument is the duration. Code 2 of this event runs to the end of the day, so
  // midnight replaces the default of 15 minutes.
  u.einzeln(1001, 102, 1, 0, 2);
  EXPECT_EQ(u.eintrag().DurationText, QStringLiteral("Die Situation wird voraussichtlich für den Rest des Tages anhalten."));
  EXPECT_EQ(u.eintrag().EndTime, QDateTime(QDate(2026, 5, 7), QTime(0, 0)));
  EXPECT_EQ(u.eintrag().Duration, 2);
}

// A multi-group message: the first group makes the entry, a complete buffer is decoded on the
// next call.
class TmcDatenMehrgruppen : public ::testing::Test {
 protected:
  // Moves the clock first, so that no group is dropped as a repeat within the second. The
  // first-group flag travels as Diversion and the continuity index as Duration; the 0 after them
  // marks a multi-group message.
  QString gruppe(int location, int ereignis, int erste, int extent, int ci = 5) {
    u.sekundeWeiter();
    return u.decoder().TMC_Daten(13, location, QString::number(ereignis), erste, 0, static_cast<quint8>(extent),
                                 static_cast<quint8>(ci), 0, QStringLiteral("D3"));
  }
  TmcDecoderUmgebung u;
};

TEST_F(TmcDatenMehrgruppen, ControlCode7WalksFurtherAndKeepsTheExtent) {
  gruppe(1001, 102, 1, 2);
  ASSERT_EQ(u.liste.MeldungsAnzahl(), 1);
  EXPECT_EQ(u.eintrag().ContinuityIndex, 5);
  EXPECT_EQ(u.eintrag().GroupSequence, 6);
  EXPECT_EQ(u.eintrag().CoordList.count(QLatin1Char(',')), 4) << "extent 2 visits 1001 and 1002";
  Meldung& m = u.liste[1];
  // Prepares the entry by hand: extent 3 differs from the extents of both calls, so the result
  // shows that the stored value is used.
  m.Extent = 3;
  // Label 1 with the bits 111 is control code 7, which adds 16 to the walk: 3 + 16 = 19.
  m.GroupBuffer = (QStringLiteral("0001111") + QStringLiteral("0000")).leftJustified(200, QLatin1Char(' '));
  m.Complete = -1;
  gruppe(1001, 102, 0, 0);
  EXPECT_EQ(u.eintrag().Extent, 3);
  // Each place adds two values, so 8 commas mean four visited places.
  EXPECT_EQ(u.eintrag().CoordList.count(QLatin1Char(',')), 8) << "extent 19 walks to the end of the chain";
}

TEST_F(TmcDatenMehrgruppen, CompleteContentJoinsTheEventText) {
  gruppe(1001, 102, 1, 0);
  Meldung& m = u.liste[1];
  // Label 6 information 1, label 3 speed 12, label 11 destination 1004.
  m.GroupBuffer = (QStringLiteral("0110") + QStringLiteral("00000001") + QStringLiteral("0011") + QStringLiteral("01100") +
                   QStringLiteral("1011") + QString::number(1004, 2).rightJustified(16, QLatin1Char('0')))
                      .leftJustified(200, QLatin1Char(' '));
  m.Complete = -1;
  gruppe(1001, 102, 0, 0);
  // Speed value 12 stands for 60 km/h, 5 km/h a step. The space before the second comma is the one
  // zusaetzeAnfuegen puts between supplementary text and speed limit.
  EXPECT_EQ(u.eintrag().Text, QStringLiteral("Baustelle, Lkw wird empfohlen, den Bereich zu umfahren , "
                                             "Geschwindigkeitsbegrenzung auf 60 km/h"));
  EXPECT_TRUE(u.eintrag().Title.endsWith(QStringLiteral("AK Musterstadt A7 in Richtung AS Endhausen")));
}

TEST_F(TmcDatenMehrgruppen, AnIncompleteMessageKeepsItsTextAndIsNotSpoken) {
  gruppe(1001, 102, 1, 0);
  const QString text = u.eintrag().Text;
  // Complete is left unset, so the speed limit in the buffer must not show up in the text yet.
  u.liste[1].GroupBuffer = (QStringLiteral("0011") + QStringLiteral("01100")).leftJustified(200, QLatin1Char(' '));
  EXPECT_FALSE(gruppe(1001, 102, 0, 0).isEmpty());
  EXPECT_EQ(u.eintrag().Text, text);
  EXPECT_TRUE(u.hinweise.liste.empty());
  // A text was returned, but Announced stays 0 so that the completed message can still be spoken.
  EXPECT_EQ(u.eintrag().Announced, 0);
}

TEST(TmcDatenStill, SilentMessagesMergeIntoTheEntry) {
  TmcDecoderUmgebung u;
  u.einzeln(1001, 105, 1);
  u.sekundeWeiter();
  // Event 200 is silent and lands in the entry of the first message, whose text it wraps in
  // brackets.
  u.einzeln(1001, 200, 1);
  EXPECT_EQ(u.eintrag().Text, QStringLiteral("Stille Meldung [Stau]"));
  EXPECT_EQ(u.eintrag().SilentMerged, -1);
  // RDS time plus 8 minutes; advancing the PC clock by a second does not move it.
  EXPECT_EQ(u.eintrag().EndTime, QDateTime(QDate(2026, 5, 6), QTime(10, 8)));
  u.sekundeWeiter();
  u.einzeln(1001, 200, 1);
  EXPECT_EQ(u.eintrag().Text, QStringLiteral("Stille Meldung [Stau]")) << "a second silent message keeps the text";

  TmcDecoderUmgebung v;
  v.einzeln(1001, 106, 1);
  v.sekundeWeiter();
  v.einzeln(1001, 200, 1);
  // The old text is cut after 25 characters and marked with two dots.
  EXPECT_EQ(v.eintrag().Text, QStringLiteral("Stille Meldung [Stau auf der Autobahn zwi..]"));
}

TEST(TmcDatenAnsage, Radius) {
  // 33 km lies below a radius of 50 and above one of 20. Outside the radius the entry is stored
  // with its distance but stays unannounced, so it can be announced on a later call.
  for (const char* radius : {"50", "20"}) {
    SCOPED_TRACE(radius);
    TmcDecoderUmgebung u;
    u.einstellungen.EinstWerte[1][244] = QString::fromLatin1(radius);
    const QString ergebnis = u.einzeln(1004, 105, 0);  // 33 km away
    const bool nah = QString::fromLatin1(radius) == QLatin1String("50");
    EXPECT_EQ(ergebnis, nah ? u.eintrag().Title + QStringLiteral(" (33 Kilometer)") : QString());
    if (!nah) {
      EXPECT_EQ(u.eintrag().Distance, 33);
    }
    EXPECT_EQ(u.eintrag().Announced, nah ? 1 : 0);
    EXPECT_EQ(u.hinweise.liste.size(), nah ? 1u : 0u);
  }
}

TEST(TmcDatenAnsage, MilesAnd10KmSpokenAs6) {
  TmcDecoderUmgebung u;
  u.einstellungen.EinstCheck[204] = true;
  // 0.09 degree of latitude south of the place is about 10 km, and 10 * 0.621 = 6.21 is rounded to
  // 6 miles.
  u.fix.Breite = 49.91;
  const QString ergebnis = u.einzeln(1001, 105, 1);
  EXPECT_NEAR(u.eintrag().Distance, 10, 0.1) << "refreshed before it is spoken";
  EXPECT_TRUE(ergebnis.endsWith(QStringLiteral(" (6 Meilen)"))) << ergebnis.toStdString();
  EXPECT_TRUE(gesprochen(u).endsWith(QStringLiteral(" in 6 Meilen"))) << gesprochen(u).toStdString();
}

TEST(TmcDatenAnsage, WithoutPositionOnlyUrgentMessages) {
  TmcDecoderUmgebung u;
  u.fix = {};
  // Not urgent and without an own position, so it is marked as announced without a word; otherwise
  // distance 0 would count as near.
  EXPECT_TRUE(u.einzeln(1001, 105, 1).isEmpty());
  EXPECT_EQ(u.eintrag().Announced, 1);
  EXPECT_EQ(u.eintrag().Distance, 0);
  EXPECT_DOUBLE_EQ(u.eintrag().Lat1, 50.0) << "the position is kept for later distances";
  EXPECT_TRUE(u.hinweise.liste.empty());
  EXPECT_FALSE(u.einzeln(1002, 103, 1).isEmpty()) << "urgency X";
  ASSERT_EQ(u.hinweise.liste.size(), 1u);
  EXPECT_EQ(u.hinweise.liste[0].kategorie, 205) << "the text holds \"Achtung\"";
  EXPECT_EQ(u.hinweise.liste[0].sekunden, 120);
}

TEST(TmcDatenAnsage, CategoryAndSpokenJunctions) {
  TmcDecoderUmgebung u;
  u.einzeln(1003, 105, 0, 1);
  ASSERT_EQ(u.hinweise.liste.size(), 1u);
  // 105 is the ordinary category, used when the text has no "Achtung".
  EXPECT_EQ(u.hinweise.liste[0].kategorie, 105);
  EXPECT_TRUE(gesprochen(u).contains(QStringLiteral("|AS Endhausen nach Anschlussstelle Beispielheim in ")))
      << gesprochen(u).toStdString();
  EXPECT_TRUE(u.eintrag().Title.endsWith(QStringLiteral("|AS Endhausen -> AS Beispielheim")));
}

TEST(TmcDatenAnsage, SpokenNoticesOff) {
  TmcDecoderUmgebung u;
  u.einstellungen.EinstCheck[225] = false;
  EXPECT_FALSE(u.einzeln(1001, 105, 1).isEmpty());
  // The result still comes back and the entry counts as announced, although nothing is spoken.
  EXPECT_EQ(u.eintrag().Announced, 1);
  EXPECT_TRUE(u.hinweise.liste.empty());
}

TEST(TmcDatenAnsage, TheSoundPlaysOnlyWhenItsFileExists) {
  TmcDecoderUmgebung u;
  const QString ini = u.ordner.filePath(QStringLiteral("POI/POI_Settings.ini"));
  const QString wav = u.ordner.filePath(QStringLiteral("stau.wav"));
  ASSERT_TRUE(testing::writeFile(ini, "[Traffic]\r\nSound=" + wav.toUtf8() + "\r\n"));
  u.einzeln(1001, 105, 1);
  EXPECT_TRUE(u.ton.gespielt.empty());
  ASSERT_TRUE(testing::writeFile(wav, "RIFF"));
  // Another location is needed, since the entry for 1001 is already announced and would return
  // early.
  u.einzeln(1002, 105, 1);
  ASSERT_EQ(u.ton.gespielt.size(), 1u);
  EXPECT_EQ(u.ton.gespielt[0], wav);
}

}  // namespace
}  // namespace korvian
