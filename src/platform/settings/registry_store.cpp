/*
 * Keeps a tree of keys as one flat sorted map from case-folded path to key, and converts it to and
 * from a line-based text. Paths pass normalizedPath and then folded before they meet the map, so
 * spellings that differ in case or in extra backslashes reach the same entry. createKey adds the
 * missing parents, and setValue builds on it, which fromBytes uses to fill a store from a file.
 * quoted and unquote, like dataText and parseData, are inverse pairs and have to change together.
 */
#include "platform/settings/registry_store.h"

#include "common/text/text_encoding.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace korvian::Registry {
namespace {

QString folded(const QString& name) { return name.toCaseFolded(); }

// The key path with empty components dropped; nullopt when a name holds a line break.
std::optional<QString> normalizedPath(const QString& keyPath) {
  // A line break in a section header would split it into two lines when the file is read back.
  if (keyPath.contains(u'\n') || keyPath.contains(u'\r')) {
    return std::nullopt;
  }
  return keyPath.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

QString parentOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'\\');
  return slash < 0 ? QString() : path.left(slash);
}

// "text" with backslash, quote and control characters escaped.
QString quoted(const QString& text) {
  QString result = QStringLiteral("\"");
  for (const QChar c : text) {
    if (c == u'\\' || c == u'"') {
      result += u'\\';
      result += c;
    } else if (c.unicode() < 0x20) {
      // A line feed becomes \x0a, so the text stays on one line; unquote counts on exactly two
      // digits.
      result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      result += c;
    }
  }
  return result + u'"';
}

// Reads a quoted text starting at pos (at the opening quote); pos ends after the closing quote.
std::optional<QString> unquote(const QString& line, qsizetype& pos) {
  if (pos >= line.size() || line.at(pos) != u'"') {
    return std::nullopt;
  }
  QString result;
  for (++pos; pos < line.size(); ++pos) {
    const QChar c = line.at(pos);
    if (c == u'"') {
      ++pos;
      return result;
    }
    if (c != u'\\') {
      result += c;
      continue;
    }
    if (++pos >= line.size()) {
      return std::nullopt;
    }
    if (line.at(pos) == u'x') {
      bool ok = false;
      // At the end of the line mid() may give fewer than two characters; an empty rest fails the
      // conversion and rejects the text.
      const ushort code = line.mid(pos + 1, 2).toUShort(&ok, 16);
      if (!ok) {
        return std::nullopt;
      }
      result += QChar(code);
      // pos now stands on the second digit, and the loop's ++pos moves past it.
      pos += 2;
    } else {
      result += line.at(pos);
    }
  }
  return std::nullopt;
}

QString dataText(const RegistryStore::Data& data) {
  if (const auto* text = std::get_if<QString>(&data)) {
    return quoted(*text);
  }
  if (const auto* number = std::get_if<qint32>(&data)) {
    // The cast keeps the bits of a negative number: -42 is written as ffffffd6 and parseData casts
    // it back.
    return QStringLiteral("dword:%1").arg(static_cast<quint32>(*number), 8, 16, QLatin1Char('0'));
  }
  const QByteArray& bytes = std::get<QByteArray>(data);
  return QStringLiteral("hex:") + QString::fromLatin1(bytes.toHex(','));
}

std::optional<RegistryStore::Data> parseData(const QString& text) {
  if (text.startsWith(u'"')) {
    qsizetype pos = 0;
    std::optional<QString> value = unquote(text, pos);
    // Text after the closing quote makes the whole value invalid.
    if (!value || pos != text.size()) {
      return std::nullopt;
    }
    return *value;
  }
  if (text.startsWith(QStringLiteral("dword:"))) {
    bool ok = false;
    const quint32 number = text.mid(6).toUInt(&ok, 16);
    return ok ? std::optional<RegistryStore::Data>(static_cast<qint32>(number)) : std::nullopt;
  }
  if (text.startsWith(QStringLiteral("hex:"))) {
    QByteArray bytes;
    for (const QString& part : text.mid(4).split(u',', Qt::SkipEmptyParts)) {
      bool ok = false;
      const uint byte = part.toUInt(&ok, 16);
      if (!ok || byte > 0xFF) {
        return std::nullopt;
      }
      bytes.append(static_cast<char>(byte));
    }
    return bytes;
  }
  return std::nullopt;
}

}  // namespace

int RegistryStore::typeOf(const Data& data) {
  if (std::holds_alternative<QString>(data)) {
    return REG_SZ;
  }
  return std::holds_alternative<qint32>(data) ? REG_DWORD : REG_BINARY;
}

