#pragma once

#include "main/mapwindow/view/karten_ansicht.h"
#include "main/mapwindow/view/karten_ebenen.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>

namespace korvian::testing {

// A white map picture whose projection is linear: `pixelProGrad` pixels per degree both ways,
// its top-left corner at (lon0, lat0). The view box is the picture; no vector data were drawn.
struct LineareKarte {
  LineareKarte(double lon0, double lat0, float pixelProGrad, int breite = 400, int hoehe = 300)
      : lon0(lon0), lat0(lat0), pixelProGrad(pixelProGrad) {
    const double lonSpanne = breite / pixelProGrad;
    const double latSpanne = hoehe / pixelProGrad;
    KartenRecord r;
    r.Datei = r.Name = r.MapAlias = QStringLiteral("Linear");
    r.LeftTopLon = static_cast<float>(lon0);
    r.RightTopLon = static_cast<float>(lon0 + lonSpanne);
    r.RightTopLat = static_cast<float>(lat0);
    r.MiddleBotLat = static_cast<float>(lat0 - latSpanne);
    r.RightTopX = static_cast<float>(breite);
    r.LeftBotY = static_cast<float>(hoehe);
    r.MiddleBotX = static_cast<float>(breite) / 2;
    r.MiddleBotY = static_cast<float>(hoehe);
    r.PicWidth = static_cast<float>(breite);
    r.PicHeight = static_cast<float>(hoehe);
    berechneKartenFelder(r);
    ansicht.AktKarte = ansicht.KartenListe.anhaengen(r);
    ansicht.BildBreite = ansicht.FeldBreite = ansicht.SichtBreite = static_cast<float>(breite);
    ansicht.BildHoehe = ansicht.FeldHoehe = ansicht.SichtHoehe = static_cast<float>(hoehe);
    ansicht.BildFaktor = 1;
    ansicht.SichtBox.linksOben = {lon0 * 100000, lat0 * 100000};
    ansicht.SichtBox.rechtsUnten = {(lon0 + lonSpanne) * 100000, (lat0 - latSpanne) * 100000};
    ansicht.SichtBox.mitte = {(lon0 + lonSpanne / 2) * 100000, (lat0 - latSpanne / 2) * 100000};
    datenBox = {ansicht.SichtBox.rechtsUnten, ansicht.SichtBox.linksOben};
    bild = QImage(breite, hoehe, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::white);
  }

  QPointF pixel(double lon, double lat) const { return {(lon - lon0) * pixelProGrad, (lat0 - lat) * pixelProGrad}; }

  // Draws the layer at symbol scale s as the compositor does.
  bool zeichne(KartenEbene& ebene, float s) {
    QPainter maler(&bild);
    maler.setRenderHint(QPainter::Antialiasing);
    KartenMalKontext kontext{maler, ansicht, datenBox, s};
    return ebene.zeichne(kontext);
  }

  // Pixels that pass the test, in the rectangle (the whole picture by default).
  int zaehle(const std::function<bool(const QColor&)>& test, QRect bereich = {}) const {
    if (bereich.isNull()) bereich = bild.rect();
    bereich &= bild.rect();
    int n = 0;
    for (int y = bereich.top(); y <= bereich.bottom(); ++y) {
      for (int x = bereich.left(); x <= bereich.right(); ++x) {
        if (test(bild.pixelColor(x, y))) ++n;
      }
    }
    return n;
  }
  // The bounding rectangle of the pixels in the rectangle (the whole picture by default) that
  // pass the test; null when none does.
  QRect umriss(const std::function<bool(const QColor&)>& test, QRect bereich = {}) const {
    if (bereich.isNull()) bereich = bild.rect();
    bereich &= bild.rect();
    QRect r;
    for (int y = bereich.top(); y <= bereich.bottom(); ++y) {
      for (int x = bereich.left(); x <= bereich.right(); ++x) {
        if (test(bild.pixelColor(x, y))) r |= QRect(x, y, 1, 1);
      }
    }
    return r;
  }
  // Whether a pixel within `radius` of (lon, lat) passes the test.
  bool nahe(double lon, double lat, const std::function<bool(const QColor&)>& test, int radius = 2) const {
    const QPointF p = pixel(lon, lat);
    const QRect r(static_cast<int>(std::lround(p.x())) - radius, static_cast<int>(std::lround(p.y())) - radius,
                  2 * radius + 1, 2 * radius + 1);
    return zaehle(test, r) > 0;
  }

  double lon0;
  double lat0;
  float pixelProGrad;
  KartenAnsicht ansicht;
  DatenBoxRec datenBox;
  QImage bild;
};

// A colour test: within `toleranz` of the colour in every channel.
inline std::function<bool(const QColor&)> farbe(int r, int g, int b, int toleranz = 30) {
  return [=](const QColor& c) {
    return std::abs(c.red() - r) <= toleranz && std::abs(c.green() - g) <= toleranz && std::abs(c.blue() - b) <= toleranz;
  };
}

inline bool nichtWeiss(const QColor& c) { return c != QColor(Qt::white); }

}  // namespace korvian::testing
