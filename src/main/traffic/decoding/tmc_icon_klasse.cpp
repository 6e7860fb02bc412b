/*
 * Picks an icon class by searching the message text for keywords. Closures and dangers are tested
 * first because they need extra conditions, then the keyword table is read from top to bottom, and
 * a text without a match gets TMC_Info.
 */
#include "main/traffic/decoding/tmc_icon_klasse.h"

#include "main/traffic/messages/stichworte.h"

#include <array>

namespace korvian {

namespace {

struct Regel {
  const char* klasse;
  // TMC_Wetter fills all ten places, so an eleventh word needs a larger size here and in
  // enthaeltEines.
  std::array<const char*, 10> woerter;  // unused places are null
};

bool enthaeltEines(const QString& text, const std::array<const char*, 10>& woerter) {
  for (const char* wort : woerter) {
    if (wort != nullptr && text.contains(QString::fromUtf8(wort))) return true;
  }
  return false;
}

// Rules 3 to 10; rules 1 and 2 have conditions of their own.
constexpr Regel kStichwortRegeln[] = {
    {"TMC_Unfall", {"Unfall", "umgestürzt"}},
    {"TMC_Stau", {"Stau", "stockender", "dichter Verkehr"}},
    {"TMC_Baustelle", {"Baustelle", "baustelle", "erneuerung"}},
    {"TMC_Spur", {"Fahrbahn", "fahrbahn", "Fahrstreifen"}},
    {"TMC_Wetter", {"wasser", "Sturm", "schwemmung", "Hitze", "Kälte", "Gewitter", "Hagel", "Regen", "Sicht", "Wetter"}},
    {"TMC_Glaette", {"glätte", "Glatteis", "Eisbildung", "vereiste"}},
    {"TMC_Frost", {"schnee", "Schnee", "Eisbildung", "Frost", "Reif"}},
    {"TMC_Wind", {"Wind", "wind", "Sturm", "Frost", "Reif"}},
};

}  // namespace

QString tmcIconKlasse(const QString& text, const QString& urgency) {
  // A closed lane is not a closed road: "Fahrstreifen gesperrt" falls through to TMC_Spur.
  if (enthaeltEines(text, {"gesperrt", "blockiert"}) && !enthaeltEines(text, {"Fahrstreifen", "spur"})) {
    return QStringLiteral("TMC_Sperrung");
  }
  if ((urgency == QLatin1String("X") || enthaeltEines(text, {"Achtung", "Gefahr", "gefährlich", "gefahr"})) &&
      !text.contains(QLatin1String("Staugefahr"))) {
    return QStringLiteral("TMC_Gefahr");
  }
  // Order decides for shared words: "Sturm" gives TMC_Wetter, never TMC_Wind.
  for (const Regel& regel : kStichwortRegeln) {
    if (enthaeltEines(text, regel.woerter)) return QString::fromLatin1(regel.klasse);
  }
  return QStringLiteral("TMC_Info");
}

}  // namespace korvian
