#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace korvian {

struct LanguageTexts;
struct SettingsArrays;
class WindowPrompts;

// The destination buttons "Home" (`CButton` 9) and "Favorit" (`CButton` 16) of the hosted
// navigator: each keeps latitude, longitude (degrees as text) and name in three value settings.
enum class ZielKnopf { Home, Favorit };

struct GespeichertesZiel {
  QString name;
  QString breite;
  QString laenge;
};

class NaviZielKnoepfe {
 public:
  struct Position {
    double breite = 0;
    double laenge = 0;
  };

  NaviZielKnoepfe(SettingsArrays& einstellungen, const LanguageTexts& texte, WindowPrompts& fragen,
                  std::function<Position()> gpsPosition);

  // A click: the stored destination, or, when none is stored, the question ([Messages] 128)
  // whether to store the current position under the button's name (then none).
  std::optional<GespeichertesZiel> klick(ZielKnopf knopf);
  // The right mouse button: forgets the stored destination.
  void loeschen(ZielKnopf knopf);
  // Whether a destination is stored: unset only while both coordinates are "0" (or empty), as
  // 20 S 20 E, whose sum is 0, is a real place.
  bool gesetzt(ZielKnopf knopf) const;

 private:
  SettingsArrays& einstellungen_;
  const LanguageTexts& texte_;
  WindowPrompts& fragen_;
  std::function<Position()> gpsPosition_;
};

}  // namespace korvian
