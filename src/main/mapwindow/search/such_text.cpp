/*
 * Holds the text rules of the search: taking typed text apart, matching it with names, building
 * Like patterns, showing stored names and timing the search. The functions keep no state, so they
 * can be called in any order. beginntMitGetipptem applies the matching rule to strings in memory
 * and getipptMuster expresses it for the database; both read kApostrophe, and a change to the rule
 * for ä has to be made in both.
 */
#include "main/mapwindow/search/such_text.h"

#include "common/vb/vb_val.h"
#include "main/mapwindow/vector_drawing/strassen_apostroph.h"
#include "platform/dao/functions/jet_functions.h"

#include <QStringList>

#include <algorithm>

namespace korvian {

namespace {

constexpr qsizetype kKuerzesterTeilbarerText = 6;
constexpr qsizetype kNummerBereich = 6;

constexpr char16_t kTastenApostroph = u'\'';
constexpr char16_t kApostrophe[] = {u'\'', u'\u2019', u'\u00B4', u'`', u'\u02BC'};
constexpr char16_t kKleinesAe = u'\u00E4';

bool istApostroph(QChar c) { return std::find(std::begin(kApostrophe), std::end(kApostrophe), c.unicode()) != std::end(kApostrophe); }

// The rule is one-sided: a typed "'" finds ä, but a typed ä does not find an apostrophe.
bool gleichesZeichen(QChar imNamen, QChar getippt) {
  if (istApostroph(getippt)) {
    return istApostroph(imNamen) || (getippt == kTastenApostroph && imNamen.toCaseFolded() == kKleinesAe);
  }
  return imNamen.toCaseFolded() == getippt.toCaseFolded();
}

bool istAnfangVon(const QString& text, QLatin1StringView wort) {
  return text.size() <= wort.size() && wort.startsWith(text, Qt::CaseInsensitive);
}

}  // namespace

StrasseUndNummer teileHausnummerAb(const QString& text) {
  if (text.size() < kKuerzesterTeilbarerText) return {text, {}};
  const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
  // This also catches text without a blank: lastIndexOf gives -1, and with at least 6 characters
  // the right side is 0 or more. "Am Weg 12345" has its blank at 6 and 12 - 6 = 6, so it is split;
  // one more digit makes the bound 7 and it stays whole.
  if (blank < text.size() - kNummerBereich) return {text, {}};
  const QString nummer = text.mid(blank + 1);
  if (Val(nummer) <= 0) return {text, {}};
  return {text.left(blank), nummer};
}

QString ersetzeTastenUmlaute(QString text) {
  text.replace(QLatin1Char('['), QChar(0xFC));
  text.replace(QLatin1Char(';'), QChar(0xF6));
  return text;
}

bool beginntMitGetipptem(const QString& name, const QString& getippt) {
  if (name.size() < getippt.size()) return false;
  for (qsizetype i = 0; i < getippt.size(); ++i) {
    if (!gleichesZeichen(name[i], getippt[i])) return false;
  }
  return true;
}

QString getipptMuster(const QString& getippt) {
  QString muster;
  for (const QChar c : getippt) {
    if (!istApostroph(c)) {
      // Escaping each character makes a typed wildcard literal: "*" becomes "[*]".
      muster += dao::JetLikeLiteral(QString(c));
      continue;
    }
    muster += u'[';
    for (const char16_t apostroph : kApostrophe) muster += QChar(apostroph);
    if (c == kTastenApostroph) muster += QChar(kKleinesAe);
    muster += u']';
  }
  return muster;
}

bool wartetAufMehrText(const QString& text) {
  return !text.isEmpty() && (istAnfangVon(text, QLatin1StringView("Sch")) || istAnfangVon(text, QLatin1StringView("Bad ")));
}

int suchVerzoegerungMs(bool tastaturSichtbar, int leistungsKlasse) {
  return (tastaturSichtbar ? 250 : 0) + 200 * leistungsKlasse + 250;
}

int tastaturVerzoegerungMs(int startMs, int proZeichenMs, qsizetype textLaenge) {
  // Long text drives the difference below zero, 1400 - 70 * 40 = -1400 for example, and the lower
  // bound catches that.
  return std::max<qint64>(kKuerzesteSuchVerzoegerungMs, startMs - proZeichenMs * textLaenge);
}

QString strassenName(const QString& name, bool deutsch) {
  if (!name.startsWith(QLatin1Char('|'))) return mitApostroph(name);
  // The leading "|" makes part 0 empty, so the name is part 1, the English name part 2 and the
  // import-language name part 3. Missing parts read as empty.
  const QStringList teile = mitApostroph(name).split(QLatin1Char('|'));
  const auto teil = [&teile](int n) { return n < teile.size() ? teile[n] : QString(); };
  QString text = deutsch && !teil(3).isEmpty() ? teil(3) : teil(1);
  if (teil(2).isEmpty()) return text;
  return text.isEmpty() ? teil(2) : text + QStringLiteral(" (") + teil(2) + QLatin1Char(')');
}

QString naechsterBuchstabe(const QString& eintrag, const QString& getippt) {
  if (eintrag.size() <= getippt.size() || !beginntMitGetipptem(eintrag, getippt)) return {};
  // Matching goes character by character, so the typed length is also the position of the next
  // letter.
  return eintrag.mid(getippt.size(), 1);
}

QString tastenEingabe(QString text, int taste, const QString& zeichen) {
  // 98 and 99 are also the codes of "b" and "c". The commands win, so those letters have to arrive
  // in `zeichen` with a code of 0 or less.
  constexpr int kRueck = 99, kLeeren = 98, kLetztesZeichen = 97;
  if (taste == kRueck) {
    text.chop(1);
  } else if (taste == kLeeren) {
    text.clear();
  } else if (taste >= 1 && taste <= kLetztesZeichen) {
    text += QChar(taste);
  } else if (taste <= 0) {
    text += zeichen;
  }
  return text;
}

}  // namespace korvian
