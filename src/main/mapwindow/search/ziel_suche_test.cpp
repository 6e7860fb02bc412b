/*
 * Checks the destination search against a fake window and fake databases, with no map or real
 * timer behind them. A test fills the boxes, tags and lists by hand, calls the typing, tick or
 * choice method the window would call, and then reads the tags, the destination and what the fakes
 * recorded. Timers do not run by themselves: the tests call suchTick, strassenGeladen and
 * hausnummerTick in the order the events would arrive. Texts such as T130 and M103 show which
 * section and number of the language file was asked for.
 */
#include "main/mapwindow/search/ziel_suche.h"

#include "main/mapwindow/testing/such_fenster_fake.h"

#include <gtest/gtest.h>

#include <map>

namespace korvian {
namespace {

// Answers from preset fields and records what was asked. Most answers ignore the query, so a test
// must check the recorded arguments to prove that the right question was put.
class FakeDatenbanken final : public SuchDatenbanken {
 public:
  OrtsErgebnis sucheOrte(const OrtsAnfrage& anfrage) override {
    ortsAnfragen.append(anfrage);
    // Mode 2 looks up one place by its id; other modes return the preset list. An id not in
    // orteZurId gives Vaduz, so tests that don't care about the place need no setup.
    if (anfrage.modus == 2) {
      const auto ort = orteZurId.find(anfrage.id);
      return {{}, ort != orteZurId.end() ? ort->second : OrtsLage{9.52, 47.14, 30, QStringLiteral("Vaduz")}};
    }
    return orteErgebnis;
  }
  OrtsErgebnis sucheOrtsdatenbank(const QString& text) override {
    datenbankTexte.append(text);
    return datenbankErgebnis;
  }
  bool cacheDa(KartenArt art) const override { return art == KartenArt::OSM ? osmCache : garminCache; }
  QList<SuchEintrag> sucheStrassen(KartenArt art, const SuchBoxGrenzen& box, const QString& text,
                                   const std::optional<StrassenOrt>& ort) override {
    // The flag is true for OSM and false for Garmin.
    strassenAnfragen.append({art == KartenArt::OSM, text});
    letzteBox = box;
    letzterOrt = ort;
    return strassenErgebnis;
  }
  OrtsErgebnis sucheVerkehrsorte(VerkehrsSpalte spalte, const QString& text, qsizetype bisher) override {
    // The flag is true for a search by location code and false for one by name.
    verkehrsAnfragen.append({spalte == VerkehrsSpalte::LOCATIONCODE, text});
    verkehrBisher = bisher;
    return verkehrsErgebnis;
  }
  std::optional<QList<SuchEintrag>> sucheVerkehrsstrassen(const QString& ort) override {
    verkehrsStrassenOrt = ort;
    return verkehrsStrassen;
  }
  std::optional<GefundenerWeg> sucheWeg(KartenArt, qint64 wayId) override {
    if (wayId <= 0) return std::nullopt;
    const auto weg = wegeZurId.find(wayId);
    return weg != wegeZurId.end() ? weg->second : GefundenerWeg{9.5, 47.1, 1001230000};
  }
  QList<Hausnummer> sucheHausnummern(qint32 strassenNummer, double, double) override {
    nummernFuer = strassenNummer;
    return nummernErgebnis;
  }

