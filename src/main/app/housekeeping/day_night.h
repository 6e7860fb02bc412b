#pragma once

#include <QDateTime>

#include <array>

namespace korvian {

class DisplayGamma;
class NoticeSink;
class TemplateEnvironment;
struct SettingsArrays;

// The windows the day and night step drives: the dimming window and the design menu.
class TagNachtFenster {
 public:
  virtual ~TagNachtFenster() = default;
  virtual void abdunklungEntladen() = 0;
  // The dimming timer `Dunkel` on; sofortDunkel runs its tick twice at once.
  virtual void dunkelStarten(bool sofortDunkel) = 0;
  virtual bool nachtDesignGeladen() const = 0;
  virtual void MOber_Click(int index) = 0;
};

// What one run reads of the program.
struct TagNachtLage {
  double breite = 0;  // latitude of the fix, degrees (0: no position)
  double laenge = 0;
  bool logWiedergabe = false;  // a log is played back
  int S = 0;                   // second counter of the housekeeping tick
  QDateTime jetzt;             // now, without the program's shift of the PC clock
  double zoneStunden = 0;      // `ZeitzoneStunden`
};

// Day and night brightness: sun times or the monthly table, the fade of the brightness divisor
// g between day (1) and night (2), the ramp through the gamma layer, the notices, the dimming
// window and the night design.
class TagNacht {
 public:
  // Night start (column 1) and day start (column 2) per month as day fractions; all 0 = sun times.
  using Schaltzeiten = std::array<std::array<double, 3>, 13>;

  TagNacht(SettingsArrays& settings, const Schaltzeiten& schaltzeiten,
           const TemplateEnvironment& vorlagen, NoticeSink& hinweise, DisplayGamma* gamma,
           TagNachtFenster& fenster)
      : settings_(settings),
        schaltzeiten_(schaltzeiten),
        vorlagen_(vorlagen),
        hinweise_(hinweise),
        gamma_(gamma),
        fenster_(fenster) {}

  // Step 7 of the housekeeping tick; runs only when due (see faellig).
  void schritt(const TagNachtLage& lage, double& GammaFaktor, double& GammaStand);
  bool faellig(const TagNachtLage& lage, double GammaFaktor) const;

 private:
  struct Grenzen {
    double tagBeginn = 0;   // D0, day fraction
    double nachtBeginn = 0;  // N0
    bool immerTag = false;
    bool immerNacht = false;
  };
  Grenzen grenzen(const TagNachtLage& lage) const;
  double automatisch(const Grenzen& grenzen, double jetzt, QString& rest);
  void anwenden(double g, double& GammaStand, const QString& rest);

  SettingsArrays& settings_;
  const Schaltzeiten& schaltzeiten_;
  const TemplateEnvironment& vorlagen_;
  NoticeSink& hinweise_;
  DisplayGamma* gamma_;
  TagNachtFenster& fenster_;
};

}  // namespace korvian
