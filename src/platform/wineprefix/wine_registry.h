#pragma once

#include "platform/settings/registry.h"
#include "platform/wineprefix/wine_prefix.h"
#include "platform/wineprefix/wine_reg_value.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvian::wine {

// Which keys a call sees in a 64-bit prefix.
enum class Ansicht {
  // As a 32-bit program: HKLM `Software\...` under `Software\Wow6432Node\...` first; a write
  // goes where the value was found (a new value into the 32-bit view).
  Programm32,
  // The keys as they stand in the file.
  Nativ,
};

// The registry of a Wine prefix: HKEY_CURRENT_USER is its user.reg, HKEY_LOCAL_MACHINE its
// system.reg, with the operations and semantics of korvian::Registry (texts, DWORDs, bytes;
// names case-insensitive; reads answer with their default). Parsed files are cached against
// size and modification time.
//
// While no wineserver of the prefix runs, a write rewrites the file atomically, all other
// lines unchanged. While one runs it goes through `wine reg` (the server holds the registry
// and writes it back when it ends), so reads from the file see it only after that. Writes
// report whether they succeeded.
class WineRegistry {
 public:
  explicit WineRegistry(WinePrefix prefix);

  const WinePrefix& prefix() const { return prefix_; }

  std::optional<RegWert> wert(Registry::RootKey root, const QString& key, const QString& name,
                              Ansicht ansicht = Ansicht::Programm32) const;
  bool setzen(Registry::RootKey root, const QString& key, const QString& name, const RegWert& wert,
              Ansicht ansicht = Ansicht::Programm32);
  bool WertLoeschen(Registry::RootKey root, const QString& key, const QString& name,
                    Ansicht ansicht = Ansicht::Programm32);

  QString StringLesen(Registry::RootKey root, const QString& key, const QString& name,
                      const QString& vorgabe = QString()) const;
  bool StringSchreiben(Registry::RootKey root, const QString& key, const QString& name, const QString& text);
  qint32 DWordLesen(Registry::RootKey root, const QString& key, const QString& name, qint32 vorgabe = 0) const;
  bool DWordSchreiben(Registry::RootKey root, const QString& key, const QString& name, qint32 zahl);
  QByteArray BinaerLesen(Registry::RootKey root, const QString& key, const QString& name,
                         const QByteArray& vorgabe = QByteArray()) const;
  bool BinaerSchreiben(Registry::RootKey root, const QString& key, const QString& name, const QByteArray& bytes);

  bool SchluesselAnlegen(Registry::RootKey root, const QString& key);
  // A key that still has subkeys stays.
  bool SchluesselLoeschen(Registry::RootKey root, const QString& key);
  // Sorted case-insensitively; {"Nothing"} when there is none or the key is missing.
  QStringList SchluesselAuflisten(Registry::RootKey root, const QString& key,
                                  Ansicht ansicht = Ansicht::Programm32) const;
  QList<Registry::ValueInfo> WerteAuflisten(Registry::RootKey root, const QString& key,
                                            Ansicht ansicht = Ansicht::Programm32) const;

 private:
  // The key path the call uses in the view: the 32-bit one when the value (or, without a
  // name, the key) exists there or, for a write, nowhere yet; else the native one.
  QString pfadInAnsicht(Registry::RootKey root, const QString& key, const QString* name, Ansicht ansicht,
                        bool schreiben) const;

  WinePrefix prefix_;
};

}  // namespace korvian::wine
