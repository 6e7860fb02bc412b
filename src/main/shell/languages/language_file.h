#pragma once

#include "main/shell/languages/language_texts.h"
#include "main/shell/settings/program_version.h"

#include <QList>
#include <QString>

#include <span>

namespace korvian {

// The active language file below the program folder, and the folder of all language files.
inline const QString kLanguageFolder = QStringLiteral("Data\\Language");
inline const QString kActiveLanguageFile = QStringLiteral("Standard.lng");
inline const QString kPreviousLanguageFile = QStringLiteral("OldStandard.lng");

// [General] Version of a language file as a number ("2.45" when missing).
double languageFileVersion(const QString& path);

// A language file serves a program only when its version is greater than
// major + minor / 10 + (revision - 5) / 100 of the program (2.77 for version 2.7.12).
bool languageFileIsCurrent(double fileVersion, const ProgramVersion& program);

// Title and question of the warning about an old language file.
QString oldLanguageFileTitle();
QString oldLanguageFileQuestion(const QString& programName);

// Reads SprachName, the columns [Text], [Messages] and [Speak_Messages_1] ("µ" becomes a line
// break) and the button captions; a missing key gives an empty text.
void loadLanguageTexts(const QString& path, LanguageTexts& texts);

// The menu control arrays whose captions the language file replaces.
enum class MenuArray {
  Menu,
  MGPS,
  MPOI,
  MKarte,
  MLog,
  MOber,
  MBilder,
  MEinst,
  MExtra,
  Minfo,
  MTMaus
};

// Item i (from firstIndex on) of a menu array takes the caption with key
// baseKey + (i - firstIndex); beyond limit the keys run into the next range.
struct MenuKeyRange {
  MenuArray array;
  int firstIndex;
  int baseKey;
  int limit;
  const char* warning;

  int key(int index) const { return baseKey + index - firstIndex; }
  bool exceeded(int index) const { return index - firstIndex > limit; }
};

std::span<const MenuKeyRange> menuKeyRanges();

// One item of the language menu.
struct LanguageMenuEntry {
  QString caption;
  bool ticked = false;
  bool operator==(const LanguageMenuEntry&) const = default;
};

// The language files of a folder ("*.lng" in any letter case, without the active copy and its
// backup), by name: caption = the lower-case name without ".lng" with its first letter
// upper-cased, ticked when the lower-case name equals sprachName.
QList<LanguageMenuEntry> languageMenuEntries(const QString& languageFolder,
                                             const QString& sprachName);

}  // namespace korvian