RegistryStore RegistryStore::fromBytes(const QByteArray& bytes, qsizetype* unparsedLines) {
  RegistryStore store;
  qsizetype unparsed = 0;
  Key* current = nullptr;
  const QStringList lines = isUtf16Le(bytes) ? decodeUtf16Le(bytes).split(u'\n') : decodeLines(bytes);
  for (const QString& rawLine : lines) {
    const QString line = rawLine.trimmed();
    if (line.isEmpty()) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      const QString path = line.mid(1, line.size() - 2);
      // std::map keeps its nodes in place, so this pointer stays valid while later lines add keys.
      // An unusable header resets it, so the values below it count as unparsed and do not land in
      // the key before.
      current = store.createKey(path) ? &store.keys_.at(folded(*normalizedPath(path))) : nullptr;
      if (current == nullptr) ++unparsed;
      continue;
    }
    qsizetype pos = 0;
    const std::optional<QString> name = unquote(line, pos);
    std::optional<Data> data;
    if (current != nullptr && name && pos < line.size() && line.at(pos) == u'=') {
      data = parseData(line.mid(pos + 1));
    }
    if (data) {
      // A name that comes twice in a section keeps its first position and spelling and takes the
      // later data.
      store.setValue(current->path, *name, std::move(*data));
    } else {
      ++unparsed;  // skipped
    }
  }
  if (unparsedLines != nullptr) *unparsedLines = unparsed;
  return store;
}

QByteArray RegistryStore::toBytes() const {
  QString text;
  // The sorted map puts a parent's section before those of its subkeys.
  for (const auto& [foldedPath, key] : keys_) {
    text += u'[' + key.path + QStringLiteral("]\n");
    for (const Value& value : key.values) {
      text += quoted(value.name) + u'=' + dataText(value.data) + u'\n';
    }
  }
  return text.toUtf8();
}

const RegistryStore::Key* RegistryStore::findKey(const QString& keyPath) const {
  const std::optional<QString> path = normalizedPath(keyPath);
  if (!path) {
    return nullptr;
  }
  const auto key = keys_.find(folded(*path));
  return key == keys_.end() ? nullptr : &key->second;
}

RegistryStore::Key* RegistryStore::findKey(const QString& keyPath) {
  return const_cast<Key*>(std::as_const(*this).findKey(keyPath));
}

const RegistryStore::Value* RegistryStore::value(const QString& keyPath,
                                                 const QString& valueName) const {
  const Key* key = findKey(keyPath);
  if (key == nullptr) {
    return nullptr;
  }
  for (const Value& value : key->values) {
    if (folded(value.name) == folded(valueName)) {
      return &value;
    }
  }
  return nullptr;
}

bool RegistryStore::setValue(const QString& keyPath, const QString& valueName, Data data) {
  if (!createKey(keyPath)) {
    return false;
  }
  // Cannot throw: createKey has just made sure that this path is in the map.
  Key& key = keys_.at(folded(*normalizedPath(keyPath)));
  for (Value& value : key.values) {
    if (folded(value.name) == folded(valueName)) {
      value.data = std::move(data);
      return true;
    }
  }
  key.values.append(Value{valueName, std::move(data)});
  return true;
}

bool RegistryStore::createKey(const QString& keyPath) {
  const std::optional<QString> path = normalizedPath(keyPath);
  if (!path) {
    return false;
  }
  // Walks up from the key itself to the empty root path: Software\Korvian, then Software, then the
  // empty one. try_emplace leaves an existing key with its values and spelling untouched.
  for (QString part = *path;; part = parentOf(part)) {
    keys_.try_emplace(folded(part), Key{part, {}});
    if (part.isEmpty()) {
      return true;
    }
  }
}

bool RegistryStore::deleteKey(const QString& keyPath) {
  const std::optional<QString> path = normalizedPath(keyPath);
  // A subtree has to be deleted from its deepest keys upwards, as a key with subkeys is refused.
  if (!path || !keys_.contains(folded(*path)) || subkeys(*path).size() > 0) {
    return false;
  }
  keys_.erase(folded(*path));
  return true;
}

bool RegistryStore::deleteValue(const QString& keyPath, const QString& valueName) {
  Key* key = findKey(keyPath);
  return key != nullptr && key->values.removeIf([&](const Value& value) {
    return folded(value.name) == folded(valueName);
  }) > 0;
}

QStringList RegistryStore::subkeys(const QString& keyPath) const {
  QStringList names;
  const std::optional<QString> path = normalizedPath(keyPath);
  if (!path) {
    return names;
  }
  // The trailing backslash keeps Software\KorvianX out of the subkeys of Software\Korvian.
  const QString prefix = path->isEmpty() ? QString() : folded(*path) + u'\\';
  // Keys sharing the prefix lie next to each other in the sorted map, so the walk can stop at the
  // first that lacks it. It passes deeper keys too: below Software\Korvian, the rest Farben\Deep
  // still holds a backslash and is skipped, while Farben is taken.
  for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.startsWith(prefix);
       ++it) {
    const QString rest = it->second.path.mid(prefix.size());
    // The rest is empty for the root's own entry when the root is listed.
    if (!rest.isEmpty() && !rest.contains(u'\\')) {
      names.append(rest);
    }
  }
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  return names;
}

QList<ValueInfo> RegistryStore::values(const QString& keyPath) const {
  QList<ValueInfo> infos;
  if (const Key* key = findKey(keyPath)) {
    for (const Value& value : key->values) {
      infos.append(ValueInfo{value.name, typeOf(value.data)});
    }
  }
  return infos;
}

}  // namespace korvian::Registry
