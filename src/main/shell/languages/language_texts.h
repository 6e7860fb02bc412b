#pragma once

#include <QString>

#include <array>

namespace korvian {

// Rows of the language table (0..200).
inline constexpr int kLanguageTextRows = 201;
// Highest index of the button captions.
inline constexpr int kButtonTexteUpperBound = 40;

// Columns of SprachTexte.
enum LanguageColumn : int {
  kMenuCaptionColumn = 0,  // [Menu_Caption], by menu key
  kTextColumn = 1,         // [Text]
  kMessageColumn = 2,      // [Messages]
  kSpokenColumn = 3,       // [Speak_Messages_1]
};

// The user texts of the language file. Text (i, k) of the program is SprachTexte[i][k].
struct LanguageTexts {
  std::array<std::array<QString, 4>, kLanguageTextRows> SprachTexte;
  // Common button captions from [Buttons].
  std::array<QString, kButtonTexteUpperBound + 1> ButtonTexte;
  // [General] Language in lower case; German texts of the code are chosen for "german".
  QString SprachName = QStringLiteral("german");

  // Text (row, column); empty outside the table.
  QString text(int row, int column) const {
    if (row < 0 || row >= kLanguageTextRows || column < 0 || column > kSpokenColumn) return {};
    return SprachTexte[row][column];
  }
  bool german() const { return SprachName == QLatin1String("german"); }
};

}  // namespace korvian
