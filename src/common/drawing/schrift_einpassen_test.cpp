/*
 * Checks the font search from outside: the font it returns must fit its box, and one step larger
 * must not. A table pairs texts and boxes with whether the starting size survives, and a last case
 * covers a text that fits at no size.
 */
#include "common/drawing/schrift_einpassen.h"

#include "common/drawing/testsupport/gui_test_app.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// A box of 100x28 pixels, as the traffic window's speed box at its designed size.
constexpr QSize kBox(100, 28);

// Measures with the same rectangle and word-wrap flag as the search; with other flags the test
// could reject a correct size.
bool passt(const QFont& schrift, const QString& text, const QSize& platz) {
  const QRect braucht = QFontMetrics(schrift).boundingRect(QRect(QPoint(), platz), Qt::TextWordWrap, text);
  return braucht.width() <= platz.width() && braucht.height() <= platz.height();
}

TEST(SchriftFuerPlatz, KeepsTheLargestSizeThatFitsAndStopsAtTheSmallest) {
  QFont fett;
  fett.setBold(true);
  const struct {
    const char* text;
    QSize platz;
    bool grosseBleibt;
  } faelle[] = {
      {"42 km/h", kBox, true},
      {"Keine GPS-Verbindung", kBox, false},
      {"Keine GPS-Verbindung", QSize(400, 40), true},
  };
  for (const auto& fall : faelle) {
    const QString text = QString::fromUtf8(fall.text);
    const QFont schrift = schriftFuerPlatz(fett, 12, 6, text, fall.platz);
    EXPECT_TRUE(schrift.bold()) << fall.text;
    EXPECT_TRUE(passt(schrift, text, fall.platz)) << fall.text << " at " << schrift.pointSizeF();
    EXPECT_EQ(schrift.pointSizeF() == 12, fall.grosseBleibt) << fall.text << " at " << schrift.pointSizeF();
    if (schrift.pointSizeF() < 12) {
      QFont groesser = schrift;
      // One search step back up: a result of 9.5 means 10 was tried and rejected, so 10 must fail
      // here too.
      groesser.setPointSizeF(schrift.pointSizeF() + 0.5);
      EXPECT_FALSE(passt(groesser, text, fall.platz)) << fall.text << " would fit larger";
    }
  }
  // One long word cannot wrap into 10 pixels, so the loop runs out and the smallest size comes
  // back although it does not fit.
  EXPECT_EQ(schriftFuerPlatz(fett, 12, 6, QStringLiteral("Unzerbrechlichkeitsversicherung"), QSize(10, 5)).pointSizeF(), 6);
}

}  // namespace
}  // namespace korvian
