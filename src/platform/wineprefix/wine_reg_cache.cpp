/*
 * Keeps one parsed copy of each registry file for the whole process and hands it to callbacks
 * under a single lock. Readers and writers both go through the same loading step, which compares
 * the file's stamp with the cached one. The lock is held while a callback runs, so a callback must
 * not call back into these functions, and it must not keep the reference it gets.
 */
#include "platform/wineprefix/wine_reg_cache.h"

#include "common/files/atomic_file.h"
#include "common/files/file_stamp.h"

#include <QFile>

#include <map>
#include <mutex>
#include <optional>

namespace korvian::wine {
namespace {

struct Geladen {
  FileStamp stempel;
  RegDatei datei;
};

std::mutex& sperre() {
  static std::mutex m;
  return m;
}

std::map<QString, Geladen>& geladene() {
  static std::map<QString, Geladen> dateien;
  return dateien;
}

// The cached parse of the file, re-read when its stamp changed; nullptr when unreadable.
RegDatei* laden(const QString& pfad) {
  // Taken before the file is read: if the file changes in between, the older stamp no longer
  // matches and the next call reads again.
  const std::optional<FileStamp> stempel = fileStamp(pfad);
  auto& dateien = geladene();
  if (!stempel) {
    dateien.erase(pfad);
    return nullptr;
  }
  const auto it = dateien.find(pfad);
  if (it != dateien.end() && it->second.stempel == *stempel) return &it->second.datei;
  QFile datei(pfad);
  if (!datei.open(QIODevice::ReadOnly)) return nullptr;
  Geladen& eintrag = dateien.insert_or_assign(pfad, Geladen{*stempel, RegDatei::ausBytes(datei.readAll())}).first->second;
  return &eintrag.datei;
}

}  // namespace

void regDateiLesen(const QString& pfad, const std::function<void(const RegDatei&)>& leser) {
  const std::lock_guard lock(sperre());
  const RegDatei* datei = laden(pfad);
  leser(datei != nullptr ? *datei : RegDatei());
}

bool regDateiAendern(const QString& pfad, const std::function<bool(RegDatei&)>& aenderung) {
  const std::lock_guard lock(sperre());
  RegDatei* geladen = laden(pfad);
  if (geladen == nullptr) return false;
  // Changed in place; what was not written is forgotten, so the next call reads the file.
  const std::optional<FileStamp> stempel =
      aenderung(*geladen) && writeFileAtomically(pfad, geladen->bytes()) ? fileStamp(pfad) : std::nullopt;
  if (!stempel) {
    geladene().erase(pfad);
    return false;
  }
  // The stamp of the file just written keeps the next call from parsing it again.
  geladene().at(pfad).stempel = *stempel;
  return true;
}

}  // namespace korvian::wine
