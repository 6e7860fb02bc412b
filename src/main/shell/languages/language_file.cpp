/*
 * Reads language files and answers what the program needs to know about them: whether one is
 * recent enough, which texts it holds, which key belongs to a menu item and which languages a
 * folder offers. Nothing is kept between calls, so each call reads its file or folder again.
 * Loading does not look at the version; a caller that wants to turn down old files has to ask
 * languageFileIsCurrent itself.
 */
#include "main/shell/languages/language_file.h"

#include "common/files/ini_file.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_val.h"
#include "main/shell/languages/text_templates.h"

#include <QDir>

#include <array>
#include <cmath>

namespace korvian {
namespace {

const QString kGeneral = QStringLiteral("General");

// MBilder is the one array whose captions do not start at item 0: its item 35 has key 110 and item
// 39 key 114.
constexpr auto kMenuKeyRanges = std::to_array<MenuKeyRange>({
    {MenuArray::Menu, 0, 0, 20, "Zuviele Sprachbezeichner 0-20!!"},
    {MenuArray::MGPS, 0, 20, 10, "Zuviele Sprachbezeichner Untermenü 20-30!!"},
    {MenuArray::MPOI, 0, 30, 10, "Zuviele Sprachbezeichner Untermenü 30-40!!"},
    {MenuArray::MKarte, 0, 40, 10, "Zuviele Sprachbezeichner Untermenü 40-50!!"},
    {MenuArray::MLog, 0, 50, 20, "Zuviele Sprachbezeichner Untermenü 50-70!!"},
    {MenuArray::MOber, 0, 70, 30, "Zuviele Sprachbezeichner Untermenü 70-100!!"},
    {MenuArray::MBilder, 35, 110, 20, "Zuviele Sprachbezeichner Untermenü 110-130!!"},
    {MenuArray::MEinst, 0, 130, 20, "Zuviele Sprachbezeichner 130-150!!"},
    {MenuArray::MExtra, 0, 160, 20, "Zuviele Sprachbezeichner 160-180!!"},
    {MenuArray::Minfo, 0, 180, 10, "Zuviele Sprachbezeichner 180-190!!"},
    {MenuArray::MTMaus, 0, 190, 10, "Zuviele Sprachbezeichner 190-200!!"},
});

// Reads a numbered section into one column of the table.
void loadColumn(const QString& path, const QString& section, LanguageTexts& texts, int column) {
  // Every row is assigned, so no text of a language loaded before remains. Keys beyond the last
  // row are ignored.
  for (int row = 0; row < kLanguageTextRows; ++row) {
    texts.SprachTexte[row][column] =
        SystemAPI::Zeilenumbrueche(SystemAPI::INILesen(path, section, QString::number(row)));
  }
}

}  // namespace

double languageFileVersion(const QString& path) {
  try {
    return Val(
        SystemAPI::INILesen(path, kGeneral, QStringLiteral("Version"), QStringLiteral("2.45")));
  } catch (const VbError&) {
    // A version too large for a number counts as very old instead of ending the load with an
    // error.
    return 0;
  }
}

bool languageFileIsCurrent(double fileVersion, const ProgramVersion& program) {
  // Compared in hundredths, so 2.77 is not above a limit of 2.77 through rounding noise.
  const long long limit = program.major * 100LL + program.minor * 10LL + program.revision - 5;
  // For 2.7.12 the limit is 200 + 70 + 12 - 5 = 277. A file version of 2.77 gives 2770000, which
  // is not above 2770000; 2.771 gives 2771000 and passes.
  return std::round(fileVersion * 1e6) > limit * 1e4;
}

QString oldLanguageFileTitle() { return QStringLiteral("Language old"); }

QString oldLanguageFileQuestion(const QString& programName) {
  return QStringLiteral("Your language-file is very old. Please re-install ") + programName +
         QStringLiteral(".\r\nWill you resume?");
}

void loadLanguageTexts(const QString& path, LanguageTexts& texts) {
  // Lower case, because the name is compared with lower-case words such as "german" and with the
  // file names of the menu.
  texts.SprachName =
      SystemAPI::INILesen(path, kGeneral, QStringLiteral("Language"), QStringLiteral("german"))
          .toLower();
  loadColumn(path, QStringLiteral("Text"), texts, kTextColumn);
  loadColumn(path, QStringLiteral("Messages"), texts, kMessageColumn);
  loadColumn(path, QStringLiteral("Speak_Messages_1"), texts, kSpokenColumn);
  // The bound is the last index, not a count.
  for (int i = 0; i <= kButtonTexteUpperBound; ++i) {
    texts.ButtonTexte[i] = SystemAPI::Zeilenumbrueche(
        SystemAPI::INILesen(path, QStringLiteral("Buttons"), QString::number(i)));
  }
}

std::span<const MenuKeyRange> menuKeyRanges() { return kMenuKeyRanges; }

QList<LanguageMenuEntry> languageMenuEntries(const QString& languageFolder,
                                             const QString& sprachName) {
  QList<LanguageMenuEntry> entries;
  // A missing folder gives an empty list and so no entries.
  const QStringList names =
      QDir(languageFolder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : names) {
    const QString lower = name.toLower();
    // Searching for the name inside the file name also catches the backup "oldstandard.lng".
    if (!lower.endsWith(QLatin1String(".lng")) || lower.contains(QLatin1String("standard.lng"))) {
      continue;
    }
    const QString language = lower.chopped(4);
    QString caption = language;
    // A file called just ".lng" leaves no name, and there would be no first letter to change.
    if (!caption.isEmpty()) caption[0] = caption[0].toUpper();
    entries.append({caption, language == sprachName});
  }
  return entries;
}

}  // namespace korvian
