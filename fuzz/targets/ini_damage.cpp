// Settings files as a damaged disk or an outside editor leaves them: the damage check of INI
// files, the text decoding both it and the registry store use, and the registry store's file
// read at start-up (a damaged one is kept aside once and written back with what could be read).
#include "common/files/damaged_files.h"
#include "common/files/ini_damage.h"
#include "common/text/text_encoding.h"
#include "fuzz/support/fuzz_input.h"
#include "platform/settings/registry.h"
#include "platform/settings/registry_store.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using korvian::DamagedFile;
using korvian::Registry::RegistryStore;

using korvian::fuzz::fail;

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every byte has its own Windows-1252 character and back; text that is not UTF-8 is read byte
// by byte; a file with the UTF-16LE mark reads back to the same bytes.
void checkDecoding(const QByteArray& bytes) {
  if (korvian::encodeWindows1252(korvian::decodeWindows1252(bytes)) != bytes) {
    fail("Windows-1252 does not give the bytes back");
  }
  const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
  const QString text = korvian::decodeText(bytes);
  if (!korvian::isValidUtf8(body) && text.size() != body.size()) fail("a byte of Windows-1252 text was lost");
  if (korvian::isUtf16Le(bytes) && korvian::encodeUtf16Le(korvian::decodeUtf16Le(bytes)) != bytes) {
    fail("UTF-16LE does not give the bytes back");
  }
}

// The file check answers as the byte check does and names a damaged file once.
void checkIniFile(const QByteArray& bytes) {
  const bool damaged = korvian::iniBytesDamaged(bytes);
  const QString path = korvian::fuzz::scratchFile(QStringLiteral("Korvian.ini"), bytes);
  korvian::takeDamagedFiles();
  if (korvian::checkIniFile(path) != damaged) fail("the file check and the byte check disagree");
  const QList<DamagedFile> reported = korvian::takeDamagedFiles();
  if (reported != (damaged ? QList<DamagedFile>{{path, {}}} : QList<DamagedFile>{})) {
    fail("a damaged file was not named once, or a whole one was named");
  }
}

// The store file as the program finds it at start: kept as it is when every line reads, else
// copied aside byte for byte before it is written back with what could be read.
void checkRegistryFile(const QByteArray& bytes) {
  static int input = 0;
  const QString folder = korvian::fuzz::scratchFolder().filePath(QStringLiteral("config"));
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("/registry.ini");
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) fail("cannot write the store file");
    file.write(bytes);
  }
  // The store keeps its parse while the file's stamp is unchanged: each input gets a time of
  // its own, so it is read afresh.
  const timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000 + ++input, 0}};
  ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);

  qsizetype unparsed = 0;
  const RegistryStore expected = RegistryStore::fromBytes(bytes, &unparsed);
  korvian::takeDamagedFiles();
  {
    const korvian::Registry::ScopedStoreFolder store(folder);
    korvian::Registry::SchluesselAuflisten(korvian::Registry::HKEY_CURRENT_USER, QString());
  }
  const QList<DamagedFile> reported = korvian::takeDamagedFiles();
  const QStringList copies = QDir(folder).entryList({QStringLiteral("registry.ini.damaged-*")}, QDir::Files);
  if (unparsed == 0) {
    if (!reported.isEmpty() || !copies.isEmpty()) fail("a whole store file was taken for a damaged one");
    if (fileBytes(path) != bytes) fail("a whole store file was changed by reading it");
    return;
  }
  if (copies.size() != 1) fail("a damaged store file was not kept aside once");
  const QString copy = folder + u'/' + copies.first();
  if (reported != QList<DamagedFile>{{path, copy}}) fail("the damaged store file was not named with its copy");
  if (fileBytes(copy) != bytes) fail("the kept copy differs from the damaged file");
  const QByteArray written = fileBytes(path);
  if (written != expected.toBytes()) fail("the store file was not written back with what could be read");
  qsizetype unparsedAgain = 0;
  RegistryStore::fromBytes(written, &unparsedAgain);
  if (unparsedAgain != 0) fail("the written-back store file is damaged again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    const QByteArray bytes = input.rest();
    checkDecoding(bytes);
    checkIniFile(bytes);
    checkRegistryFile(bytes);
  });
}
