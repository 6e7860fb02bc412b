#pragma once

#include "main/shell/languages/language_texts.h"
#include "main/shell/settings/settings_arrays.h"

#include <QString>

namespace korvian {

// The numbered settings and language texts as the connection reads and writes them. Numbers
// outside the allocated arrays read empty or off and are not written.
class GpsEinstellungen {
 public:
  GpsEinstellungen(SettingsArrays& settings, const LanguageTexts& texte)
      : settings_(settings), texte_(texte) {}

  QString wert(int nummer) const { return zeile(1, nummer); }
  void setzeWert(int nummer, const QString& text) { setzeZeile(1, nummer, text); }
  // Row 0: the run-time slot of a value.
  QString laufzeitWert(int nummer) const { return zeile(0, nummer); }
  void setzeLaufzeitWert(int nummer, const QString& text) { setzeZeile(0, nummer, text); }

  bool check(int nummer) const { return isSet(settings_.EinstCheck, nummer); }
  void setzeCheck(int nummer, bool an) {
    if (nummer >= 0 && nummer < settings_.EinstCheck.size()) settings_.EinstCheck[nummer] = an;
  }
  bool option(int nummer) const { return isSet(settings_.EinstOptions, nummer); }

  // Text (row, column) of the language file.
  QString text(int zeile, int spalte) const { return texte_.text(zeile, spalte); }
  bool deutsch() const { return texte_.german(); }

 private:
  QString zeile(int reihe, int nummer) const {
    const QStringList& liste = settings_.EinstWerte[static_cast<size_t>(reihe)];
    return nummer >= 0 && nummer < liste.size() ? liste[nummer] : QString();
  }
  void setzeZeile(int reihe, int nummer, const QString& text) {
    QStringList& liste = settings_.EinstWerte[static_cast<size_t>(reihe)];
    if (nummer >= 0 && nummer < liste.size()) liste[nummer] = text;
  }

  SettingsArrays& settings_;
  const LanguageTexts& texte_;
};

}  // namespace korvian
