#pragma once

#include <QString>
#include <QStringList>

namespace korvian {

// A user's command text taken apart into the program and its arguments.
struct CommandText {
  QString program;
  QStringList arguments;

  bool isEmpty() const { return program.isEmpty(); }
};

// Splits a command text as the user typed it, never through a shell:
// - a text naming an existing file or folder, or an http(s) address, is the program whole;
// - otherwise blanks separate the words and double quotes group them (a tripled quote
//   is one literal quote), as QProcess::splitCommand does.
// Leading and trailing blanks are dropped; a blank text gives an empty program.
CommandText splitCommandText(const QString& text);

}  // namespace korvian
