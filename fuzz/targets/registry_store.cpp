// The registry store's file, which users may edit: every key and value it holds is listed,
// and the file written from it must read back to the same file.
#include "fuzz/support/fuzz_input.h"
#include "platform/settings/registry_store.h"

#include <cstdio>
#include <cstdlib>

namespace {

using korvian::Registry::RegistryStore;

constexpr int kMaxDepth = 64;

void visit(const RegistryStore& store, const QString& path, int depth) {
  for (const korvian::Registry::ValueInfo& info : store.values(path)) store.value(path, info.name);
  if (depth == kMaxDepth) return;
  for (const QString& name : store.subkeys(path)) {
    visit(store, path.isEmpty() ? name : path + u'\\' + name, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    const RegistryStore store = RegistryStore::fromBytes(input.rest());
    visit(store, QString(), 0);
    const QByteArray written = store.toBytes();
    if (RegistryStore::fromBytes(written).toBytes() != written) {
      std::fprintf(stderr, "registry file does not read back:\n%s\n", written.constData());
      std::abort();
    }
  });
}
