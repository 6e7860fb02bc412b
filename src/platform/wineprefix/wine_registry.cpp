/*
 * Carries out registry operations on a Wine prefix by first settling which key path applies, the
 * 32-bit one below Wow6432Node or the one given, and then working on that path. Reads take their
 * answer from the parsed file. Writes go through Wine's own command while a wineserver runs, and
 * otherwise change the file directly. The typed readers and writers for texts, numbers and bytes
 * all pass through `wert` and `setzen`, so the choice of path and way is made there.
 */
#include "platform/wineprefix/wine_registry.h"

#include "platform/wineprefix/wine_reg_cache.h"
#include "platform/wineprefix/wine_reg_command.h"
#include "platform/wineprefix/wine_server.h"

#include <QDateTime>

namespace korvian::wine {
namespace {

const QString kSoftware = QStringLiteral("Software");
const QString kWow = QStringLiteral("Wow6432Node");

// Skipping empty parts makes leading, trailing and doubled separators harmless to the comparisons
// by position below.
QStringList teile(const QString& key) { return key.split(u'\\', Qt::SkipEmptyParts); }

// `Software\X` -> `Software\Wow6432Node\X`; empty when the key is not below Software or is
// already in the 32-bit view.
QString wowPfad(const QString& key) {
  // "Software" alone also has a 32-bit twin, "Software\Wow6432Node"; the size check keeps it from
  // reading a second part that isn't there.
  QStringList t = teile(key);
  if (t.isEmpty() || t.first().compare(kSoftware, Qt::CaseInsensitive) != 0 ||
      (t.size() > 1 && t.at(1).compare(kWow, Qt::CaseInsensitive) == 0)) {
    return {};
  }
  t.insert(1, kWow);
  return t.join(u'\\');
}

qint64 jetzt() { return QDateTime::currentSecsSinceEpoch(); }

}  // namespace

WineRegistry::WineRegistry(WinePrefix prefix) : prefix_(std::move(prefix)) {}

QString WineRegistry::pfadInAnsicht(Registry::RootKey root, const QString& key, const QString* name,
                                    Ansicht ansicht, bool schreiben) const {
  // Only HKEY_LOCAL_MACHINE is split into views; other roots use the path as given.
  if (ansicht == Ansicht::Nativ || root != Registry::HKEY_LOCAL_MACHINE) return key;
  const QString wow = wowPfad(key);
  if (wow.isEmpty()) return key;
  // Stays the answer unless the callback changes it, so a prefix that isn't 64-bit keeps the given
  // path.
  QString pfad = key;
  regDateiLesen(prefix_.registryDatei(root), [&](const RegDatei& datei) {
    if (!datei.win64()) return;
    // A null name asks about the key itself, whereas an empty name means its default value.
    const bool inWow = name == nullptr ? datei.hatSchluessel(wow) : datei.wert(wow, *name) != nullptr;
    const bool nativ = name == nullptr ? datei.hatSchluessel(key) : datei.wert(key, *name) != nullptr;
    // The 32-bit path wins if both exist. Found only natively, both reads and writes use the
    // native path; found nowhere, a write goes to the 32-bit path and a read to the native one,
    // where it finds nothing.
    pfad = inWow || (schreiben && !nativ) ? wow : key;
  });
  return pfad;
}

std::optional<RegWert> WineRegistry::wert(Registry::RootKey root, const QString& key, const QString& name,
                                          Ansicht ansicht) const {
  const QString pfad = pfadInAnsicht(root, key, &name, ansicht, false);
  std::optional<RegWert> ergebnis;
  regDateiLesen(prefix_.registryDatei(root), [&](const RegDatei& datei) {
    // Copied out because the pointer belongs to the file object, which is only lent to the
    // callback.
    if (const RegWert* w = datei.wert(pfad, name)) ergebnis = *w;
  });
  return ergebnis;
}

bool WineRegistry::setzen(Registry::RootKey root, const QString& key, const QString& name, const RegWert& wert,
                          Ansicht ansicht) {
  if (!prefix_.vorhanden()) return false;
  // Passing true sends a value that exists nowhere yet into the 32-bit view.
  const QString pfad = pfadInAnsicht(root, key, &name, ansicht, true);
  if (wineServerLaeuft(prefix_.ordner())) return wineRegSetzen(prefix_, root, pfad, name, wert);
  return regDateiAendern(prefix_.registryDatei(root), [&](RegDatei& datei) {
    datei.setzen(pfad, name, wert, jetzt());
    // `RegDatei::setzen` reports nothing, so the edit itself counts as successful.
    return true;
  });
}

// The goal is that the value is gone: one that was already missing counts as success.
bool WineRegistry::WertLoeschen(Registry::RootKey root, const QString& key, const QString& name, Ansicht ansicht) {
  if (!prefix_.vorhanden()) return false;
  const QString pfad = pfadInAnsicht(root, key, &name, ansicht, false);
  // `pfad` is already settled, so the native view is asked to keep it from being mapped again.
  const bool imFile = wert(root, pfad, name, Ansicht::Nativ).has_value();
  // The file lags behind a running server: a value set since it started is only there.
  if (wineServerLaeuft(prefix_.ordner())) return wineRegWertLoeschen(prefix_, root, pfad, name) || !imFile;
  // Nothing to delete means the file isn't rewritten.
  return !imFile || regDateiAendern(prefix_.registryDatei(root),
                                    [&](RegDatei& datei) { return datei.wertLoeschen(pfad, name); });
}

QString WineRegistry::StringLesen(Registry::RootKey root, const QString& key, const QString& name,
                                  const QString& vorgabe) const {
  const std::optional<RegWert> w = wert(root, key, name);
  // Only REG_SZ counts. `alsText` would also read expandable and multi-strings, but here they give
  // the default.
  return w && w->typ == Registry::REG_SZ ? w->alsText().value_or(vorgabe) : vorgabe;
}

bool WineRegistry::StringSchreiben(Registry::RootKey root, const QString& key, const QString& name,
                                   const QString& text) {
  return setzen(root, key, name, RegWert::text(text));
}

qint32 WineRegistry::DWordLesen(Registry::RootKey root, const QString& key, const QString& name,
                                qint32 vorgabe) const {
  const std::optional<RegWert> w = wert(root, key, name);
  const std::optional<quint32> zahl = w ? w->alsDword() : std::nullopt;
  // Values from 0x80000000 up come back negative: ffffffff reads as -1, and `DWordSchreiben` turns
  // -1 into ffffffff again. A stored 0 is returned as 0, not replaced by the default.
  return zahl ? static_cast<qint32>(*zahl) : vorgabe;
}

bool WineRegistry::DWordSchreiben(Registry::RootKey root, const QString& key, const QString& name, qint32 zahl) {
  return setzen(root, key, name, RegWert::dword(static_cast<quint32>(zahl)));
}

QByteArray WineRegistry::BinaerLesen(Registry::RootKey root, const QString& key, const QString& name,
                                     const QByteArray& vorgabe) const {
  const std::optional<RegWert> w = wert(root, key, name);
  // An existing but empty binary value gives empty bytes, not the default.
  return w && w->typ == Registry::REG_BINARY ? w->daten : vorgabe;
}

bool WineRegistry::BinaerSchreiben(Registry::RootKey root, const QString& key, const QString& name,
                                   const QByteArray& bytes) {
  return setzen(root, key, name, RegWert::binaer(bytes));
}

bool WineRegistry::SchluesselAnlegen(Registry::RootKey root, const QString& key) {
  if (!prefix_.vorhanden()) return false;
  // Without a name the key decides: one that exists only natively is used there, a new one below
  // Software goes under Wow6432Node.
  const QString pfad = pfadInAnsicht(root, key, nullptr, Ansicht::Programm32, true);
  if (wineServerLaeuft(prefix_.ordner())) return wineRegAnlegen(prefix_, root, pfad);
  return regDateiAendern(prefix_.registryDatei(root), [&](RegDatei& datei) {
    datei.schluesselAnlegen(pfad, jetzt());
    return true;
  });
}

bool WineRegistry::SchluesselLoeschen(Registry::RootKey root, const QString& key) {
  if (!prefix_.vorhanden()) return false;
  const QString pfad = pfadInAnsicht(root, key, nullptr, Ansicht::Programm32, false);
  // Remains false for a missing key, which makes this call fail, unlike `WertLoeschen` for a
  // missing value.
  bool loeschbar = false;
  regDateiLesen(prefix_.registryDatei(root), [&](const RegDatei& datei) {
    loeschbar = datei.hatSchluessel(pfad) && datei.unterschluessel(pfad).isEmpty();
  });
  // Tested before the ways part, so the command is held to the same rule as the file edit: no key
  // with subkeys is deleted.
  if (!loeschbar) return false;
  if (wineServerLaeuft(prefix_.ordner())) return wineRegSchluesselLoeschen(prefix_, root, pfad);
  return regDateiAendern(prefix_.registryDatei(root),
                         [&](RegDatei& datei) { return datei.schluesselLoeschen(pfad); });
}

QStringList WineRegistry::SchluesselAuflisten(Registry::RootKey root, const QString& key, Ansicht ansicht) const {
  // One view is listed, not a merge: if the key exists in the 32-bit view, subkeys found only in
  // the native one don't show.
  const QString pfad = pfadInAnsicht(root, key, nullptr, ansicht, false);
  QStringList namen;
  regDateiLesen(prefix_.registryDatei(root), [&](const RegDatei& datei) { namen = datei.unterschluessel(pfad); });
  // Callers can't test for an empty list; they have to compare with the placeholder.
  return namen.isEmpty() ? QStringList{Registry::kNothing} : namen;
}

QList<Registry::ValueInfo> WineRegistry::WerteAuflisten(Registry::RootKey root, const QString& key,
                                                        Ansicht ansicht) const {
  // Chosen by the key as a whole, so a value that `wert` would find in the native key can be
  // absent from this list.
  const QString pfad = pfadInAnsicht(root, key, nullptr, ansicht, false);
  QList<Registry::ValueInfo> werte;
  regDateiLesen(prefix_.registryDatei(root), [&](const RegDatei& datei) { werte = datei.werte(pfad); });
  // Empty for a missing key; there is no placeholder as with the subkeys.
  return werte;
}

}  // namespace korvian::wine
