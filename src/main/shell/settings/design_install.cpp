/*
 * Copies a design's files into the program folder, reading each source completely before its
 * target is written. The touch menu is merged rather than copied: the design's text loses its user
 * sections and gains those of the current file. Failed copies of menu and wizard files do not stop
 * the rest or change the result, which reports the touch menu alone.
 */
#include "main/shell/settings/design_install.h"

#include "common/files/atomic_file.h"

#include <QDir>
#include <QFile>

namespace korvian {
namespace {

const char* const kUserSections[] = {"T_Extra1", "T_Extra2", "T_Extra3"};

QByteArray readFile(const QString& path, bool* ok) {
  QFile file(path);
  *ok = file.open(QIODevice::ReadOnly);
  return *ok ? file.readAll() : QByteArray();
}

bool installCopy(const QString& source, const QString& target) {
  bool ok = false;
  const QByteArray bytes = readFile(source, &ok);
  // The && order matters: an unreadable source ends here before a folder is made or the target is
  // touched.
  return ok && QDir().mkpath(QFileInfo(target).path()) && writeFileAtomically(target, bytes);
}

bool isUserSection(const QByteArray& header) {
  // The caller passes only text that starts with "[" and ends with "]", so both cuts remove a
  // bracket; "[ t_extra1 ]" matches too.
  const QByteArray name = header.trimmed().mid(1).chopped(1).trimmed();
  for (const char* section : kUserSections) {
    if (name.compare(section, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// The lines of an INI text split into: everything but the user's sections, and those sections.
std::pair<QByteArray, QByteArray> splitUserSections(const QByteArray& text) {
  QByteArray rest;
  QByteArray user;
  bool inUser = false;
  for (const QByteArray& line : text.split('\n')) {
    const QByteArray trimmed = line.trimmed();
    // Only a header switches the destination, so comments and blank lines go with the section
    // above them, and text before the first header goes to rest.
    if (trimmed.startsWith('[') && trimmed.endsWith(']')) inUser = isUserSection(trimmed);
    (inUser ? user : rest).append(line).append('\n');
  }
  // The loop ends each piece with a line break, one more than the text had: "a\nb" without user
  // sections has become "a\nb\n".
  rest.chop(1);
  return {rest, user};
}

bool installTouchMenu(const QString& designMenu, const QString& programFolder) {
  const QString current = programFolder + QStringLiteral("/Touchmenu.ini");
  const QString previous = programFolder + QStringLiteral("/Touchmenu.old");
  bool ok = false;
  const QByteArray design = readFile(designMenu, &ok);
  if (!ok) return false;
  bool hadUserFile = false;
  const QByteArray user = readFile(current, &hadUserFile);
  // The backup must succeed before the current file is replaced; otherwise the install stops with
  // that file unchanged.
  if (hadUserFile && !writeFileAtomically(previous, user)) return false;
  QByteArray installed = splitUserSections(design).first;
  const QByteArray userSections = splitUserSections(user).second;
  if (!userSections.isEmpty()) {
    // Without a line break here, the first user header would join the design's last line and no
    // longer be read as a header.
    if (!installed.endsWith('\n')) installed.append("\r\n");
    installed.append(userSections);
  }
  return writeFileAtomically(current, installed);
}

}  // namespace

bool installDesignFiles(const QString& designFolder, const QString& programFolder) {
  const QString touchMenu = designFolder + QStringLiteral("/Touchmenu.ini");
  const bool touchMenuInstalled = QFile::exists(touchMenu) && installTouchMenu(touchMenu, programFolder);
  const QDir menus(designFolder + QStringLiteral("/Menu"));
  if (menus.exists()) {
    for (const QString& name : menus.entryList(QDir::Files)) {
      installCopy(menus.filePath(name), programFolder + QStringLiteral("/Data/Menu/") + name);
    }
  }
  if (QDir(designFolder + QStringLiteral("/Wizard")).exists()) {
    for (const char* name : {"Wizard.ini", "Background.jpg"}) {
      installCopy(designFolder + QStringLiteral("/Wizard/") + QLatin1String(name),
                  programFolder + QStringLiteral("/Data/Wizard/") + QLatin1String(name));
    }
  }
  return touchMenuInstalled;
}

}  // namespace korvian
