/*
 * Checks the splitting of is_in texts and the assignment of state and locality against a real
 * cities database in a temporary folder. The fixture seeds States and Local, addCity adds
 * neighbours for the radius searches, and assigned builds a place at a fixed longitude and runs
 * SearchIsIn on it. Questions to the operator and reported failures are collected in lists that
 * the tests inspect.
 */
#include "mapserver/update/region_assignment.h"

#include "mapserver/core/databases/side_databases.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>

namespace korvian::mapserver {
namespace {

class RegionAssignmentTest : public ::testing::Test {
 protected:
  RegionAssignmentTest() {
    // The side databases have to exist before OSMCities.mdb can be opened from the folder.
    EXPECT_TRUE(CreateMissingSideDatabases(dir_.path()).isEmpty());
    cities_ = dao::DBEngine::instance().Workspaces(0).OpenDatabase(
        QDir(dir_.path()).filePath(QStringLiteral("OSMCities.mdb")));
    cities_.Execute(QStringLiteral("INSERT INTO States (StateID, Name) VALUES (5, 'Niedersachsen')"));
    // The name starts with a bar but does not end with one, which decides what the Bayern, Bavaria
    // and Boarn cases find.
    cities_.Execute(QStringLiteral("INSERT INTO States (StateID, Name) VALUES (7, '|Bayern|Bavaria|Boarn')"));
    cities_.Execute(QStringLiteral("INSERT INTO States (StateID, Name) VALUES (9, 'United States of America')"));
    cities_.Execute(QStringLiteral("INSERT INTO Local (LocalID, Name) VALUES (3, 'Harz')"));
    // This row and the two after it would be found as localities if the lookup did not exclude
    // Europe, the part that gave the state and the place's own name.
    cities_.Execute(QStringLiteral("INSERT INTO Local (LocalID, Name) VALUES (4, 'Europe')"));
    cities_.Execute(QStringLiteral("INSERT INTO Local (LocalID, Name) VALUES (6, 'Niedersachsen')"));
    cities_.Execute(QStringLiteral("INSERT INTO Local (LocalID, Name) VALUES (8, 'Ort')"));
  }
  // Closed here, before the temporary folder is removed along with the file.
  ~RegionAssignmentTest() override {
    if (cities_.IsOpen()) cities_.Close();
  }

  // A place of the cities table around which the radius searches look.
  void addCity(double lat, int local, int state, double lon = 10.0) {
    // Degrees are stored times 100000 and rounded rather than cut, so a product just below a whole
    // number does not lose one unit.
    cities_.Execute(QStringLiteral("INSERT INTO Cities (NodeID, Name, Lon, Lat, is_in_LocalID, is_in_StateID) "
                                   "VALUES (?, 'N', ?, ?, ?, ?)"),
                    {++lastCity_, static_cast<qint32>(std::lround(lon * 100000)),
                     static_cast<qint32>(std::lround(lat * 100000)), local, state});
  }

  col_IDPoint assigned(const QString& isIn, std::int32_t typId = 1800000000, double lat = 47.0) {
    col_IDPoint place;
    place.ID = 42;
    // The default type is neither 0 nor the country type, so the text or the surroundings decide.
    place.TypID = typId;
    place.Name = QStringLiteral("Ort");
    place.Is_in = isIn;
    // This is longitude 10.0, the default of addCity. Neighbours then differ in latitude alone,
    // and 0.01 degree is about 1.1 km.
    place.X = 1000000;
    place.Y = static_cast<float>(std::lround(lat * 100000));
    place.is_in_StateID = -1;  // replaced by every full run
    SearchIsIn(place, services());
    return place;
  }

  RegionServices services() {
    // The callbacks capture this and the struct points at cities_, so the services must not
    // outlive the fixture.
    return {&cities_,
            [this](const QString& title, const QString& text) {
              questions_ << title + u'|' + text;
              return answer_;
            },
            [this](const QString& text) { errors_ << text; }};
  }

