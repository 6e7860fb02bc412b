#pragma once

#include "main/shell/gps_values/gps_fix.h"
#include "main/gps/nmea/satellite_table.h"
#include "main/gps/ui/instrument_box.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

namespace korvian {


// The speedometer's scale geometry: a scale position p lies at p / VFak radians (0 right,
// clockwise), the value 0 at position VAnf; the marks are LLen long and end LAbs inside the edge.
struct TachoSkala {
  double VFak = 50;
  double VAnf = 135;
  double LLen = 110;
  double LAbs = 100;
};

struct TachoEinstellungen {
  TachoSkala skala;
  double maximum = 200;       // value 10
  double nadelAbstand = 720;  // value 11: the needle's distance from the edge
  double mitte = 50;          // value 12: the centre disc
  qint32 nadelFarbe = 0x0000FF;   // colour 5
  qint32 mittenFarbe = 0x808080;  // colour 6
  bool nurNadel = false;       // check 61
  bool markierungen = false;   // check 63: marks at the mean and the highest speed
};

// The live speedometer with the needle at `tempo`.
QImage tachoZeichnen(const Instrumentkasten& kasten, const TachoEinstellungen& einstellungen, double tempo,
                     double tempoMittel, double tempoMax);
// The dial as the scale editing shows it: the needle at half the maximum.
QImage tachoDarstellen(const Instrumentkasten& kasten, const TachoEinstellungen& einstellungen);

struct KompassEinstellungen {
  bool rose = true;        // check 65
  bool nurNadel = false;   // check 66
  bool genordet = false;   // check 67: the rose turns with the course, the needle stays up
  bool grad = false;       // option 26: degree numbers instead of letters
  double nadelAbstand = 180;  // value 20
  double mitte = 20;          // value 21
  qint32 nadelFarbe = 0x0000FF;  // colour 8
};

QImage kompassZeichnen(const Instrumentkasten& kasten, const KompassEinstellungen& einstellungen, double kurs);

struct SatellitenEinstellungen {
  bool volleLinien = false;  // check 71
  bool zusatz = false;       // check 72: a second text under each satellite
  bool signalAlsZusatz = false;  // option 30
  qint32 gitterFarbe = 0x808080;  // colour 10
  qint32 zusatzFarbe = 0xFFFFFF;  // colour 11
  QString keinSignal;             // written at the centre while no satellite is in view
};

// The sky view of the satellites in view of every system; north lies at the bottom, east at
// the left. A used satellite's disc has a ring; beyond kVieleSatelliten the discs are smaller.
inline constexpr int kVieleSatelliten = 16;
QImage satellitenZeichnen(const Instrumentkasten& kasten, const SatellitenEinstellungen& einstellungen,
                          const SatTabelle& satelliten);

// A caption the sky view writes over a satellite's disc, after every disc: its name in the
// disc's middle and, with check 72, the second text below the disc; places in twips of the box.
struct SatellitenBeschriftung {
  const Satellit* satellit;
  QString name;
  QRectF nameFeld;
  double namePunkte;  // the name's size against the box font, in points
  QString zusatz;  // empty when not written
  QRectF zusatzFeld;
};
// The captions in the order written. No caption stands over another: the used satellites get
// theirs first, then the others, each by the strength of its signal; a caption with no room left
// is not written (its disc still shows the satellite).
std::vector<SatellitenBeschriftung> satellitenBeschriftungen(const Instrumentkasten& kasten,
                                                             const SatellitenEinstellungen& einstellungen,
                                                             const SatTabelle& satelliten);
// The colour of the edge around a caption of the sky view written in `farbe`: black or white,
// whichever stands out more against it.
qint32 beschriftungsRand(qint32 farbe);
// The caption of a satellite's disc: its number, after its system's letter unless it is GPS.
QString satellitenName(const Satellit& satellit);
// The colour of a satellite by its signal-to-noise ratio.
qint32 satellitenFarbe(double signal);

// The HDOP rating: the [Text] number of its word and the bar colour.
struct Empfangsbewertung {
  int text;
  qint32 farbe;
};
Empfangsbewertung empfangsbewertung(double hdop);

// The top of the HDOP bar in twips from the box's top; `bisher` stays for an HDOP of 0.
double empfangsbalken(double hdop, double kastenHoehe, double bisher);

// The HDOP bar from the bottom up to `balken`, with the used satellites as strokes (`striche`)
// or as a number (`ziffer`).
QImage empfangZeichnen(const Instrumentkasten& kasten, double balken, qint32 farbe, int satsGenutzt,
                       bool ziffer, bool striche);

}  // namespace korvian
