#include "main/mapwindow/search/orts_zuordnung.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Two villages 4 km apart on a meridian at 47 degrees north, a town 6 km east of the first and
// a suburb of the town; positions in 1/100000 degree.
const QList<OrtsPunkt> kOrte{
    {1, 950000, 4706000, false},  // Unterdorf
    {2, 950000, 4709600, false},  // Oberdorf, 0.036 degree (4 km) north
    {3, 957900, 4706000, false},  // Markt, 0.079 degree (6 km) east of Unterdorf
    {4, 956900, 4706000, true},   // Neuquartier, a suburb of Markt 0.01 degree west of it
};

TEST(OrtsZuordnungTest, AStreetBelongsToTheNearestPlaceAndSuburbsStayWithTheirTown) {
  struct Fall {
    qint64 ort;
    double lon, lat;
    bool gehoertZu;
    const char* warum;
  };
  const Fall faelle[] = {
      {1, 950000, 4706500, true, "near its own village"},
      {1, 950000, 4708500, false, "3 km north: nearer to Oberdorf, though within a search box around Unterdorf"},
      {2, 950000, 4708500, true, "the same street for Oberdorf"},
      {1, 950000, 4707800, true, "exactly half way: both villages keep it"},
      {2, 950000, 4707800, true, "exactly half way: both villages keep it"},
      {1, 953000, 4706000, true, "west of the middle to the town, by longitude scaled to the latitude"},
      {3, 953000, 4706000, false, "the same point for the town"},
      {3, 956800, 4706000, true, "beside the suburb: still the town's, whose suburb does not compete"},
      {4, 956800, 4706000, true, "and the suburb's when the suburb is chosen"},
      {4, 957700, 4706000, false, "nearer to the town than to the suburb"},
      {1, 950000, 4706000 - 19000, true, "19000 south: nothing nearer, within the limit"},
      {1, 950000, 4706000 - 21000, false, "21000 south: beyond the limit"},
      {5, 950000, 4706000, false, "a place not among the places"},
  };
  for (const Fall& f : faelle) {
    const std::optional<OrtsZuordnung> zuordnung = OrtsZuordnung::fuer(f.ort, kOrte);
    EXPECT_EQ(zuordnung.has_value() && zuordnung->gehoertZu(f.lon, f.lat), f.gehoertZu) << f.warum;
  }
  EXPECT_FALSE(OrtsZuordnung::fuer(5, kOrte).has_value()) << "no filter for a place that is gone";
}

}  // namespace
}  // namespace korvian
