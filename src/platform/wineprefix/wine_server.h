#pragma once

#include <QString>
#include <QStringList>

namespace korvian::wine {

// The lock files a wineserver of the prefix holds while it runs: `server-<dev>-<inode>/lock`
// (the prefix folder's device and inode in hex) below the folder named in the prefix's file
// "wineserver" (relative to the temporary folder; Debian's build), and below `.wine-<uid>/`
// in the temporary folder ($TMPDIR, else /tmp). Empty when the prefix folder is missing.
QStringList wineServerSperrdateien(const QString& prefixOrdner);

// True while another process holds the fcntl lock of one of those files.
bool wineServerLaeuft(const QString& prefixOrdner);

}  // namespace korvian::wine
