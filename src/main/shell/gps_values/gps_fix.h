#pragma once

#include "main/shell/gps_values/short_text.h"

#include <array>

namespace korvian {

// Miles per kilometre, for the miles setting of speeds and distances.
inline constexpr double kKmInMeilen = 0.6213712;

// The current position (`GPSFix`), written only by the NMEA evaluation and read everywhere.
struct GpsFix {
  double Laenge = 0;          // longitude, degrees, east positive
  double Breite = 0;          // latitude, degrees, north positive
  int Geschwindigkeit = 0;    // smoothed speed, km/h (mph with the miles setting)
  float Richtung = 0;         // course over ground, degrees
  int Hoehe = 0;              // smoothed altitude, m
  double Zeit = 0;            // time of day of the last evaluated sentence, in days (0..1)
  double Tageskm = 0;         // distance of the day, km or miles
  double Gesamtkm = 0;        // total distance, km or miles

  // Above this speed the receiver's course is taken; below it the vehicle has none.
  static constexpr int kKursAbGeschwindigkeit = 3;
  bool kursGueltig() const { return Geschwindigkeit > kKursAbGeschwindigkeit; }
};

// Which satellite systems are received: those that sent data lately.
struct Satellitensysteme {
  bool SystemGPS = false;
  bool SystemGLONASS = false;
  bool SystemGalileo = false;
  bool SystemBeiDou = false;
};

// Texts of the last position sentence: latitude "ddmm.mmmm", longitude "dddmm.mmmm" and the
// hemisphere letters, as received.
struct Koordinatentexte {
  ShortText<16> BreiteText;
  ShortText<16> LaengeText;
  ShortText<4> NordSued;
  ShortText<4> OstWest;
};

// What the evaluation keeps between sentences.
struct GpsAuswertungsZustand {
  int FixQualitaet = 0;
  double HDOP = 0;
  ShortText<4> SatsGenutzt{QByteArrayView("0")};
  int SatsSichtbar = 0;
  int SatsAnzeige = 0;
  double HoeheRoh = 0;
  ShortText<4> HoeheEinheit;
  ShortText<4> GeoidEinheit;
  double GeoidAbstand = 0;
  Koordinatentexte aktuell;
  Koordinatentexte vorige;    // `VorigeBreiteText` ... of the previous position sentence
  bool PositionDa = false;
  ShortText<16> FixZeitText;
  int ZeitGleichZaehler = 0;
  bool FixStartZeitOffen = false;  // "XX": playback just started, taken from the next time
  double FixStartZeit = 0;         // days; moves back a day when midnight passes
  double ZeitBisFix = -1;          // days; -1 while waiting for a fix
  int AusfallZaehler = 0;
  double VTGGeschwindigkeit = 0;
  double RohGeschwindigkeit = 0;
  bool VTGEmpfangen = false;
  bool GSVEmpfangen = false;
  bool GGAGesehen = false;
  bool GeschwindigkeitNeu = false;
  bool Positionssatz = false;
  ShortText<8> DGPSAlter{QByteArrayView("1")};
  ShortText<8> DGPSStation;
};

}  // namespace korvian
