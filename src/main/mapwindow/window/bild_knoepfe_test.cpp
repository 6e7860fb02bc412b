/*
 * Checks the picture buttons on a real widget with two buttons from the table and one outside it,
 * down to single pixels of the finished icon, and then the icon source by itself.
 */
#include "main/mapwindow/window/bild_knoepfe.h"

#include "common/testing/widget_application.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(BildKnoepfeTest, TheTablesButtonsBecomeFlatPictureButtonsThatStillPressTheirCommand) {
  // Qt needs the application object before the first widget is made.
  testing::widgetApplication();
  QWidget fenster;
  // The parent makes the button findable for ShowButtons and also deletes it at the end.
  auto* ok = new QPushButton(QStringLiteral("OK"), &fenster);
  ok->setObjectName(QStringLiteral("CButton3"));
  ok->resize(60, 28);
  auto* loeschen = new QPushButton(QStringLiteral("X"), &fenster);
  loeschen->setObjectName(QStringLiteral("CButton22"));
  loeschen->resize(40, 28);
  auto* anderer = new QPushButton(QStringLiteral("Export"), &fenster);
  anderer->setObjectName(QStringLiteral("CButton18"));

  EXPECT_EQ(ShowButtons(fenster), 2);
  for (QPushButton* knopf : {ok, loeschen}) {
    EXPECT_TRUE(knopf->isFlat());
    EXPECT_TRUE(knopf->text().isEmpty());
    ASSERT_FALSE(knopf->icon().isNull());
  }
  // Index 18 is not in the table, so this button keeps its caption.
  EXPECT_EQ(anderer->text(), QStringLiteral("Export"));
  // The icon stands at its offset; the key colour and the rest of the face are transparent.
  const QImage bild = ok->icon().pixmap(ok->iconSize()).toImage();
  EXPECT_EQ(qAlpha(bild.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(bild.pixel(15 + 1, 6 + 1)), 0);  // key colour inside the icon's square
  bool gezeichnet = false;
  // The 16 x 16 square of the icon after its offset of 15, 6; at least one pixel of the tick has
  // to be opaque in it.
  for (int x = 15; x < 31; ++x) {
    for (int y = 6; y < 22; ++y) gezeichnet = gezeichnet || qAlpha(bild.pixel(x, y)) == 255;
  }
  EXPECT_TRUE(gezeichnet);
  QSignalSpy gedrueckt(ok, &QPushButton::clicked);
  ok->click();
  EXPECT_EQ(gedrueckt.count(), 1);

  const QImage symbol = fensterSymbol(QStringLiteral("up"));
  // The triangle leaves the corner free, so the bare key colour shows there.
  EXPECT_EQ(symbol.pixel(0, 0), kSymbolSchluessel);
  EXPECT_TRUE(fensterSymbol(QStringLiteral("unknown")).isNull());
}

}  // namespace
}  // namespace korvian
