/*
 * Does the export's file work with POSIX calls and turns a failed call into a VbError with a
 * Visual Basic error number. Writing opens the file, writes the bytes and then closes it
 * explicitly, so that an error reported at closing still reaches the caller. Text lines are first
 * encoded into one byte array and then written like raw bytes.
 */
#include "main/poi/export/export_dateien.h"

#include "common/text/text_encoding.h"
#include "common/vb/vb_error.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace korvian {
namespace {

// A missing folder above a file to be created also arrives as ENOENT, so it gives 53 and not 76; a
// full disk gives 75.
[[noreturn]] void fehler(int systemFehler, const QString& pfad) {
  switch (systemFehler) {
    case EACCES:
    case EPERM:
    case EROFS:
      throw VbError(70, QStringLiteral("Permission denied"), pfad);
    case ENOENT:
      throw VbError(53, QStringLiteral("File not found"), pfad);
    case ENOTDIR:
      throw VbError(76, QStringLiteral("Path not found"), pfad);
    default:
      throw VbError(75, QStringLiteral("Path/File access error"), pfad);
  }
}

// The file descriptor closes with the object.
class Datei {
 public:
  Datei(const QString& pfad, int flags) : pfad_(pfad), fd_(::open(QFile::encodeName(pfad).constData(), flags | O_CLOEXEC, 0644)) {
    // The destructor does not run when the constructor throws, so a finished object holds an open
    // descriptor until schliessen.
    if (fd_ < 0) fehler(errno, pfad);
  }
  ~Datei() {
    if (fd_ >= 0) ::close(fd_);
  }
  Datei(const Datei&) = delete;
  Datei& operator=(const Datei&) = delete;

  void schreiben(const QByteArray& bytes) {
    qsizetype geschrieben = 0;
    while (geschrieben < bytes.size()) {
      // write may take fewer bytes than asked, so the loop goes on from the count reached; EINTR
      // repeats the same part.
      const ssize_t n = ::write(fd_, bytes.constData() + geschrieben, static_cast<size_t>(bytes.size() - geschrieben));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fehler(errno, pfad_);
      geschrieben += n;
    }
  }
  QByteArray lesen() {
    QByteArray alles;
    char puffer[65536];
    while (true) {
      const ssize_t n = ::read(fd_, puffer, sizeof puffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fehler(errno, pfad_);
      if (n == 0) return alles;
      alles.append(puffer, n);
    }
  }
  void schliessen() {
    const int fd = fd_;
    // Cleared before closing, so that the destructor does not close the number again when fehler
    // throws.
    fd_ = -1;
    if (::close(fd) != 0) fehler(errno, pfad_);
  }

 private:
  QString pfad_;
  int fd_;
};

}  // namespace

QByteArray windowsZeilen(const QStringList& zeilen) {
  QByteArray bytes;
  for (const QString& zeile : zeilen) bytes += encodeWindows1252(zeile) + "\r\n";
  return bytes;
}

void zeilenAnhaengen(const QString& pfad, const QStringList& zeilen) {
  Datei datei(pfad, O_WRONLY | O_CREAT | O_APPEND);
  datei.schreiben(windowsZeilen(zeilen));
  datei.schliessen();
}

void zeilenSchreiben(const QString& pfad, const QStringList& zeilen) { dateiSchreiben(pfad, windowsZeilen(zeilen)); }

void dateiSchreiben(const QString& pfad, const QByteArray& bytes) {
  Datei datei(pfad, O_WRONLY | O_CREAT | O_TRUNC);
  datei.schreiben(bytes);
  datei.schliessen();
}

void dateiKopieren(const QString& von, const QString& nach) {
  // The source is read completely before the target is truncated, so a missing source leaves the
  // target as it was.
  const QByteArray inhalt = Datei(von, O_RDONLY).lesen();
  Datei ziel(nach, O_WRONLY | O_CREAT | O_TRUNC);
  ziel.schreiben(inhalt);
  ziel.schliessen();
}

void dateiLoeschen(const QString& pfad) {
  if (::unlink(QFile::encodeName(pfad).constData()) != 0) fehler(errno, pfad);
}

void ordnerAnlegen(const QString& pfad) {
  std::error_code fehlerCode;
  std::filesystem::create_directories(QFile::encodeName(pfad).toStdString(), fehlerCode);
  if (fehlerCode) fehler(fehlerCode.value(), pfad);
}

}  // namespace korvian
