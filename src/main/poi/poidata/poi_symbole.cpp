/*
 * Draws the POI icons and saves them as PNG files. A symbol goes from its SVG through the external
 * program rsvg-convert to a mask, of which only the alpha counts; the mask is coloured once in
 * white for the halo and once in the symbol's colour. Family members are painted on copies of
 * these finished icons, so the symbols have to be drawn first. A failure is thrown as SymbolFehler
 * and ends the run; icons written before it stay in the folder.
 */
#include "main/poi/poidata/poi_symbole.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <map>

namespace korvian::poidata {
namespace {

// The symbol inside the halo.
constexpr int kInnen = kSymbolGroesse - 4;

QImage leeresBild() {
  QImage bild(kSymbolGroesse, kSymbolGroesse, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels until it is filled.
  bild.fill(Qt::transparent);
  return bild;
}

// The SVG's pixels, black on transparent, kInnen pixels square.
QImage svgPixel(const QString& svg) {
  if (!QFileInfo::exists(svg)) throw SymbolFehler(("missing symbol " + svg).toStdString());
  QProcess rsvg;
  rsvg.start(QStringLiteral("rsvg-convert"), {QStringLiteral("-w"), QString::number(kInnen), QStringLiteral("-h"),
                                              QString::number(kInnen), QStringLiteral("-f"), QStringLiteral("png"), svg});
  // waitForFinished is also false when the program could not be started, not just after the 60
  // seconds.
  if (!rsvg.waitForFinished(60000) || rsvg.exitStatus() != QProcess::NormalExit || rsvg.exitCode() != 0) {
    throw SymbolFehler(("rsvg-convert failed on " + svg + ": " + QString::fromLocal8Bit(rsvg.readAllStandardError()))
                           .toStdString());
  }
  QImage bild = QImage::fromData(rsvg.readAllStandardOutput(), "PNG");
  if (bild.isNull()) throw SymbolFehler(("no picture from rsvg-convert for " + svg).toStdString());
  return bild.convertToFormat(QImage::Format_ARGB32);
}

// The shape of `maske` (its alpha) in one colour.
QImage eingefaerbt(const QImage& maske, const QColor& farbe) {
  QImage bild = maske;
  QPainter p(&bild);
  // SourceIn puts the new colour in place of the old one but weights it with the mask's alpha, so
  // soft edges stay soft.
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(bild.rect(), farbe);
  return bild;
}

void zeichneStern(QPainter& p, QPointF mitte, double radius) {
  QPainterPath stern;
  // Ten points 36 degrees apart, beginning at the top (-90 degrees, as y grows downwards). Even
  // ones lie on the full radius, odd ones at 0.45 of it, which gives five tips.
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? radius : radius * 0.45;
    const double winkel = qDegreesToRadians(-90.0 + i * 36.0);
    const QPointF punkt = mitte + QPointF(r * std::cos(winkel), r * std::sin(winkel));
    if (i == 0) stern.moveTo(punkt); else stern.lineTo(punkt);
  }
  stern.closeSubpath();
  p.setPen(QPen(QColor(90, 60, 0), 0.8));
  p.setBrush(QColor(255, 200, 0));
  p.drawPath(stern);
}

}  // namespace

QImage zeichneSymbol(const PoiSymbol& symbol, const QString& symbolOrdner) {
  const QImage maske = svgPixel(QDir(symbolOrdner).filePath(symbol.svg));
  const QImage halo = eingefaerbt(maske, Qt::white);
  QImage bild = leeresBild();
  QPainter p(&bild);
  // Nine white copies shifted by up to one pixel widen the shape all round. The symbol of 28
  // pixels at offset 2 covers pixels 2 to 29 and the halo 1 to 30, so neither is cut off by the
  // 32-pixel edge.
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) p.drawImage(2 + dx, 2 + dy, halo);
  }
  p.drawImage(2, 2, eingefaerbt(maske, QColor(symbol.farbe)));
  return bild;
}

