/*
 * Pins down the column choice, tool tip texts and drawing of the statistics chart with small
 * tables built in memory. Each test fills a table through tabelleMit, has statSpalten pick the
 * columns and scale tops, and hands both to statZeigerText or statGrafik. Sizes and pointer
 * positions are in twips, pixel checks in pixels, at 15 twips to the pixel.
 */
#include "main/gps/ui/statistics_chart.h"

#include "common/testing/widget_application.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// A table of day records (and month summaries at the top), as the reader builds it.
Statistiktabelle tabelleMit(const std::vector<StatTag>& tage, const std::vector<StatTag>& monate = {}) {
  Statistiktabelle tabelle;
  // Day records fill the table from index 1 upwards and leave slot 0 empty; month records end at
  // obereGrenze(). The size allows 31 days per month plus 12 month slots, so a table without
  // months still has 12 + 31 + 1 = 44 slots.
  tabelle.StatMonatsdateien = static_cast<int>(monate.size());
  tabelle.StatTabelle.assign(static_cast<std::size_t>(12 + 31 * std::max<std::size_t>(monate.size(), 1)) + 1, {});
  for (const StatTag& tag : tage) tabelle.StatTabelle[static_cast<std::size_t>(++tabelle.StatTageAnzahl)] = tag;
  int index = tabelle.obereGrenze() - static_cast<int>(monate.size());
  for (const StatTag& monat : monate) tabelle.StatTabelle[static_cast<std::size_t>(++index)] = monat;
  tabelle.StatMonatswerte = static_cast<int>(monate.size());
  return tabelle;
}

StatTag tag(int tagImMai, double km, qint64 fahrzeit, qint64 standzeit) {
  return {QDate(2026, 5, tagImMai), km, fahrzeit, standzeit, 300, 10};
}

class StatisticsChartTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::widgetApplication(); }
  // The C locale fixes the decimal point and the short date, so the expected texts do not depend
  // on the machine.
  StatTexte texte{QStringLiteral("km"), QStringLiteral("km/h"), QLocale::c()};
};

TEST_F(StatisticsChartTest, ColumnsAndScaleTops) {
  const Statistiktabelle drei = tabelleMit({tag(1, 20, 600, 0), tag(2, 100, 3000, 0), tag(3, 40, 0, 0)});
  const StatSpalten s = statSpalten(drei, StatZeitraum::Tage7);
  EXPECT_EQ(s.anzahl, 3);
  EXPECT_EQ(s.erster(), 1);
  EXPECT_EQ(s.maxKm, 150) << "100 km gives the next multiple of 50 above it";
  EXPECT_DOUBLE_EQ(s.kmOben(), 165);
  EXPECT_EQ(s.maxZeit, 3600) << "50 min gives one hour";
  EXPECT_DOUBLE_EQ(s.zeitOben(), 3960);

  std::vector<StatTag> viele;
  for (int i = 1; i <= 31; ++i) viele.push_back(tag(i, i, 60, 0));
  const Statistiktabelle monat = tabelleMit(viele, {tag(1, 5, 60, 0), tag(2, 6, 60, 0)});
  // Of 31 days the last 14 are shown: 31 - 14 + 1 = 18. The year view takes its columns from the
  // month records at the top of the table instead.
  EXPECT_EQ(statSpalten(monat, StatZeitraum::Tage14).erster(), 18);
  EXPECT_EQ(statSpalten(monat, StatZeitraum::Tage30).anzahl, 30);
  const StatSpalten jahr = statSpalten(monat, StatZeitraum::Monate12);
  EXPECT_EQ(jahr.anzahl, 2);
  EXPECT_EQ(jahr.letzter, monat.obereGrenze());
  EXPECT_EQ(jahr.maxKm, 50);
  EXPECT_EQ(statSpalten(tabelleMit({}), StatZeitraum::Tage7).anzahl, 0);
}

TEST_F(StatisticsChartTest, PointerReadoutByPartOfTheColumn) {
  const Statistiktabelle tabelle = tabelleMit({tag(1, 50, 3600, 600), tag(2, 120.5, 7200, 1800)});
  const StatSpalten s = statSpalten(tabelle, StatZeitraum::Tage7);
  const int w = 6000;
  // Speed leaves the standstill out of the driving time: day 2 has 7200 - 1800 = 5400 s, and 120.5
  // km in 1.5 h is 80 km/h. Day 1 has 50 km in 3000 s, which is 60 km/h.
  const int h = 3000;
  // Column 2 spans 3000..6000 twips; its distance bar reaches 3000 - 120.5 x 3000 / 165.
  EXPECT_EQ(statZeigerText(tabelle, s, 3300, 2900, w, h, texte), "120.5 km (80 km/h)");
  EXPECT_EQ(statZeigerText(tabelle, s, 5500, 2900, w, h, texte), "02:00 (00:30)");
  EXPECT_EQ(statZeigerText(tabelle, s, 3300, 100, w, h, texte).toStdString(),
            QStringLiteral("%1 / 120.5 km (80 km/h) / 02:00 (00:30)")
                .arg(QLocale::c().toString(QDate(2026, 5, 2), QLocale::ShortFormat))
                .toStdString());
  // The bar is about 2191 twips high, so its top lies near y = 809; 600 is above that.
  EXPECT_EQ(statZeigerText(tabelle, s, 3300, 600, w, h, texte), "") << "above the bar, below the top";
  EXPECT_EQ(statZeigerText(tabelle, s, 300, 2900, w, h, texte), "50.0 km (60 km/h)");

  texte.locale = QLocale(QLocale::German, QLocale::Germany);
  EXPECT_EQ(statZeigerText(tabelle, s, 3300, 2900, w, h, texte), "120,5 km (80 km/h)");
}

TEST_F(StatisticsChartTest, BarsStandInTheirColumnsAndLinesStartAtTheBottomLeft) {
  const Statistiktabelle tabelle = tabelleMit({tag(1, 100, 3600, 1800), tag(2, 50, 1800, 0)});
  const StatSpalten s = statSpalten(tabelle, StatZeitraum::Tage7);
  const QImage balken = statGrafik(tabelle, s, StatZeitraum::Tage7, true, 6000, 3000, texte);
  // 6000 x 3000 twips at 15 per pixel give 400 x 200.
  ASSERT_EQ(balken.size(), QSize(400, 200));
  // Column 1 spans 0..200 px: distance 0..80, driving 80..160 with standstill over its lower half.
  EXPECT_EQ(balken.pixelColor(40, 190), QColor(255, 40, 40));
  EXPECT_EQ(balken.pixelColor(120, 80), QColor(40, 40, 255));
  EXPECT_EQ(balken.pixelColor(120, 190), QColor(170, 170, 255));
  EXPECT_NE(balken.pixelColor(40, 70), QColor(255, 40, 40)) << "100 of 165 km: the bar ends at 79 px";
  EXPECT_EQ(balken.pixelColor(240, 190), QColor(255, 40, 40));
  EXPECT_NE(balken.pixelColor(320, 190), QColor(170, 170, 255)) << "no standstill on day 2";

  const QImage linien = statGrafik(tabelle, s, StatZeitraum::Tage7, false, 6000, 3000, texte);
  EXPECT_NE(linien, balken);
  // The line chart leaves this spot inside the first distance bar unfilled.
  EXPECT_NE(linien.pixelColor(40, 190), QColor(255, 40, 40));
  // A box without width gives a null image.
  EXPECT_TRUE(statGrafik(tabelle, s, StatZeitraum::Tage7, true, 0, 3000, texte).isNull());
}

}  // namespace
}  // namespace korvian
