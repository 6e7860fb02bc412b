#pragma once

#include <QString>

#include <optional>

namespace korvian {

// Value settings the program takes from the system or the receiver unless the user gives one
// (the time zone, the GeoID). Not given, they are stored as "X", their default; the settings
// dialog shows them as an empty box with a hint instead.

// [Text] 60: the hint in such an empty box.
inline constexpr int kTextAutomatic = 60;

// The value setting is left to the program unless it holds a number.
bool isAutomaticValue(int number);

// The number such a value gives, in either decimal form; nullopt for a text that is none ("X").
std::optional<double> givenNumber(const QString& stored);

// The text a value box shows for the stored text: empty for a value left to the program.
QString shownValueText(int number, const QString& stored);

// The text stored for what a value box holds: "X" for an empty box of a value left to the
// program.
QString storedValueText(int number, const QString& shown);

}  // namespace korvian