  OrtsErgebnis orteErgebnis, datenbankErgebnis, verkehrsErgebnis;
  std::map<qint64, OrtsLage> orteZurId;  // places by their id; others are Vaduz
  std::map<qint64, GefundenerWeg> wegeZurId;
  // Without a value the search keeps its present street list; an empty list would replace it.
  std::optional<QList<SuchEintrag>> verkehrsStrassen;
  QList<QPair<bool, QString>> verkehrsAnfragen;
  // Starts at -1 so that a recorded 0 can be told from no query at all.
  qsizetype verkehrBisher = -1;
  QString verkehrsStrassenOrt;
  QList<SuchEintrag> strassenErgebnis;
  QList<Hausnummer> nummernErgebnis;
  // By default streets come from OSM; a test must set garminCache, and with both caches also the
  // preference, to reach the Garmin path.
  bool osmCache = true, garminCache = false;
  QList<OrtsAnfrage> ortsAnfragen;
  QStringList datenbankTexte;
  QList<QPair<bool, QString>> strassenAnfragen;
  SuchBoxGrenzen letzteBox;
  std::optional<StrassenOrt> letzterOrt;
  qint32 nummernFuer = 0;
};

// Each test gets fresh fakes and a fresh search. The search holds references to both fakes, so it
// is declared after them and destroyed before them.
class ZielSucheTest : public ::testing::Test {
 protected:
  testing::SuchFensterFake fenster;
  FakeDatenbanken db;
  ZielSuche suche{fenster, db};
};

TEST_F(ZielSucheTest, BeginningsOfSchAndBadWaitAndLongerTextsSchedule) {
  struct Fall {
    const char* text;
    bool geplant;
  };
  // Beginnings of "Sch" and "Bad " wait in any case of letters, since so many names start that
  // way. One letter more schedules the search, while "Va" waits merely because two characters need
  // a chosen state.
  const Fall faelle[] = {{"S", false},    {"Sc", false},  {"sch", false}, {"B", false},      {"Ba", false},
                         {"BAD", false},  {"Bad ", false}, {"Schw", true}, {"Bad R", true}, {"Vad", true},
                         {"Va", false},   {"Badi", true}};
  for (const Fall& f : faelle) {
    // The waiting paths need not touch the timer or the tag, so both are reset to keep one case
    // from showing through in the next.
    fenster.timer = -1;
    suche.suchBoxTag = QStringLiteral("FALSE");
    suche.stadtText = QString::fromUtf8(f.text);
    suche.stadtGetippt();
    EXPECT_EQ(suche.suchBoxTag == QLatin1String("TRUE"), f.geplant) << f.text;
    if (f.geplant) {
      // The delay without the on-screen keyboard is 450 ms; with it, 700 ms are expected below.
      EXPECT_EQ(fenster.timer, 200 + 250) << f.text;
    }
  }
  // two characters are enough with a state chosen; the on-screen keyboard waits longer
  suche.staatIndex = 1;
  fenster.tastatur = true;
  suche.stadtText = QStringLiteral("Va");
  suche.stadtGetippt();
  EXPECT_EQ(suche.suchBoxTag, QStringLiteral("TRUE"));
  EXPECT_EQ(fenster.timer, 250 + 200 + 250);
  EXPECT_EQ(fenster.zoom, 100) << "the map scale is limited for the search";
}

// The text matches an entry already loaded, so the choice is made at once without a city query.
// The one query recorded is the lookup of the chosen place.
TEST_F(ZielSucheTest, TypingNarrowsAFilledListAndTheKeysGiveUmlauts) {
  suche.orte = {{QStringLiteral("Vaduz"), 11}, {QStringLiteral("Zürich"), 12}, {QStringLiteral("Zug"), 13}};
  // "[" is the key of ü, so the text becomes "zür" and matches Zürich regardless of the capital.
  suche.stadtText = QStringLiteral("z[r");
  suche.stadtGetippt();
  EXPECT_EQ(suche.stadtText, QStringLiteral("zür"));
  EXPECT_EQ(suche.ortWahl, 1);
  EXPECT_EQ(fenster.angeboten[QStringLiteral("City")], QStringLiteral("i"));
  ASSERT_EQ(db.ortsAnfragen.size(), 1);
  EXPECT_EQ(db.ortsAnfragen[0].modus, 2);
  EXPECT_EQ(db.ortsAnfragen[0].id, 12);
  EXPECT_EQ(suche.suchStrTag, QStringLiteral("LOAD")) << "the chosen place waits for the streets of its area";
  EXPECT_EQ(suche.strassen.size(), 1);
  // T130 is the waiting line from the [Text] section, put in place of the streets.
  EXPECT_EQ(suche.strassen[0].text, QStringLiteral("T130"));
}

TEST_F(ZielSucheTest, ANameIsFoundAsItIsWrittenWhateverItsApostropheAndTheKeyOfAeStillFindsAe) {
  struct Fall {
    const char* getippt;
    int gewaehlt;  // the entry chosen
  };
  // The map's names hold the apostrophe in the forms the import left: ´ for ', ’ as it was.
  const Fall faelle[] = {{"Avinguda d'E", 0}, {"avinguda D´e", 0}, {"Avinguda d’E", 0}, {"Carrer d'A", 1},
                         {"Carrer d`A", 1},    {"Carrer dä", -1},    {"St'dt", 2},         {"ST'DT", 2}};
  for (const Fall& f : faelle) {
    suche.strassen = {{QString::fromUtf8("Avinguda d\u00B4Enclar"), 21},
                      {QString::fromUtf8("Carrer d\u2019Anyós"), 22},
                      {QString::fromUtf8("Städtle"), 23}};
    // Reset so that a match has to be chosen anew; strasseGetippt skips an entry that is already
    // chosen.
    suche.strassenWahl = -1;
    suche.suchStrTag.clear();
    suche.strassenText = QString::fromUtf8(f.getippt);
    suche.strasseGetippt();
    EXPECT_EQ(suche.strassenText, QString::fromUtf8(f.getippt)) << "the typed text stays as written";
    // ergebnis2Tag is empty in this test, so strasseGewaehlt marks the entry and returns before
    // looking up a way.
    EXPECT_EQ(suche.strassenWahl, f.gewaehlt) << f.getippt;
    EXPECT_EQ(suche.suchStrTag == QLatin1String("TRUE"), f.gewaehlt < 0) << f.getippt << ": not in the list, so it is queried";
  }
  suche.strassen = {{QString::fromUtf8("Avinguda d\u00B4Enclar"), 21}};
  suche.strassenText = QStringLiteral("Avinguda d'");
  suche.strasseGetippt();
  EXPECT_EQ(fenster.angeboten[QStringLiteral("Street")], QStringLiteral("E")) << "the next letter is offered";
}

// The place query returns nothing, so the list and the destination come from datenbankSuche, and
// the state box gets the starred text 198.
TEST_F(ZielSucheTest, ACitySearchWithoutPlacesFallsBackToTheCitiesDatabase) {
  suche.stadtText = QStringLiteral("Zür");
  suche.suchBoxTag = QStringLiteral("TRUE");
  db.datenbankErgebnis = {{{QStringLiteral("Zürich   Pop:341730"), -1}},
                          OrtsLage{8.55, 47.37, 55, QStringLiteral("Zürich / Population: 341730")}};
  suche.suchTick();
  ASSERT_EQ(suche.orte.size(), 1);
  EXPECT_EQ(suche.orte[0].text, QStringLiteral("Zürich   Pop:341730"));
  EXPECT_EQ(suche.staatText, QStringLiteral("*T198"));
  EXPECT_EQ(suche.ortWahl, 0);
  // Two lookups are right: one with the typed text, and one with the full entry when the list
  // match is chosen.
  EXPECT_EQ(db.datenbankTexte, (QStringList{QStringLiteral("Zür"), QStringLiteral("Zürich   Pop:341730")}));
  ASSERT_TRUE(suche.ziel.has_value());
  EXPECT_DOUBLE_EQ(suche.ziel->lon, 8.55);
  // The zoom takes the width of the city found.
  EXPECT_EQ(fenster.zoom, 55);
  EXPECT_EQ(suche.suchBoxTag, QStringLiteral("FALSE"));

  // nothing anywhere: the line "not found"
  db.datenbankErgebnis = {};
  suche.stadtText = QStringLiteral("Qqq");
  // The first search ended with FALSE, so the tag has to be set again for the next tick.
  suche.suchBoxTag = QStringLiteral("TRUE");
  suche.suchTick();
  ASSERT_EQ(suche.orte.size(), 1);
  // M103 comes from the [Messages] section, unlike the waiting line T130.
  EXPECT_EQ(suche.orte[0].text, QStringLiteral("M103"));
}

// A switch of the language: the lines in place of results ("not found", "please wait") take the
// new texts; the entries found keep their names.
TEST_F(ZielSucheTest, TheLinesInPlaceOfResultsFollowTheLanguage) {
  suche.stadtText = QStringLiteral("Qqq");
  suche.suchBoxTag = QStringLiteral("TRUE");
  suche.suchTick();
  // Puts a found entry next to the "not found" line, so the test can see that only one of the two
  // is translated.
  suche.orte.prepend({QStringLiteral("Vaduz"), 7});
  suche.stadtGewaehlt(0);  // its streets are awaited
  const auto texte = [](const QList<SuchEintrag>& liste) {
    QStringList t;
    for (const SuchEintrag& e : liste) t.append(e.text);
    return t;
  };
  ASSERT_EQ(texte(suche.orte), (QStringList{QStringLiteral("Vaduz"), QStringLiteral("M103")}));
  ASSERT_EQ(texte(suche.strassen), QStringList{QStringLiteral("T130")});

  // The fake window puts this prefix before its texts, which makes a line fetched again
  // recognisable.
  fenster.sprache = QStringLiteral("en:");
  EXPECT_TRUE(suche.spracheGewechselt());
  EXPECT_EQ(texte(suche.orte), (QStringList{QStringLiteral("Vaduz"), QStringLiteral("en:M103")}));
  EXPECT_EQ(texte(suche.strassen), QStringList{QStringLiteral("en:T130")});
  fenster.sprache.clear();
  suche.spracheGewechselt();
  EXPECT_EQ(texte(suche.orte), (QStringList{QStringLiteral("Vaduz"), QStringLiteral("M103")}));

  // Lists of found entries only: nothing to show again.
  suche.orte = {{QStringLiteral("Vaduz"), 7}};
  suche.strassen = {{QStringLiteral("Landstrasse"), 12}};
  // False tells the window that no list has to be shown again.
  EXPECT_FALSE(suche.spracheGewechselt());
  EXPECT_EQ(texte(suche.orte), QStringList{QStringLiteral("Vaduz")});
}

// Follows one search from the merged place list to a road given by its location code.
TEST_F(ZielSucheTest, TrafficLocationsFollowTheCitiesAndGiveTheirRoads) {
  suche.stadtText = QStringLiteral("Schaan");
  suche.suchBoxTag = QStringLiteral("TRUE");
  db.datenbankErgebnis = {{{QStringLiteral("Schaan   Pop:5800"), -1}}, OrtsLage{9.5, 47.17, 100, QStringLiteral("Schaan")}};
  // The second name repeats the city entry exactly and must be dropped; Schaanwald is new and is
  // appended.
  db.verkehrsErgebnis = {{{QStringLiteral("Schaanwald"), -1}, {QStringLiteral("Schaan   Pop:5800"), -1}},
                         OrtsLage{9.55, 47.2, 0, QStringLiteral("Liechtenstein / Unterland")}};
  db.verkehrsStrassen = QList<SuchEintrag>{{QStringLiteral("Landstrasse (Oberland)"), 12345}};
  suche.suchTick();
  EXPECT_EQ(db.verkehrBisher, 1) << "the cities count towards the hundred rows";
  ASSERT_EQ(suche.orte.size(), 2) << "a name already listed is not listed again";
  EXPECT_EQ(suche.orte[1].text, QStringLiteral("Schaanwald"));
  EXPECT_DOUBLE_EQ(suche.ziel->lon, 9.5) << "a city comes before a traffic location";
  EXPECT_EQ(db.verkehrsStrassenOrt, QStringLiteral("Schaan   Pop:5800"));
  // The road list came with the place, so the source is TMC and no LOAD round is needed.
  EXPECT_EQ(suche.ergebnis2Tag, QStringLiteral("TMC"));
  ASSERT_EQ(suche.strassen.size(), 1);

  // Only traffic locations: the first is the destination, the scale stays.
  db.datenbankErgebnis = {};
  fenster.zoom = 300;
  // Now the cities database is empty, so the traffic location supplies the destination. Its width
  // of 0 is why the zoom of 300 survives.
  suche.stadtGewaehlt(1);
  EXPECT_DOUBLE_EQ(suche.ziel->lon, 9.55);
  EXPECT_EQ(suche.ziel->text, QStringLiteral("Liechtenstein / Unterland"));
  EXPECT_EQ(fenster.zoom, 300);

  // A road of the list: its location code is the destination.
  db.verkehrsErgebnis.erster = OrtsLage{9.6, 47.21, 0, QStringLiteral("Unterland")};
  suche.strasseGewaehlt(0);
  // The number of the list entry is sent as text in a search by location code, not by name.
  EXPECT_EQ(db.verkehrsAnfragen.last(), qMakePair(true, QStringLiteral("12345")));
  EXPECT_DOUBLE_EQ(suche.ziel->lon, 9.6);
  EXPECT_EQ(fenster.ziele.last(), qMakePair(9.6, 47.21));
}

// The place query reports that it fell back to all states. Looking the place up with state 7 could
// then miss it, so the second query must carry state 0.
TEST_F(ZielSucheTest, TheStateFallBackIsKeptAndChoosingIgnoresTheState) {
  suche.staatIndex = 2;
  suche.staatId = 7;
  suche.stadtText = QStringLiteral("Vad");
  suche.suchBoxTag = QStringLiteral("TRUE");
  db.orteErgebnis = {{{QStringLiteral("Vaduz"), 99}}, OrtsLage{}, true};
  suche.suchTick();
  EXPECT_TRUE(suche.staatAlleStaaten);
  ASSERT_EQ(db.ortsAnfragen.size(), 2);
  EXPECT_EQ(db.ortsAnfragen[0].staat, 7);
  EXPECT_EQ(db.ortsAnfragen[1].modus, 2);
  EXPECT_EQ(db.ortsAnfragen[1].staat, 0) << "a place from all states is looked up without the state";
}

TEST_F(ZielSucheTest, TheSearchTimerDoesNothingInTheFullView) {
  fenster.voll = true;
  suche.suchBoxTag = QStringLiteral("TRUE");
  suche.stadtText = QStringLiteral("Vad");
  suche.suchTick();
  // The tag alone would start a city query; the full view has to stop the tick before that.
  EXPECT_TRUE(db.ortsAnfragen.isEmpty());
}

// Plays the rounds by hand: each empty query moves TRUE to LOAD2, TRUE2 to LOAD3 and TRUE3 to
// LOAD4, and strassenGeladen turns each back to TRUE with the same number. The query made at TRUE4
// ends the search.
TEST_F(ZielSucheTest, AStreetNotFoundTakesThreeRoundsThenNotFound) {
  suche.stadtPunkt = {9.52, 47.14, 30, {}};
  suche.strassenText = QStringLiteral("Nirgendweg");
  suche.suchStrTag = QStringLiteral("TRUE");
  const QStringList erwartet{QStringLiteral("LOAD2"), QStringLiteral("LOAD3"), QStringLiteral("LOAD4")};
  for (const QString& tag : erwartet) {
    suche.suchTick();
    EXPECT_EQ(suche.suchStrTag, tag);
    ASSERT_EQ(suche.strassen.size(), 1);
    EXPECT_EQ(suche.strassen[0].text, QStringLiteral("T130"));
    // 0 stands for the stopped timer: with OSM the next query waits for the loaded streets, not
    // for time.
    EXPECT_EQ(fenster.timer, 0) << "the map server's events go on";
    EXPECT_TRUE(suche.strassenLadenFaellig());
    suche.strassenGeladen();
    EXPECT_EQ(suche.suchStrTag, QStringLiteral("TRUE") + tag.mid(4));
    EXPECT_EQ(fenster.timer, 500);
  }
  suche.suchTick();
  EXPECT_EQ(suche.suchStrTag, QStringLiteral("FALSE"));
  ASSERT_EQ(suche.strassen.size(), 1);
  EXPECT_EQ(suche.strassen[0].text, QStringLiteral("M103"));
  EXPECT_FALSE(suche.strassenLadenFaellig());
  // Three queries in the loop and the last one after it.
  EXPECT_EQ(db.strassenAnfragen.size(), 4);
  // The first round does not go to the city; it redraws the map at the centre of the view.
  EXPECT_EQ(fenster.karten.first(), qMakePair(9.05, 47.05));
  // The view's west edge at 900000 less the margin of 2000; the north edge is raised by the same
  // amount.
  EXPECT_EQ(db.letzteBox.west, 898000);
  EXPECT_EQ(db.letzteBox.nord, 4712000);
}

// Levels 8 to 10 let the round go on to LOAD4. Level 6 steps in to 7 and level 12 out to 11, and
// the tag falls back so that the third round comes again.
TEST_F(ZielSucheTest, TheThirdRoundMovesTheMapToTheCity) {
  suche.stadtPunkt = {9.52, 47.14, 30, {}};
  suche.strassenText = QStringLiteral("Nirgendweg");
  struct Fall {
    int stufe;
    const char* tag;
    int neueStufe;
  };
  for (const Fall& f : {Fall{6, "LOAD2", 7}, Fall{9, "LOAD4", 9}, Fall{12, "LOAD", 11}}) {
    fenster.stufe = f.stufe;
    fenster.karten.clear();
    suche.suchStrTag = QStringLiteral("TRUE3");
    suche.suchTick();
    EXPECT_EQ(suche.suchStrTag, QString::fromLatin1(f.tag)) << f.stufe;
    EXPECT_EQ(fenster.stufe, f.neueStufe);
    // The first redraw counts, because the method ends with a second one at the centre of the
    // view.
    EXPECT_EQ(fenster.karten.first(), qMakePair(9.52, 47.14));
  }
}

TEST_F(ZielSucheTest, WithoutServersTheStreetSearchEndsAtOnceAndGarminRetriesByItself) {
  fenster.osmServer = false;
  suche.strassenText = QStringLiteral("Nirgendweg");
  suche.suchStrTag = QStringLiteral("TRUE");
  suche.suchTick();
  ASSERT_EQ(suche.strassen.size(), 1);
  // With no server to deliver streets, waiting would have no end, so the first empty query already
  // gives "not found".
  EXPECT_EQ(suche.strassen[0].text, QStringLiteral("M103"));

  fenster.garminServer = true;
  db.garminCache = true;
  fenster.garminVorzug = true;
  // Garmin goes from TRUE2 through LOAD3 to TRUE3 within one tick and sets its own timer of 2000
  // ms, since it does not wait for strassenGeladen.
  suche.suchStrTag = QStringLiteral("TRUE2");
  suche.suchTick();
  EXPECT_FALSE(db.strassenAnfragen.last().first) << "the Garmin cache is preferred";
  EXPECT_EQ(suche.suchStrTag, QStringLiteral("TRUE3"));
  EXPECT_EQ(fenster.timer, 2000);
  EXPECT_EQ(fenster.garminAnfragen, 1);
}

TEST_F(ZielSucheTest, AMissingDisplayCacheAsksForItAndSearchesNothing) {
  db.osmCache = false;
  suche.strassenText = QStringLiteral("Landstrasse");
  suche.suchStrTag = QStringLiteral("TRUE");
  suche.suchTick();
  EXPECT_EQ(fenster.cacheAnfragen, 1);
  EXPECT_TRUE(db.strassenAnfragen.isEmpty());
  // The search is still due, so a tick after the cache has arrived can run it.
  EXPECT_EQ(suche.suchStrTag, QStringLiteral("TRUE"));
}

// Goes the whole way from the typed text to the house number: the query without the number, the
// choice of the first street, then the tick that lists its numbers.
TEST_F(ZielSucheTest, AFoundStreetBecomesTheDestinationAndItsNumbersArePreselected) {
  suche.ziel = OrtsLage{9.52, 47.14, 30, QStringLiteral("Vaduz")};
  suche.zielOrt = QStringLiteral("Vaduz");
  suche.strassenText = QStringLiteral("Im Pardiel 28");
  suche.suchStrTag = QStringLiteral("TRUE");
  db.strassenErgebnis = {{QStringLiteral("Im Pardiel"), 55}, {QStringLiteral("Im Pardiel [9490]"), 56}};
  suche.suchTick();
  EXPECT_EQ(db.strassenAnfragen.last().second, QStringLiteral("Im Pardiel"));
  EXPECT_EQ(suche.suchStrTag, QStringLiteral("FALSE"));
  EXPECT_EQ(suche.suchBoxTag, QStringLiteral("FALSE"));
  EXPECT_EQ(suche.ergebnis2Tag, QStringLiteral("OSM"));
  EXPECT_EQ(suche.strassenWahl, 0);
  EXPECT_EQ(suche.naviStrasse, QStringLiteral("Im Pardiel"));
  // Choosing the street clears the number box, so "28" proves that the number is put back
  // afterwards.
  EXPECT_EQ(suche.nummerText, QStringLiteral("28"));
  EXPECT_DOUBLE_EQ(suche.ziel->lon, 9.5);
  EXPECT_EQ(suche.ziel->text, QStringLiteral("Vaduz / Im Pardiel"));
  EXPECT_EQ(suche.strassenNummer, 123) << "characters 2..6 of the StreetTyp";
  EXPECT_EQ(fenster.hausnummerTimer, 1);
  // The first street ends with the typed text and offers no letter; the second goes on with a
  // blank.
  EXPECT_EQ(fenster.angeboten[QStringLiteral("Street")], QStringLiteral(" "));

  // Number positions are in 1/100000 degree, so 951000 becomes longitude 9.51.
  db.nummernErgebnis = {{QStringLiteral("2"), 950000, 4714000}, {QStringLiteral("28"), 951000, 4714100}};
  suche.hausnummerTick();
  EXPECT_EQ(db.nummernFuer, 123);
  EXPECT_TRUE(suche.nummernSichtbar);
  // The tick reads "28" from the end of the street box and chooses the equal entry, not "2", which
  // it merely begins with.
  EXPECT_EQ(suche.nummerWahl, 1);
  EXPECT_EQ(suche.naviHausnummer, QStringLiteral("28"));
  EXPECT_DOUBLE_EQ(suche.ziel->lon, 9.51);
  EXPECT_EQ(fenster.stufe, 10) << "zoomed in one step below level 12";

  // a Garmin street list has no house numbers
  suche.ergebnis2Tag = QStringLiteral("Garmin");
  suche.hausnummerGewaehlt(0);
  EXPECT_EQ(suche.naviHausnummer, QStringLiteral("28"));
  suche.strasseGewaehlt(0);
  EXPECT_FALSE(suche.nummernSichtbar);
  // Still 1: choosing the street from a Garmin list must not start the house number timer again.
  EXPECT_EQ(fenster.hausnummerTimer, 1);
}

TEST_F(ZielSucheTest, AMapClickKeepsItsPointAndAWayNotFoundZoomsOut) {
  suche.ziel = OrtsLage{9.6, 47.2, 30, {}};
  suche.kartenKlickSuche = true;
  suche.ergebnis2Tag = QStringLiteral("OSM");
  suche.strassen = {{QStringLiteral("Landstrasse"), 7}, {QStringLiteral("T130"), 0}};
  suche.strasseGewaehlt(0);
  // The way lies at 9.5, so 9.6 shows that the clicked point was kept.
  EXPECT_DOUBLE_EQ(suche.ziel->lon, 9.6);
  EXPECT_FALSE(suche.kartenKlickSuche);
  EXPECT_EQ(suche.naviStrasse, QStringLiteral("Landstrasse"));

  fenster.stufe = 12;
  // Entry 0 is the waiting line, for which no way exists; above level 10 that zooms out one step.
  suche.strasseGewaehlt(1);
  EXPECT_EQ(fenster.stufe, 11);
}

// The destination box names what the mark shows, handed over with the point that is shown: a
// place, a street of it as "place / street", another street, a street of another place, a house
// number (its street's name), and a street near a point clicked on the map (the clicked point's
// place), whose point stays the destination.
TEST_F(ZielSucheTest, EachDestinationIsShownWithItsOwnText) {
  suche.orte = {{QStringLiteral("Schaan (9494)"), 11}, {QStringLiteral("Schaanwald (9486)"), 12}};
  db.orteZurId = {{11, OrtsLage{9.51, 47.17, 0, QStringLiteral("Schaan (9494)")}},
                  {12, OrtsLage{9.56, 47.21, 0, QStringLiteral("Schaanwald (9486)")}}};
  // The digits after the first give street number 12345 for all three ways, so hausnummerTick does
  // not return early.
  db.wegeZurId = {{7, GefundenerWeg{9.52, 47.18, 1123456}}, {8, GefundenerWeg{9.53, 47.19, 1123457}},
                  {9, GefundenerWeg{9.57, 47.22, 1123458}}};
  suche.stadtGewaehlt(0);
  // Set by hand, because choosing a map place leaves the source of the street list to the street
  // search.
  suche.ergebnis2Tag = QStringLiteral("OSM");
  suche.strassen = {{QStringLiteral("Gapetschstrasse [9494]"), 7}, {QStringLiteral("Landstrasse [9494]"), 8}};
  suche.strasseGewaehlt(0);
  suche.strasseGewaehlt(1);
  suche.stadtGewaehlt(1);
  suche.ergebnis2Tag = QStringLiteral("OSM");
  suche.strassen = {{QStringLiteral("Churer Strasse [9486]"), 9}};
  suche.strasseGewaehlt(0);
  db.nummernErgebnis = {{QStringLiteral("4"), 957100, 4722100}};
  suche.hausnummerTick();
  // The street box is empty, so the tick lists the numbers without choosing one.
  suche.hausnummerGewaehlt(0);
  // The second street replaces the first after the place name instead of being added to it. The
  // last text appears twice because a house number moves the point but keeps the street's text.
  EXPECT_EQ(fenster.texte, (QStringList{QStringLiteral("Schaan (9494)"), QStringLiteral("Schaan (9494) / Gapetschstrasse [9494]"),
                                        QStringLiteral("Schaan (9494) / Landstrasse [9494]"), QStringLiteral("Schaanwald (9486)"),
                                        QStringLiteral("Schaanwald (9486) / Churer Strasse [9486]"),
                                        QStringLiteral("Schaanwald (9486) / Churer Strasse [9486]")}));
  // Places are shown through zeigeOrt, so only the three streets and the house number stand here.
  EXPECT_EQ(fenster.ziele, (QList<QPair<double, double>>{{9.52, 47.18}, {9.53, 47.19}, {9.57, 47.22}, {9.571, 47.221}}));
  EXPECT_EQ(suche.ziel->text, fenster.texte.last());

  fenster.texte.clear();
  suche.kartenZiel(9.6, 47.2, QStringLiteral("Vaduz"));
  suche.kartenKlickSuche = true;
  suche.strassen = {{QStringLiteral("Landstrasse [9490]"), 10}};
  // Way 10 is unknown to the fake and lies at the default 9.5, 47.1, which the destination must
  // not take over.
  suche.strasseGewaehlt(0);
  EXPECT_EQ(fenster.texte, QStringList{QStringLiteral("Vaduz / Landstrasse [9490]")});
  EXPECT_EQ(fenster.ziele.last(), qMakePair(9.6, 47.2)) << "the clicked point stays the destination";
}

TEST_F(ZielSucheTest, TheStreetSearchAsksForTheStreetsOfTheChosenPlaceOnly) {
  // Runs one street query and returns the place it was limited to. The streets found are empty,
  // but the limit is recorded all the same.
  const auto streetQueryFor = [&](const char* strasse) {
    suche.strassenText = QString::fromUtf8(strasse);
    suche.suchStrTag = QStringLiteral("TRUE");
    suche.suchTick();
    return db.letzterOrt;
  };
  suche.ortsQuelle = QStringLiteral("Garmin");
  suche.orte = {{QStringLiteral("Balzers"), 701}, {QStringLiteral("Triesen"), 699}};
  suche.stadtGewaehlt(1);
  std::optional<StrassenOrt> ort = streetQueryFor("Lang");
  ASSERT_TRUE(ort.has_value());
  EXPECT_EQ(ort->id, 699);
  // The id belongs to the source of the place list, so that source has to travel with it even
  // though the streets are read from OSM.
  EXPECT_EQ(ort->quelle, KartenArt::Garmin) << "the place list's source, whatever the street source";
  EXPECT_TRUE(db.letzteBox.west != 0) << "within the view as before";

  // The street under a double-click on the map is looked for wherever it lies.
  suche.kartenKlickSuche = true;
  EXPECT_FALSE(streetQueryFor("Langgasse").has_value());
  // An empty search does not use up the flag; only a chosen street resets it.
  suche.kartenKlickSuche = false;

  // An entry of the cities database is no place of the map: the streets of the view.
  db.datenbankErgebnis = {{}, OrtsLage{9.5, 47.07, 100, QStringLiteral("Balzers")}};
  suche.orte = {{QStringLiteral("Balzers   Pop:4500"), -1}};
  // The negative entry drops the place kept from Triesen, so the next query is limited by the view
  // alone.
  suche.stadtGewaehlt(0);
  EXPECT_FALSE(streetQueryFor("Lang").has_value());
}

TEST_F(ZielSucheTest, StreetTypingNarrowsTheListOrSchedulesAQuery) {
  suche.ergebnis2Tag = QStringLiteral("OSM");
  suche.strassen = {{QStringLiteral("Aeulestrasse"), 1}, {QStringLiteral("Landstrasse"), 2}, {QStringLiteral("Lettstrasse"), 3}};
  // The number and both blanks are cut off before the comparison, so "Le" finds Lettstrasse and
  // the next letter offered is "t".
  suche.strassenText = QStringLiteral("Le  123");
  suche.strasseGetippt();
  EXPECT_EQ(suche.strassenWahl, 2);
  // The number has to survive the choice of the street, which empties the box first.
  EXPECT_EQ(suche.nummerText, QStringLiteral("123"));
  EXPECT_EQ(fenster.angeboten[QStringLiteral("Street")], QStringLiteral("t"));

  suche.strassenText = QStringLiteral("Kirchstrasse");
  suche.strasseGetippt();
  EXPECT_EQ(suche.suchStrTag, QStringLiteral("TRUE"));
  EXPECT_EQ(fenster.timer, 450);
  EXPECT_TRUE(suche.strassenAbfrageFaellig()) << "the follow tick redraws for the query";

  suche.strassenText.clear();
  suche.strasseGetippt();
  // Clearing the box stops the query that "Kirchstrasse" had scheduled.
  EXPECT_EQ(fenster.timer, 0);
  // Only the plain TRUE counts as due here; the later round TRUE2 does not, although suchTick
  // would run a query for it.
  for (const char* tag : {"", "FALSE", "LOAD", "LOAD2", "TRUE2"}) {
    suche.suchStrTag = QString::fromLatin1(tag);
    EXPECT_FALSE(suche.strassenAbfrageFaellig()) << tag;
  }
}

}  // namespace
}  // namespace korvian
