/*
 * Copies one key's subtree out of a snapshot of a store into a fresh store, dropping the values
 * the caller's test marks, and returns that store's text.
 */
#include "platform/settings/registry_export.h"

#include "platform/settings/registry_store.h"

namespace korvian::Registry {
namespace {

void copyKey(const RegistryStore& from, const QString& keyPath, const SecretValueTest& isSecret,
             RegistryStore& to) {
  // Done before the values so that a key without values, or with only secret ones, still gets its
  // section.
  to.createKey(keyPath);
  for (const ValueInfo& info : from.values(keyPath)) {
    if (isSecret(keyPath, info.name)) continue;
    // value() cannot give nullptr here, as the name comes from the same unchanged snapshot.
    to.setValue(keyPath, info.name, from.value(keyPath, info.name)->data);
  }
  for (const QString& subkey : from.subkeys(keyPath)) {
    copyKey(from, keyPath + u'\\' + subkey, isSecret, to);
  }
}

}  // namespace

QByteArray exportKey(RootKey root, const QString& keyPath, const SecretValueTest& isSecret) {
  const RegistryStore store = storeSnapshot(root);
  if (!store.hasKey(keyPath)) return QByteArray();
  RegistryStore exported;
  copyKey(store, keyPath, isSecret, exported);
  return exported.toBytes();
}

}  // namespace korvian::Registry
