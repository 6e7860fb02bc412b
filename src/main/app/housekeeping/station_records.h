#pragma once

#include <QByteArray>

namespace korvian {

class Clock;
class NoticeSink;
struct LanguageTexts;
struct SettingsArrays;
struct VerkehrsZustand;

// The emulated receiver records for the splitter (step 4 of the housekeeping tick): station
// identification for a navigation program that reads traffic data from the virtual port, and
// the stored RDS groups of the current station (or fixed groups while none are stored).
class SenderSaetze {
 public:
  SenderSaetze(const SettingsArrays& settings, VerkehrsZustand& verkehr, const LanguageTexts& texte,
               NoticeSink& hinweise, const Clock& uhr)
      : settings_(settings), verkehr_(verkehr), texte_(texte), hinweise_(hinweise), uhr_(uhr) {}

  // sekunde: the clock's second of the tick. ausgabe: the splitter port is open or a log is
  // played back.
  void schritt(int S, int sekunde, int naviTyp, bool ausgabe, QByteArray& TMCEmulPuffer);

  // Repeats of the station identification; the keyboard handler sets 2, the GPS loop 1.
  int wiederholungen = 0;
  // The navigation-program kind last announced (0 none).
  int angekuendigterTyp = 0;

  // The fixed records (without the current station's frequency in R3).
  static const QByteArray kR1, kR2, kG2, kG3, kG4, kG5;
  QByteArray R3() const;

 private:
  bool identifikationFaellig(int sekunde);

  const SettingsArrays& settings_;
  VerkehrsZustand& verkehr_;
  const LanguageTexts& texte_;
  NoticeSink& hinweise_;
  const Clock& uhr_;
  int vorigeSekunde_ = -1;  // the previous tick's second
};

}  // namespace korvian
