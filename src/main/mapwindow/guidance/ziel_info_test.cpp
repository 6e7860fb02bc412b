/*
 * Checks the destination texts against a template that puts bars between its three values. The
 * cases cover rounding of the distance, the guidance states that show or hide the route line, the
 * travel time taken from the day's values, and the stored forms a driving time may have.
 */
#include "main/mapwindow/guidance/ziel_info.h"

#include "main/shell/program_values/navigation_state.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/fixed_template_environment.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

class ZielInfoTest : public ::testing::Test {
 protected:
  // The bars make the place of each value visible, so a value left out shows as an empty last
  // part.
  ZielInfoTest() { vorlagen.texte.SprachTexte[139][2] = QStringLiteral("#1 | #2 | #3"); }
  testing::FesteVorlagen vorlagen;
};

TEST_F(ZielInfoTest, TheDestinationLineHasDistanceTravelTimeAndArrival) {
  EXPECT_EQ(ZielInfoText(vorlagen, 12.34, std::chrono::minutes(75), QTime(10, 0)), QStringLiteral("12.3 km | 1:15 h | 11:15"));
  EXPECT_EQ(ZielInfoText(vorlagen, 0.04, std::chrono::minutes(0), QTime(23, 59)), QStringLiteral("0.0 km | 0 min | 23:59"));
}

// Also while a new route is asked for after the vehicle left the route (guidance state 0, new
// route step 2).
TEST_F(ZielInfoTest, TheRouteLineShowsTheRemainingWayOnlyWhileARouteIsAcceptedOrGuided) {
  NaviStatusRec navi;
  navi.RestKm = 12.34f;
  // RestZeit counts in days, hence 75 minutes divided by the 1440 of a day.
  navi.RestZeit = 75.0 / (24 * 60);
  const struct {
    quint8 fuehrung;
    quint8 neuberechnung;
    const char* zeile;
  } faelle[] = {{0, 0, ""},
                {1, 0, "12.3 km | 1:15 h | 11:15"},
                {2, 0, "12.3 km | 1:15 h | 11:15"},
                {3, 1, "12.3 km | 1:15 h | 11:15"},
                {5, 0, ""},
                {0, 2, "12.3 km | 1:15 h | 11:15"},
                {0, 1, ""},
                {5, 2, ""}};
  for (const auto& fall : faelle) {
    navi.Fuehrung = fall.fuehrung;
    navi.Neuberechnung = fall.neuberechnung;
    EXPECT_EQ(RoutenInfoText(vorlagen, navi, QTime(10, 0)).toStdString(), fall.zeile)
        << int{fall.fuehrung} << "/" << int{fall.neuberechnung};
  }
}

TEST_F(ZielInfoTest, APositionFromAnotherWindowIsTimedByTheDaysAverageSpeed) {
  // 100 km in 2 hours: 50 km/h, plus a fifth.
  const Navigation::Tagesleistung tag{QTime(2, 0), QStringLiteral("100")};
  // The fifth lengthens the time: 30 km take 36 minutes at 50 km/h, times 1.2 gives 43.2, shown as
  // 43.
  EXPECT_EQ(ExternInfoText(vorlagen, 30, tag), QStringLiteral("30.0 km | 43 min | "));
  EXPECT_EQ(ExternInfoText(vorlagen, 100, tag), QStringLiteral("100.0 km | 2.4 h | "));
  EXPECT_EQ(ExternInfoText(vorlagen, 30, {QTime(2, 0), QString()}), QStringLiteral("30.0 km | ? | "));
}

TEST_F(ZielInfoTest, TheDaysValuesAreReadFromTheirSlots) {
  SettingsArrays settings;
  // Thirty unset entries reach past slots 19 and 20, so empty kilometres here come from an unset
  // slot and not from a short list.
  settings.EinstSWerte = QList<QVariant>(30);
  EXPECT_TRUE(tagesleistung(settings).kilometer.isEmpty());
  settings.EinstSWerte[20] = QStringLiteral("123,5");
  // The same 1:30 as a time, a text and a date serial; the whole day in the serial must not count.
  for (const QVariant& zeit : {QVariant(QTime(1, 30)), QVariant(QStringLiteral("1:30:00")), QVariant(1.0 + 1.5 / 24)}) {
    settings.EinstSWerte[19] = zeit;
    const Navigation::Tagesleistung tag = tagesleistung(settings);
    EXPECT_EQ(tag.fahrzeit, QTime(1, 30)) << zeit.toString().toStdString();
    EXPECT_EQ(tag.kilometer, QStringLiteral("123,5"));
  }
}

}  // namespace
}  // namespace korvian
