/*
 * Reads the picture name and corner calibration out of two text formats, OziExplorer .map and
 * .gmi. Both readers split the content into lines, take the picture from the second line and fill
 * one KartenRecord from two opposite corners. Values not found keep the record's initial state, so
 * a short file gives a partly filled result and no error.
 */
#include "main/mapwindow/picture_maps/kalibrier_dateien.h"

#include "common/text/number_text.h"
#include "common/text/text_encoding.h"

#include <QStringList>

#include <cmath>

namespace korvian {
namespace {

constexpr int kBildZeile = 1;        // line 2
constexpr int kErsterGmiPunkt = 4;   // line 5
constexpr auto kGmiEnde = "Border and Scale";

QStringList zeilen(const QByteArray& inhalt) {
  QString text = decodeText(inhalt);
  // The pairs must go first, or each CR LF would become two line ends and shift the fixed line
  // numbers.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList liste = text.split(QLatin1Char('\n'));
  // A final line end leaves an empty entry after it, which would count as the last line in
  // leseGmi.
  if (!liste.isEmpty() && liste.constLast().isEmpty()) liste.removeLast();
  return liste;
}

// value() gives an empty text for a missing field, so short lines do not read past the list.
float zahl(const QStringList& felder, int index) { return kalibrierZahl(felder.value(index)); }

// x; y; longitude; latitude of a .gmi point line.
struct GmiPunkt {
  float x = 0, y = 0, lon = 0, lat = 0;
};

GmiPunkt gmiPunkt(const QString& zeile) {
  const QStringList f = zeile.split(QLatin1Char(';'));
  return {zahl(f, 0), zahl(f, 1), zahl(f, 2), zahl(f, 3)};
}

}  // namespace

float kalibrierZahl(const QString& text) {
  const auto wert = static_cast<float>(SystemAPI::ZahlAusText(text));
  // Infinity and not-a-number become 0 and so never reach the calibration.
  return std::isfinite(wert) ? wert : 0;
}

KalibrierDatei leseOziMap(const QByteArray& inhalt) {
  KalibrierDatei datei;
  const QStringList z = zeilen(inhalt);
  datei.bild = z.value(kBildZeile).trimmed();
  KartenRecord& k = datei.kalibrierung;
  for (qsizetype i = kBildZeile + 1; i < z.size(); ++i) {
    const QString& zeile = z[i];
    if (zeile.contains(QLatin1String("MMPLL"))) {
      const QStringList f = zeile.split(QLatin1Char(','));
      // The blank belongs to the field: "MMPLL, 1, 9.5, 47.2" splits into "MMPLL", " 1", " 9.5"
      // and " 47.2". Point 1 gives the left longitude and top latitude, point 3 the right
      // longitude and bottom latitude.
      if (f.value(1) == QLatin1String(" 1")) {
        k.LeftTopLon = zahl(f, 2);
        k.RightTopLat = zahl(f, 3);
      } else if (f.value(1) == QLatin1String(" 3")) {
        k.RightTopLon = zahl(f, 2);
        k.MiddleBotLat = zahl(f, 3);
      }
    }
    if (zeile.contains(QLatin1String("IWH"))) {
      const QStringList f = zeile.split(QLatin1Char(','));
      if (f.value(1) == QLatin1String("Map Image Width/Height")) {
        const float breite = zahl(f, 2);
        const float hoehe = zahl(f, 3);
        k.RightTopX = breite;
        k.LeftBotY = hoehe;
        // The middle is cut to a whole pixel: a width of 1001 gives 500.
        k.MiddleBotX = std::trunc(breite / 2);
        k.MiddleBotY = hoehe;
      }
    }
  }
  return datei;
}

KalibrierDatei leseGmi(const QByteArray& inhalt) {
  KalibrierDatei datei;
  const QStringList z = zeilen(inhalt);
  datei.bild = z.value(kBildZeile).trimmed();
  KartenRecord& k = datei.kalibrierung;
  if (z.size() > kErsterGmiPunkt) {
    const GmiPunkt erster = gmiPunkt(z[kErsterGmiPunkt]);
    k.LeftTopX = erster.x;
    k.LeftTopY = erster.y;
    k.LeftTopLon = erster.lon;
    k.RightTopLat = erster.lat;
  }
  // The lines after the first point up to the end mark (or the file's last line): the one
  // before the last one read is the second point.
  qsizetype letzte = kErsterGmiPunkt + 1;
  while (letzte < z.size() - 1 && z[letzte] != QLatin1String(kGmiEnde)) ++letzte;
  if (letzte - 1 > kErsterGmiPunkt && letzte < z.size()) {
    const GmiPunkt zweiter = gmiPunkt(z[letzte - 1]);
    k.RightTopX = zweiter.x;
    k.LeftBotY = zweiter.y;
    k.RightTopLon = zweiter.lon;
    k.MiddleBotLat = zweiter.lat;
    k.MiddleBotX = zweiter.x / 2;
    k.MiddleBotY = zweiter.y;
  }
  return datei;
}

}  // namespace korvian
