#pragma once

#include "platform/settings/registry.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <variant>

namespace korvian::Registry {

// One root key's tree of keys and typed values, and its file form:
//
//   [Software\Korvian\Werte]
//   "200"="text with \" and \x0a escaped"
//   "Count"=dword:0000002a
//   "Blob"=hex:01,02,ff
//
// Every key has its own section, parents included, so empty keys survive. Key paths are
// "\"-separated; names compare case-insensitively and keep the spelling they were created with.
class RegistryStore {
 public:
  using Data = std::variant<QString, qint32, QByteArray>;

  struct Value {
    QString name;
    Data data;
  };

  // The tree of the file's bytes: UTF-16LE after its byte-order mark, else line by line UTF-8
  // when valid, else Windows-1252. Lines that are neither a key nor a value of a key are skipped and
  // counted in unparsedLines.
  static RegistryStore fromBytes(const QByteArray& bytes, qsizetype* unparsedLines = nullptr);
  QByteArray toBytes() const;

  bool hasKey(const QString& keyPath) const { return findKey(keyPath) != nullptr; }
  // nullptr when the key or the value is missing.
  const Value* value(const QString& keyPath, const QString& valueName) const;
  // Creates the key and its parents when missing; false for an unusable key path.
  bool setValue(const QString& keyPath, const QString& valueName, Data data);
  bool createKey(const QString& keyPath);
  // False when the key is missing or still has subkeys.
  bool deleteKey(const QString& keyPath);
  bool deleteValue(const QString& keyPath, const QString& valueName);

  // Names of the direct subkeys, sorted case-insensitively.
  QStringList subkeys(const QString& keyPath) const;
  // Names and types of the values in the order they were first written.
  QList<ValueInfo> values(const QString& keyPath) const;

  static int typeOf(const Data& data);

 private:
  struct Key {
    QString path;  // as first created
    QList<Value> values;
  };

  // nullptr for a missing key or an unusable path.
  const Key* findKey(const QString& keyPath) const;
  Key* findKey(const QString& keyPath);

  // Folded path -> key; the map's order is the file's order.
  std::map<QString, Key> keys_;
};

// A copy of what the store of that root key holds now.
RegistryStore storeSnapshot(RootKey root);

}  // namespace korvian::Registry