  QTemporaryDir dir_;
  dao::Database cities_;
  // Raised before each insert, so the NodeIDs run 1, 2, 3 and stay distinct within a test.
  double lastCity_ = 0;
  bool answer_ = false;
  QStringList questions_;
  QStringList errors_;
};

TEST(IsInPartsTest, SemicolonsAreCommasAndOneSpaceAfterACommaGoes) {
  EXPECT_EQ(IsInParts(QStringLiteral("A; B, C,Bundesrepublik Deutschland")),
            (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                         QStringLiteral("Bundesrepublik Deutschland")}));
  // Of two spaces after the comma one remains, so the second part is expected with a leading
  // space.
  EXPECT_EQ(IsInParts(QStringLiteral("A,  B")), (QStringList{QStringLiteral("A"), QStringLiteral(" B")}));
  EXPECT_TRUE(IsInParts(QString()).isEmpty());
}

struct IsInCase {
  const char* isIn;
  std::int32_t state;
  std::int32_t local;
  const char* why;
};

TEST_F(RegionAssignmentTest, IsInTextGivesStateAndLocality) {
  // A place 1.1 km away with locality 11 and state 12: the locality search around the place
  // takes it whenever the text gives no locality.
  const IsInCase cases[] = {
      {"Harz, Nieder", 5, 3, "a part that begins a state's name finds it"},
      {"nieder;harz", 5, 3, "names compare without case"},
      {"Bavaria", 7, 11, "an English name of a multi-language state"},
      {"Bayern", 7, 11, "its first name"},
      {"Boarn", 12, 11, "the local name has no bar after it"},
      {"USA", 9, 11, "a name looked up under another name"},
      {"Niedersachsen", 5, 11, "the part that gave the state is never a locality"},
      {"Europe,Ort", 12, 11, "Europe and the place's own name are never localities"},
      {"Harz", 0, 3, "a locality without a state: no search around"},
      {"N*", 12, 11, "a wildcard in the text is a plain character"},
      {"[N]iedersachsen", 12, 11, "so is a bracket"},
  };
  // At 1.1 km the neighbour is inside the 4 km limit for localities. A result of 12 and 11 thus
  // means the text gave nothing, while 7 and 11 means it gave just the state.
  addCity(47.01, 11, 12);
  for (const IsInCase& item : cases) {
    const col_IDPoint place = assigned(QString::fromUtf8(item.isIn));
    EXPECT_EQ(place.is_in_StateID, item.state) << item.isIn << ": " << item.why;
    EXPECT_EQ(place.is_in_LocalID, item.local) << item.isIn << ": " << item.why;
    // Both texts stay empty although ids were found: the run fills a text only when a country is
    // added.
    EXPECT_TRUE(place.is_in_LocalTxt.isEmpty());
    EXPECT_TRUE(place.is_in_StateTxt.isEmpty());
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join(u'\n').toStdString();
}

TEST_F(RegionAssignmentTest, WithoutLocalityThePlacesAroundGiveIt) {
  addCity(47.05, 0, 20);   // a state but no locality: the locality search passes it
  addCity(47.03, 21, 22);  // 3.3 km
  // The text matches no state or locality, so the search decides. The row at 47.03 is 3.3 km away
  // and gives both ids; its state is taken because none was set.
  col_IDPoint place = assigned(QStringLiteral("Unbekannt"));
  EXPECT_EQ(place.is_in_LocalID, 21);
  EXPECT_EQ(place.is_in_StateID, 22);

  // The table is emptied because the neighbour at 3.3 km would otherwise win again.
  cities_.Execute(QStringLiteral("DELETE FROM Cities"));
  addCity(47.04, 21, 22);  // 4.4 km: too far for a locality, and the state comes with it only
  addCity(47.2, 0, 23);
  place = assigned(QStringLiteral("Unbekannt"));
  EXPECT_EQ(place.is_in_LocalID, 0);
  EXPECT_EQ(place.is_in_StateID, 0);

  // The state comes from the text and the search still runs for a locality. It finds none within 4
  // km, which must not clear the state.
  place = assigned(QStringLiteral("Nieder"));
  EXPECT_EQ(place.is_in_StateID, 5) << "the text's state stays";
}

TEST_F(RegionAssignmentTest, WithoutIsInTheNearestPlaceWithAStateWithin50KmGivesIt) {
  // The farther place is inserted first. If the rows come in that order, the second has to replace
  // the first.
  addCity(47.40, 0, 30);  // 44.5 km
  addCity(47.30, 0, 31);  // 33.4 km
  col_IDPoint place = assigned({});
  EXPECT_EQ(place.is_in_StateID, 31);
  EXPECT_EQ(place.is_in_LocalID, 0);

  addCity(47.02, 32, 33);  // 2.2 km: its locality too
  place = assigned({});
  EXPECT_EQ(place.is_in_StateID, 33);
  EXPECT_EQ(place.is_in_LocalID, 32);

  cities_.Execute(QStringLiteral("DELETE FROM Cities"));
  // 0.35 degree of latitude is about 39 km and 0.44 degree of longitude at this latitude about 33
  // km, together some 51 km. Both offsets are below 0.45, so the query returns the row and the
  // distance check rejects it.
  addCity(47.35, 0, 34, 10.44);  // 51 km, inside the box
  place = assigned({});
  EXPECT_EQ(place.is_in_StateID, 0);
}

TEST_F(RegionAssignmentTest, ACountryBecomesAStateOnlyWhenTheOperatorSaysYes) {
  // The operator's answer is still No. The question is asked once, and the state becomes 0 instead
  // of -1 because the run was completed.
  col_IDPoint place = assigned({}, 1000000000);
  ASSERT_EQ(questions_.size(), 1);
  EXPECT_EQ(questions_[0], QStringLiteral("Neues Land|Neues Land hinzufügen?\r\nNodeID: 42 / Name: Ort"));
  EXPECT_EQ(place.is_in_StateID, 0);
  EXPECT_TRUE(place.is_in_StateTxt.isEmpty());

  answer_ = true;
  place = assigned({}, 1000000000);
  EXPECT_EQ(place.is_in_StateID, 42);
  EXPECT_EQ(place.is_in_StateTxt, QStringLiteral("Ort"));
  EXPECT_EQ(place.is_in_LocalID, 0);
  // The table is read back to show that the state was stored under the place's own ID, not merely
  // set on the place.
  dao::Recordset state =
      cities_.OpenRecordset(QStringLiteral("SELECT Name FROM States WHERE StateID=42"), dao::dbOpenForwardOnly);
  ASSERT_FALSE(state.Eof());
  EXPECT_EQ(state.Fields(0).toString(), QStringLiteral("Ort"));
}

TEST_F(RegionAssignmentTest, APlaceOfTypeZeroOrWithoutCitiesKeepsItsValues) {
  // Nieder would give state 5, so -1 shows that type 0 ended the run before any lookup.
  col_IDPoint place = assigned(QStringLiteral("Nieder"), 0);
  EXPECT_EQ(place.is_in_StateID, -1);
  cities_.Close();
  place = assigned(QStringLiteral("Nieder"));
  EXPECT_EQ(place.is_in_StateID, -1);
  // Just the run with the closed database reports; the type 0 run returned before that check.
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].startsWith(QStringLiteral("Error by Read Citi-DB / 42 / "))) << errors_[0].toStdString();
}

}  // namespace
}  // namespace korvian::mapserver
