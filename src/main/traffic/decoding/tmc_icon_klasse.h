#pragma once

#include <QString>

namespace korvian {

// The icon class of a traffic message ("TMC_Sperrung", "TMC_Gefahr", "TMC_Unfall", "TMC_Stau",
// "TMC_Baustelle", "TMC_Spur", "TMC_Wetter", "TMC_Glaette", "TMC_Frost", "TMC_Wind",
// "TMC_Info") by case-sensitive keywords of its text; the first rule that holds wins.
QString tmcIconKlasse(const QString& text, const QString& urgency);

}  // namespace korvian
