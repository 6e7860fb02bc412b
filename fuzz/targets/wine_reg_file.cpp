// A Wine prefix's registry file (system.reg, user.reg), which Wine and users write: every key
// and value it holds is listed, a value set into it reads back, and the lines it did not
// touch stay as they were.
#include "fuzz/support/fuzz_input.h"
#include "platform/wineprefix/wine_reg_file.h"

#include <cstdio>
#include <cstdlib>

namespace {

using korvian::wine::RegDatei;
using korvian::wine::RegWert;

constexpr int kMaxDepth = 64;

void visit(const RegDatei& datei, const QString& path, int depth) {
  for (const korvian::Registry::ValueInfo& info : datei.werte(path)) datei.wert(path, info.name);
  if (depth == kMaxDepth) return;
  for (const QString& name : datei.unterschluessel(path)) {
    visit(datei, path.isEmpty() ? name : path + u'\\' + name, depth + 1);
  }
}

void fail(const char* what, const QByteArray& bytes) {
  std::fprintf(stderr, "%s:\n%s\n", what, bytes.constData());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    const QByteArray bytes = input.rest();
    RegDatei datei = RegDatei::ausBytes(bytes);
    visit(datei, QString(), 0);
    if (datei.bytes() != bytes) fail("an unchanged file is not written back as it was", bytes);
    const QString key = QStringLiteral("Software\\Korvian\\\xfc]\"");
    const RegWert wert = RegWert::binaer(QByteArray(100, '\x7f'), 3);
    datei.setzen(key, QStringLiteral("Wert\""), wert, 1700000000);
    const RegDatei gelesen = RegDatei::ausBytes(datei.bytes());
    const RegWert* zurueck = gelesen.wert(key, QStringLiteral("Wert\""));
    if (zurueck == nullptr || !(*zurueck == wert)) fail("a value set does not read back", datei.bytes());
  });
}
