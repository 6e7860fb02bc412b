#pragma once

#include "common/vb/vb_format.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <type_traits>

namespace korvian::Registry {

// The program's key/value store in place of the system registry.
//
// HKEY_CURRENT_USER lives in "$XDG_CONFIG_HOME/Korvian/registry.ini" (default ~/.config),
// HKEY_LOCAL_MACHINE in "machine.ini" beside it. $KORVIAN_CONFIG_HOME, when set, takes the
// place of $XDG_CONFIG_HOME; a ScopedStoreFolder (tests) takes precedence over both.
// Files have mode 0600 and are replaced atomically on every write (or once at the end of a
// WriteBatch). Key paths are relative to the root ("Software\Korvian\Werte"), "\"-separated;
// key and value names match case-insensitively. Values keep their type: text, 32-bit number
// or bytes. Nothing raises: reads answer with their default, failed writes change nothing.

enum class RootKey { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };
using enum RootKey;

// Value type numbers as the listings report them.
enum ValueType : int { REG_SZ = 1, REG_BINARY = 3, REG_DWORD = 4 };

struct ValueInfo {
  QString name;
  int type = REG_SZ;
  bool operator==(const ValueInfo&) const = default;
};

// The text value; a text with an embedded zero character reads up to that character. Any other
// type, a missing value or a missing key gives the default.
QString StringLesen(RootKey root, const QString& keyPath, const QString& valueName,
                    const QString& defaultValue = QString());
// Same with a number or Boolean as default, turned into text (CStr).
template <typename Number>
requires std::is_arithmetic_v<Number> QString StringLesen(RootKey root, const QString& keyPath,
                                                          const QString& valueName,
                                                          Number defaultValue) {
  return StringLesen(root, keyPath, valueName, CStr(defaultValue));
}
// Creates the key (and its parents) when missing and stores the text as a text value.
void StringSchreiben(RootKey root, const QString& keyPath, const QString& valueName,
                     const QString& text);

// The 32-bit number value, else the default.
qint32 DWordLesen(RootKey root, const QString& keyPath, const QString& valueName,
                  qint32 defaultValue = 0);
void DWordSchreiben(RootKey root, const QString& keyPath, const QString& valueName, qint32 value);

// The bytes of a binary value, else the default.
QByteArray BinaerLesen(RootKey root, const QString& keyPath, const QString& valueName,
                       const QByteArray& defaultValue = QByteArray());
void BinaerSchreiben(RootKey root, const QString& keyPath, const QString& valueName,
                     const QByteArray& bytes);

// Creates the key and the missing keys above it.
void SchluesselAnlegen(RootKey root, const QString& keyPath);
// Deletes the key with its values; a key that still has subkeys stays.
void SchluesselLoeschen(RootKey root, const QString& keyPath);
// Names of the direct subkeys, sorted case-insensitively; the one-element list {"Nothing"}
// when there is none or the key is missing.
QStringList SchluesselAuflisten(RootKey root, const QString& keyPath);
// The text SchluesselAuflisten answers with when a key has no subkeys.
inline const QString kNothing = QStringLiteral("Nothing");
// Names and types of the key's values in the order they were first written; empty when none.
QList<ValueInfo> WerteAuflisten(RootKey root, const QString& keyPath);
void WertLoeschen(RootKey root, const QString& keyPath, const QString& valueName);

// Whether the system is a 64-bit Windows. Always false here: the answer only disables the
// menus of Windows port drivers, and on this system the virtual and splitter ports are ours.
bool Ist64Bit();

// Points the store at another folder (holding registry.ini and machine.ini) while it lives.
// For tests and tools; not nestable across threads.
class ScopedStoreFolder {
 public:
  explicit ScopedStoreFolder(const QString& folder);
  ~ScopedStoreFolder();
  ScopedStoreFolder(const ScopedStoreFolder&) = delete;
  ScopedStoreFolder& operator=(const ScopedStoreFolder&) = delete;

 private:
  QString previous_;
};

// The folder that holds the store files now.
QString storeFolder();

// Defers the file writes of every change made while it lives to one write at its end (used
// when many values are saved at once). Reads inside the batch see the changes.
class WriteBatch {
 public:
  WriteBatch();
  ~WriteBatch();
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;
};

}  // namespace korvian::Registry
