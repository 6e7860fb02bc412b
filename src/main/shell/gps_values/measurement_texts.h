#pragma once

#include <QString>

namespace korvian {

// Settings of the acceleration and gradient measurements.
struct MessEinstellungen {
  bool automatisch = true;     // check 230
  bool nachVorgabe = false;    // check 231
  bool steigungen = true;      // check 232
  bool meilen = false;         // check 204
  int zeitfaktor = 2;          // 1, 2 or 4: fast, normal or slow vehicle (options 215-217)
  double vorgabeStart = 0;     // value 226, km/h
  double vorgabeEnde = 100;    // value 227, km/h
  double vorgabeZeit = 10;     // value 228, seconds
  double mindestSteigung = 7;  // value 229, percent
};

// The texts of finished measurements, filled from the language file's templates.
class MessTexte {
 public:
  virtual ~MessTexte() = default;
  // An acceleration from `von` to `bis` in `sekunden` ("0.0").
  virtual QString beschleunigung(const QString& von, const QString& bis,
                                 const QString& sekunden) const = 0;
  virtual QString steigung(int prozent, int meter) const = 0;
  virtual QString gefaelle(int prozent, int meter) const = 0;
  // The phrase announcing a new record.
  virtual QString neuerRekord() const = 0;
};

// The last finished measurement, shared by the profile box and the notice path.
struct MessErgebnis {
  QString MessText;
  qint64 MessZeit = 0;  // tick count when MessText was set
  QString MessHinweis;  // the GPS loop turns it into a notice and clears it

  void setzen(const QString& text, qint64 tick) {
    MessText = text;
    MessZeit = tick;
    MessHinweis = text;
  }
};

}  // namespace korvian
