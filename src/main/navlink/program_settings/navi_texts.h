#pragma once

#include "main/shell/languages/language_texts.h"

#include <QString>

namespace korvian {

// A number as the writers' captions and questions show it: with a leading blank when not
// negative.
QString mitBlank(int zahl);

// "Port / speed / word" of a navigation program's setting; empty parts are left out.
QString portStand(int port, const QString& tempo = {}, const QString& wort = {},
                  const QString& trenner = QStringLiteral(" / "));

// A port as programs write it: "COM7", "com7" or "7" give 7; 0 when no number follows.
int comNummer(const QString& text);
QString comText(int port);

// [Messages] 58 (TMC on) or 59 (off).
QString tmcWort(const LanguageTexts& texte, bool an);

// The question whether to change a program's port: [Messages] 70 with the current state, then
// [Messages] 71 (through the splitter or virtual port) or 72 with the target state and ".",
// then [Messages] 73.
QString portFrage(const LanguageTexts& texte, const QString& aktuell, bool splitterFall, const QString& ziel);

}  // namespace korvian
