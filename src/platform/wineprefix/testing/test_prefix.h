/*
 * Builds a throwaway folder laid out like a Wine prefix, from two registry texts and a few folders
 * and links, without running Wine. TestPrefix writes the texts through dateiSchreiben(), and a
 * test can pass its own in place of the defaults. The paths it hands out are good only while the
 * object lives, since its temporary folder is deleted with it.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian::wine::testing {

// A Wine prefix built by a test: drive_c, dosdevices/c: (and z: -> /), registry files in
// Wine's format.
inline const QByteArray kSystemReg =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion] 1700000000\n"
    "#time=1da0c4e2f6a1b2c\n"
    "\"ProgramFilesDir\"=\"C:\\\\Program Files\"\n"
    "\"ProgramFilesDir (x86)\"=\"C:\\\\Program Files (x86)\"\n"
    "\n"
    "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion] 1700000000\n"
    "#time=1da0c4e2f6a1b2c\n"
    "\"CurrentVersion\"=\"6.1\"\n"
    "\n"
    "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\ProfileList] 1700000000\n"
    "#time=1da0c4e2f6a1b2c\n"
    "\"ProfilesDirectory\"=str(2):\"C:\\\\users\"\n"
    "\"ProgramData\"=str(2):\"%SystemDrive%\\\\ProgramData\"\n"
    "\n"
    "[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion\\\\ProfileList\\\\S-1-5-21-0-0-0-1000] 1700000000\n"
    "#time=1da0c4e2f6a1b2c\n"
    "\"ProfileImagePath\"=\"C:\\\\users\\\\fahrer\"\n"
    "\n"
    "[Software\\\\Navi] 1700000000\n"
    "#time=1da0c4e2f6a1b2c\n"
    "\"Both\"=\"native\"\n"
    "\"NativeOnly\"=\"n\"\n"
    "\n"
    "[Software\\\\Wine\\\\Ports] 1700000000\n"
    "#time=1da0c4e2f6a1b2c\n"
    "\n"
    "[Software\\\\Wow6432Node\\\\Navi] 1700000000\n"
    "#time=1da0c4e2f6a1b2c\n"
    "\"Both\"=\"wow\"\n"
    "\n"
    "[System\\\\CurrentControlSet\\\\Control] 1700000000\n"
    "#time=1da0c4e2f6a1b2c\n"
    "\"Link\"=hex(6):5c,00,52,00,65,00,67,00,69,00,73,00,74,00,72,00,79,\\\n"
    "  00,5c,00\n";

// Backslashes are escaped twice, for C++ and for the registry format: a key written
// Software\\\\Microsoft here is Software\\Microsoft in the file and means Software\Microsoft.
inline const QByteArray kUserReg =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1700000000\n"
    "#time=1da0c4e2f6a1b2c\n"
    "\"AppData\"=\"C:\\\\users\\\\fahrer\\\\AppData\\\\Roaming\"\n";

// Replaces an existing file and creates missing parent folders. ASSERT_TRUE needs a void function
// and leaves only this one: the caller runs on after a failed open, with the failure recorded.
inline void dateiSchreiben(const QString& pfad, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(pfad).path());
  QFile datei(pfad);
  ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
  datei.write(bytes);
}

// A file that cannot be opened reads as empty, so a caller can poll for one that does not exist
// yet.
inline QByteArray dateiLesen(const QString& pfad) {
  QFile datei(pfad);
  return datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
}

class TestPrefix {
 public:
  explicit TestPrefix(const QByteArray& system = kSystemReg, const QByteArray& user = kUserReg) {
    QDir().mkpath(ordner() + QStringLiteral("/drive_c/Program Files (x86)/Navi"));
    QDir().mkpath(ordner() + QStringLiteral("/dosdevices"));
    // The target is relative to the link's own folder, so from dosdevices it leads to the drive_c
    // beside it.
    QFile::link(QStringLiteral("../drive_c"), ordner() + QStringLiteral("/dosdevices/c:"));
    QFile::link(QStringLiteral("/"), ordner() + QStringLiteral("/dosdevices/z:"));
    dateiSchreiben(ordner() + QStringLiteral("/system.reg"), system);
    dateiSchreiben(ordner() + QStringLiteral("/user.reg"), user);
  }
  QString ordner() const { return dir_.path() + QStringLiteral("/prefix"); }
  QString pfad(const QString& relativ) const { return ordner() + u'/' + relativ; }

 private:
  QTemporaryDir dir_;
};

}  // namespace korvian::wine::testing