QImage zeichneFamilienglied(const QImage& basis, const PoiFamilienglied& glied) {
  QImage bild = basis;
  QPainter p(&bild);
  p.setRenderHint(QPainter::Antialiasing);
  if (glied.marke == QLatin1String("stars")) {
    // A value that is no number converts to 0 and so gives one star.
    const int anzahl = std::clamp(glied.wert.toInt(), 1, 5);
    const double radius = 3.2;
    const double breite = anzahl * 2 * radius;
    for (int i = 0; i < anzahl; ++i) {
      // The row is centred: three stars are 19.2 wide and have their centres at x 9.6, 16 and
      // 22.4. Five stars fill the 32 pixels exactly.
      zeichneStern(p, QPointF((kSymbolGroesse - breite) / 2 + radius + i * 2 * radius, kSymbolGroesse - radius - 0.5),
                   radius);
    }
    return bild;
  }
  const QStringList farben = glied.marke.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // The band spans 16.5 to 31.5 across and 21.5 to 31.5 down; the half pixels let the one-pixel
  // outline fall on whole pixels.
  const QRectF band(kSymbolGroesse - 15.5, kSymbolGroesse - 10.5, 15, 10);
  // Three colours get 5 pixels each. The lower limit of 1 avoids a division by zero for an empty
  // mark, which leaves just the outline.
  const double streifen = band.width() / std::max<qsizetype>(1, farben.size());
  p.setPen(Qt::NoPen);
  for (qsizetype i = 0; i < farben.size(); ++i) {
    p.fillRect(QRectF(band.left() + i * streifen, band.top(), streifen, band.height()), QColor(farben[i]));
  }
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(band);
  return bild;
}

QImage zeichnePizza() {
  QImage bild = leeresBild();
  QPainter p(&bild);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF mitte(kSymbolGroesse / 2.0, kSymbolGroesse / 2.0);
  p.setPen(QPen(QColor(140, 80, 20), 2));
  p.setBrush(QColor(240, 190, 90));
  p.drawEllipse(mitte, 13.5, 13.5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 215, 110));
  p.drawEllipse(mitte, 10.5, 10.5);
  p.setBrush(QColor(200, 30, 30));
  // Offsets from the centre; the farthest disc ends about 9.6 away from it, inside the inner
  // circle of 10.5.
  for (const QPointF salami : {QPointF(-5, -4), QPointF(4, -6), QPointF(6, 3), QPointF(-3, 5), QPointF(0, 0)}) {
    p.drawEllipse(mitte + salami, 2.4, 2.4);
  }
  p.setPen(QPen(QColor(140, 80, 20), 1));
  // Three diameters at 30, 90 and 150 degrees cut six pieces.
  for (int i = 0; i < 3; ++i) {
    const double winkel = qDegreesToRadians(30.0 + i * 60.0);
    const QPointF weg(10.5 * std::cos(winkel), 10.5 * std::sin(winkel));
    p.drawLine(mitte - weg, mitte + weg);
  }
  return bild;
}

void schreibePoiSymbole(const PoiTabellen& t, const QString& symbolOrdner, const QString& zielOrdner) {
  QDir().mkpath(zielOrdner);
  const auto schreibe = [&zielOrdner](const QImage& bild, const QString& name) {
    const QString datei = QDir(zielOrdner).filePath(name + QStringLiteral(".png"));
    if (!bild.save(datei, "PNG")) throw SymbolFehler(("cannot write " + datei).toStdString());
  };
  // Lets the families below find their base icon by name; of two symbols with the same name the
  // later one wins, here as in the folder.
  std::map<QString, QImage> bilder;
  for (const PoiSymbol& symbol : t.symbole) {
    const QImage bild = zeichneSymbol(symbol, symbolOrdner);
    schreibe(bild, symbol.name);
    bilder[symbol.name] = bild;
  }
  for (const PoiFamilienglied& glied : t.familien) {
    const auto basis = bilder.find(glied.basis());
    if (basis == bilder.end()) throw SymbolFehler(("family without its icon: " + glied.icon).toStdString());
    schreibe(zeichneFamilienglied(basis->second, glied), glied.name());
  }
  schreibe(zeichnePizza(), QStringLiteral("pizza"));
}

}  // namespace korvian::poidata
