/*
 * Resolves a font name to a family for Qt to draw with. The trimmed name first goes through a
 * fixed table of Windows names; the result is then looked up among the installed families, with
 * the generic sans family and finally the system's general font as fallbacks. Without a GUI
 * application the lookup is skipped and the name is returned after the table step alone.
 */
#include "common/drawing/font_substitution.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <array>

namespace korvian {
namespace {

struct Substitute {
  const char* windowsName;
  const char* family;
};

constexpr std::array<Substitute, 22> kSubstitutes = {{
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"MS Shell Dlg 2", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Segoe UI", "Liberation Sans"},
    {"Calibri", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Trebuchet MS", "DejaVu Sans"},
    {"Lucida Sans Unicode", "DejaVu Sans"},
    {"Arial Black", "DejaVu Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Georgia", "DejaVu Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Consolas", "DejaVu Sans Mono"},
    {"Lucida Console", "DejaVu Sans Mono"},
}};

constexpr const char* kGenericSans = "DejaVu Sans";

// Compares without regard to case but returns the spelling the database uses; an empty result
// means the family is not installed.
QString installedSpelling(const QStringList& installed, const QString& family) {
  for (const QString& candidate : installed) {
    if (candidate.compare(family, Qt::CaseInsensitive) == 0) {
      return candidate;
    }
  }
  return {};
}

}  // namespace

QString installedFamilyFor(const QString& fontName) {
  QString wanted = fontName.trimmed();
  for (const Substitute& substitute : kSubstitutes) {
    // Whole names are compared, so "Arial Narrow" is not caught by the entry for "Arial".
    if (wanted.compare(QLatin1String(substitute.windowsName), Qt::CaseInsensitive) == 0) {
      wanted = QString::fromLatin1(substitute.family);
      break;
    }
  }
  // The font database exists only with a GUI application; without one Qt resolves the name.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    return wanted.isEmpty() ? QString::fromLatin1(kGenericSans) : wanted;
  }
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : {wanted, QString::fromLatin1(kGenericSans)}) {
    const QString spelling = installedSpelling(installed, family);
    if (!spelling.isEmpty()) {
      return spelling;
    }
  }
  // Reached only when neither the wanted family nor the generic one is installed.
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

}  // namespace korvian
