#include "main/traffic/window/titel_umbruch.h"

#include "common/vb/vb_rounding.h"

#include <algorithm>

namespace korvian {
namespace {

// InStr: the 1-based position of `what` from the 1-based `start` on, 0 when missing.
int inStr(int start, const QString& text, const QString& what) {
  const qsizetype found = text.indexOf(what, std::max(start, 1) - 1);
  return found < 0 ? 0 : static_cast<int>(found) + 1;
}

// Breaks after the first ", " from `start` on, dropping the space.
void nachKommaUmbrechen(QString& text, int start) {
  const int pos = inStr(start, text, QStringLiteral(", "));
  if (pos > 1) text = text.left(pos) + kZeilenumbruch + text.mid(pos + 1);
}

}  // namespace

QString TitelUmbrechen(const QString& titel) {
  QString text = titel;
  const qsizetype laenge = titel.size();
  if (laenge > 80) nachKommaUmbrechen(text, CInt(text.size() / 2.5));
  if (laenge > 220) {
    const QString wort = QStringLiteral("zwischen");
    const int pos = inStr(1, text, wort);
    if (pos > 1) {
      const int ende = pos + static_cast<int>(wort.size());  // the word and one character
      text = text.left(ende) + kZeilenumbruch + text.mid(ende);
    }
  }
  if (laenge > 250) nachKommaUmbrechen(text, CInt(text.size() / 5.0));
  if (laenge > 300) {
    const int pos = inStr(1, text, QStringLiteral(" - "));
    if (pos > 1) text = text.left(pos - 1) + kZeilenumbruch + text.mid(pos + 2);
  }
  if (laenge > 350) {
    const int pos = inStr(1, text, QStringLiteral(" in "));
    if (pos > 1) text = text.left(pos - 1) + kZeilenumbruch + text.mid(pos);
  }
  return text;
}

}  // namespace korvian
