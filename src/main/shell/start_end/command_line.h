#pragma once

#include <QString>
#include <QStringList>

namespace korvian {

// The program's command line as its switches are tested: every switch is a substring of the
// arguments joined by spaces, matched without regard to letter case, except "/New".
class CommandLine {
 public:
  CommandLine() = default;
  explicit CommandLine(const QStringList& arguments) : text_(arguments.join(u' ')) {}

  const QString& text() const { return text_; }
  // Whether the lower-cased command line contains the switch in lower case.
  bool has(const QString& switchText) const {
    return text_.toLower().contains(switchText.toLower());
  }
  // "/New" counts only as written.
  bool hasNew() const { return text_.contains(QLatin1String("/New")); }
  // Whether any switch may be present (the command line holds a "/").
  bool hasSwitches() const { return text_.contains(u'/'); }

 private:
  QString text_;
};

}  // namespace korvian
