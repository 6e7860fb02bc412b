/*
 * Turns text buttons into flat picture buttons. symbolPfad supplies the outline of an icon,
 * fensterSymbol paints it on the key colour, and ShowButtons has cBitmap make that colour
 * transparent before it places the icon on the button found by its object name.
 */
#include "main/mapwindow/window/bild_knoepfe.h"

#include "common/drawing/bitmap.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace korvian {
namespace {

constexpr int kSymbolGroesse = 16;

struct BildKnopf {
  int index;
  const char* symbol;
  QPoint versatz;
};

// Each name used here needs a branch in symbolPfad; without one the image is null.
constexpr BildKnopf kBildKnoepfe[] = {{0, "ok", {15, 6}},  {1, "ok", {15, 6}},   {10, "up", {6, 2}},
                                      {11, "down", {6, 2}}, {3, "ok", {15, 6}},  {14, "up", {6, 2}},
                                      {15, "down", {6, 2}}, {26, "ok", {15, 6}}, {22, "delete", {10, 6}}};

QPainterPath symbolPfad(const QString& name) {
  QPainterPath pfad;
  if (name == QLatin1String("ok")) {
    pfad.moveTo(2, 9);
    pfad.lineTo(6, 13);
    pfad.lineTo(14, 3);
  } else if (name == QLatin1String("up")) {
    // The first point is repeated at the end because addPolygon does not close the outline.
    pfad.addPolygon(QPolygonF({QPointF(8, 3), QPointF(14, 12), QPointF(2, 12), QPointF(8, 3)}));
  } else if (name == QLatin1String("down")) {
    pfad.addPolygon(QPolygonF({QPointF(2, 4), QPointF(14, 4), QPointF(8, 13), QPointF(2, 4)}));
  } else if (name == QLatin1String("delete")) {
    pfad.moveTo(3, 3);
    pfad.lineTo(13, 13);
    pfad.moveTo(13, 3);
    pfad.lineTo(3, 13);
  }
  return pfad;
}

}  // namespace

QImage fensterSymbol(const QString& name) {
  const QPainterPath pfad = symbolPfad(name);
  if (pfad.isEmpty()) return {};
  QImage bild(kSymbolGroesse, kSymbolGroesse, QImage::Format_RGB32);
  bild.fill(QColor::fromRgba(kSymbolSchluessel));
  QPainter maler(&bild);
  // Smoothed edges would mix with the key colour, and the mixed pixels would no longer match it
  // and stay visible as a fringe.
  maler.setRenderHint(QPainter::Antialiasing, false);
  const bool flaeche = name == QLatin1String("up") || name == QLatin1String("down");
  maler.setPen(QPen(name == QLatin1String("delete") ? QColor(190, 30, 30) : QColor(30, 110, 40), 2));
  // Only the triangles get a brush: a brush would also fill the open tick as if its ends were
  // joined.
  if (flaeche) maler.setBrush(QColor(40, 70, 140));
  maler.drawPath(pfad);
  return bild;
}

int ShowButtons(QWidget& fenster) {
  int gemacht = 0;
  for (const BildKnopf& k : kBildKnoepfe) {
    auto* knopf = fenster.findChild<QPushButton*>(QStringLiteral("CButton%1").arg(k.index));
    if (knopf == nullptr) continue;
    cBitmap symbol;
    // Both conversions come before the button is touched, so on failure it keeps its text and is
    // not counted.
    if (symbol.CreateFromHBitmap(fensterSymbol(QLatin1String(k.symbol))) != 0) continue;
    if (symbol.MakeTransparent(static_cast<qint32>(kSymbolSchluessel)) != 0) continue;
    // The picture of the flat button: the icon at its offset from the face's corner.
    QPixmap bild(k.versatz.x() + kSymbolGroesse, k.versatz.y() + kSymbolGroesse);
    // The offset becomes a transparent margin at the left and top: {15, 6} gives a picture of 31 x
    // 22.
    bild.fill(Qt::transparent);
    QPainter maler(&bild);
    maler.drawImage(k.versatz, symbol.Picture());
    // Painting has to end before the pixmap is handed to QIcon.
    maler.end();
    knopf->setText(QString());
    knopf->setFlat(true);
    knopf->setIcon(QIcon(bild));
    // Set to the full picture size, so that the icon is not scaled down and the offset holds.
    knopf->setIconSize(bild.size());
    ++gemacht;
  }
  return gemacht;
}

}  // namespace korvian
