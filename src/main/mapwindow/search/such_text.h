#pragma once

#include <QString>

namespace korvian {

// A typed street text split into the street and a trailing house number.
struct StrasseUndNummer {
  QString strasse;
  QString nummer;  // empty when none was split off
};

// "Hauptstrasse 12" gives "Hauptstrasse" and "12": the text is longer than 5 characters, its
// last blank lies within the last 6 characters and what follows has a value above 0 ("3a" counts
// as 3, "0" is kept in the street).
StrasseUndNummer teileHausnummerAb(const QString& text);

// The keys "[" and ";" of a German keyboard layout typed on another one: ü, ö. The key of ä
// ("'") stays as typed, since names are written with it; the comparisons below let it find ä.
QString ersetzeTastenUmlaute(QString text);

// Whether a name begins with the typed text: case is ignored, the forms of the apostrophe
// (' ’ ´ ` ʼ) stand for each other, and a typed "'" also stands for ä.
bool beginntMitGetipptem(const QString& name, const QString& getippt);

// The Like pattern (without the closing "*") of the names that begin with the typed text, by the
// same rule.
QString getipptMuster(const QString& getippt);

// Beginnings of "Sch" (up to 3 characters) and of "Bad " (up to 4), without regard to case: too
// many places begin with them, so the city search waits for more input.
bool wartetAufMehrText(const QString& text);

// The delay of a search after typing: 250 ms more while the on-screen keyboard is shown, 200 ms
// more per performance class.
int suchVerzoegerungMs(bool tastaturSichtbar, int leistungsKlasse);

// The delay after a key of the on-screen keyboard: shorter with every typed character, but
// never below 50 ms.
int tastaturVerzoegerungMs(int startMs, int proZeichenMs, qsizetype textLaenge);
inline constexpr int kKuerzesteSuchVerzoegerungMs = 50;

// A text edited by a key of the on-screen keyboard: 99 backspace, 98 clear, 1..97 that
// character, 0 or less the key's character `zeichen`; other codes change nothing.
QString tastenEingabe(QString text, int taste, const QString& zeichen);

// The shown text of a street or place name "|name|English|import language": the import-language
// name in German when it has one, else the name, with the English one in parentheses behind (or
// alone when the other is empty). A plain name stays as it is, but for its apostrophes.
QString strassenName(const QString& name, bool deutsch);

// The letter that follows the typed text in an entry that begins with it (without regard to case),
// or nothing when the entry is not longer or does not begin with it.
QString naechsterBuchstabe(const QString& eintrag, const QString& getippt);

}  // namespace korvian
