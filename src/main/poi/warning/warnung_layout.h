#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

namespace korvian {

// Windows colour values (red in the low byte).
inline constexpr qint32 kWarnOrange = 255 + 128 * 256;  // RGB(255,128,0)
inline constexpr qint32 kWeiss = 0xFFFFFF;

// The two colour sets of the POI warning window: the normal one and the one of speed cameras.
struct WarnFarben {
  qint32 normalHintergrund = 0;
  qint32 warnHintergrund = kWarnOrange;
  qint32 normalEntf = 255;
  qint32 warnEntf = 0;
  qint32 normalTitel = kWeiss;
  qint32 warnTitel = 0;
};

// A label of the window: place and size in pixels, font and shadow style (`Tag`).
struct WarnBeschriftung {
  QRect rect;
  QString schrift;
  double groesse = 0;
  bool fett = false;
  QString tag;
};

// What the layout step decides: the controls' places (pixels of the form), fonts and colours,
// the background and direction pictures.
struct WarnungLayout {
  QSize fenster{220, 80};
  std::optional<QPoint> fensterPosition;  // WindowLeft/WindowTop of an active INI layout
  QRect cClose{201, 3, 16, 14};
  bool cCloseSichtbar = true;
  WarnBeschriftung entf{{51, 3, 145, 22}, QStringLiteral("Microsoft Sans Serif"), 14.25, true, QStringLiteral("5")};
  WarnBeschriftung info{{51, 24, 163, 55}, QStringLiteral("Arial"), 12, false, QStringLiteral("4")};
  QRect symbol{12, 3, 31, 31};
  QRect richtung{6, 36, 40, 40};
  QString hintergrundBild;  // the existing background picture file, or empty
  QString richtungsBild;    // DirectionPicture of an active INI layout, or empty
  WarnFarben farben;
};

// Where the layout step reads: `Korvian.ini` ([MiniPoiWindow]), `Data/Design/MiniPOI/Colors.ini`
// and the background picture of value setting 151.
struct WarnungQuellen {
  QString programmIni;
  QString farbenIni;
  QString hintergrund;
};

// The layout step `Warnung.Beschriftung` over the design layout: colour defaults, close box and
// shadow, the background picture's colours and font, and with [MiniPoiWindow] Active=1 the
// whole layout of `Korvian.ini`. A negative colour is reported through `wertFehler` with its
// message and replaced by black.
WarnungLayout WarnungLayoutLesen(const WarnungLayout& design, const WarnungQuellen& quellen,
                                 const std::function<void(const QString&)>& wertFehler);

// The empty state in the shrunken bar of `hoehe` pixels: the distance line `entf` in the symbol's
// column, widened as far as its text needs, and the "no data" text beside it on the same line,
// both in a font that fits the bar.
WarnungLayout leerBalkenLayout(const WarnungLayout& layout, int hoehe, const QString& entf);

}  // namespace korvian
