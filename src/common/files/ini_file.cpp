/*
 * Reads, changes and deletes keys in INI files through a process-wide cache of parsed documents. A
 * call loads its own copy of the document by absolute path, and the file is parsed again only when
 * its stamp has changed. Reads answer from an index built over the lines; changes edit the lines
 * themselves, rebuild the index and store the whole document, so untouched lines keep their text.
 * The cache locks itself for each call, and a failed store passes its cause through errno to the
 * delete function.
 */
#include "common/files/ini_file.h"

#include "common/files/atomic_file.h"
#include "common/files/file_stamp.h"
#include "common/text/text_encoding.h"
#include "common/vb/vb_error.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>

namespace korvian {
namespace {

// Strips U+0020 only, unlike trimmed(), which also takes tabs and line breaks. The public
// functions use it to decide whether an argument counts as empty.
QString trimSpaces(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin) == u' ') {
    ++begin;
  }
  while (end > begin && text.at(end - 1) == u' ') {
    --end;
  }
  return text.mid(begin, end - begin);
}

// Names as the lookup compares them.
QString nameKey(const QString& name) { return name.trimmed().toCaseFolded(); }

// Without enclosing quotes ("..." or '...').
QString unquoted(const QString& value) {
  // The size check keeps a lone quote character, which is its own front and back, from being cut.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
      value.back() == value.front()) {
    return value.mid(1, value.size() - 2);
  }
  return value;
}

// A name with a line break would write lines of its own (new keys or sections) into the file;
// a "]" ends a section header early and a "=" ends a key early. Such names are refused.
void checkName(const QString& name, QChar terminator, const char* what) {
  const bool broken = std::any_of(name.begin(), name.end(), [terminator](QChar c) {
    return c == u'\r' || c == u'\n' || c == QChar(0) || c == terminator;
  });
  if (broken) {
    throw VbError(5, QStringLiteral("Invalid INI %1 name: it holds a line break, NUL or '%2'")
                         .arg(QLatin1String(what), terminator),
                  QStringLiteral("INISchreiben"));
  }
}

// A line break inside a value would split it into lines of their own (new keys or sections).
QString singleLine(const QString& value) {
  QString result = value;
  result.replace(u'\r', u' ').replace(u'\n', u' ');
  return result;
}

enum class LineKind { Other, Section, Key };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  QString name;   // section or key name as written, trimmed
  QString value;  // key lines only
};

// The first "]" or "=" decides: "[A] x" is section A, and "a=b=c" is key a with value b=c. A
// header without "]" takes the rest of the line, so "[Mess" is section Mess. The semicolon test
// comes before the search for "=", which keeps "; a=b" a comment.
ParsedLine parseLine(const QString& line) {
  const QString trimmed = line.trimmed();
  if (trimmed.startsWith(u'[')) {
    const qsizetype close = trimmed.indexOf(u']');
    return {LineKind::Section, trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed(), {}};
  }
  if (trimmed.startsWith(u';')) {
    return {};
  }
  const qsizetype equals = trimmed.indexOf(u'=');
  if (equals < 0) {
    return {};
  }
  return {LineKind::Key, trimmed.left(equals).trimmed(),
          unquoted(trimmed.mid(equals + 1).trimmed())};
}

// One INI file as lines, with the encoding and line-break style it was read in.
class IniDocument {
 public:
  IniDocument() = default;

  static IniDocument fromBytes(const QByteArray& bytes) {
    IniDocument document;
    document.utf16_ = isUtf16Le(bytes);
    document.utf8_ = isValidUtf8(bytes);
    document.byteOrderMark_ = bytes.startsWith("\xEF\xBB\xBF");
    const QString text = document.utf16_ ? decodeUtf16Le(bytes) : decodeText(bytes);
    // The first break sets the style for the whole file, so a file with mixed breaks is written
    // back uniform. A break at position 0 has no character before it to test and leaves the
    // default "\n".
    const qsizetype firstBreak = text.indexOf(u'\n');
    if (firstBreak > 0 && text.at(firstBreak - 1) == u'\r') {
      document.lineBreak_ = QStringLiteral("\r\n");
    }
    document.lines_ = text.split(u'\n');
    // "a\nb\n" splits into "a", "b" and an empty piece. Since toBytes ends each line with a break,
    // keeping that piece would add a blank line at every write.
    if (text.endsWith(u'\n')) {
      document.lines_.removeLast();
    }
    for (QString& line : document.lines_) {
      if (line.endsWith(u'\r')) {
        line.chop(1);
      }
    }
    document.reindex();
    return document;
  }

  QByteArray toBytes() const {
    QString text;
    for (const QString& line : lines_) {
      text += line;
      text += lineBreak_;
    }
    // UTF-16 is tested first: its byte-order mark FF FE is not valid UTF-8, so utf8_ is false for
    // such files too and they would otherwise go out as Windows-1252.
    if (utf16_) {
      return encodeUtf16Le(text);
    }
    if (!utf8_) {
      return encodeWindows1252(text);
    }
    return (byteOrderMark_ ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
  }

  std::optional<QString> value(const QString& section, const QString& key) const {
    const auto keys = index_.constFind(nameKey(section));
    if (keys == index_.cend()) {
      return std::nullopt;
    }
    const auto found = keys->constFind(nameKey(key));
    if (found == keys->cend()) {
      return std::nullopt;
    }
    return *found;
  }

  // Replaces the first matching key in the first section of that name, the same one the index
  // answers from, and keeps the key's spelling as the file has it. Otherwise it adds the key to
  // that section, or a new section at the end of the file.
  void setValue(const QString& section, const QString& key, const QString& value) {
    const QString line = key.trimmed() + u'=' + singleLine(value);
    const qsizetype header = findSection(section, 0);
    if (header < 0) {
      if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty()) {
        lines_.append(QString());
      }
      lines_.append(u'[' + section.trimmed() + u']');
      lines_.append(line);
    } else {
      const qsizetype end = sectionEnd(header);
      // Follows the last non-blank line, so a new key lands before the blank lines that part this
      // section from the next. With "[A]", "x=1", "", "[B]" it moves from 1 to 2 and the key goes
      // in above the blank line.
      qsizetype insertAt = header + 1;
      bool replaced = false;
      for (qsizetype i = header + 1; i < end && !replaced; ++i) {
        const ParsedLine parsed = parseLine(lines_.at(i));
        if (parsed.kind == LineKind::Key && nameKey(parsed.name) == nameKey(key)) {
          lines_[i] = parsed.name + u'=' + singleLine(value);
          replaced = true;
        } else if (!lines_.at(i).trimmed().isEmpty()) {
          insertAt = i + 1;
        }
      }
      if (!replaced) {
        lines_.insert(insertAt, line);
      }
    }
    reindex();
  }

  // Removes the key from every section of that name; true when something was removed.
  bool removeKey(const QString& section, const QString& key) {
    const QString wanted = nameKey(key);
    return removeLinesIf(section, [&wanted](const ParsedLine& parsed) {
      return parsed.kind == LineKind::Key && nameKey(parsed.name) == wanted;
    });
  }

  // Removes every section of that name with all its lines; true when something was removed.
  bool removeSection(const QString& section) {
    return removeLinesIf(section, [](const ParsedLine&) { return true; });
  }

 private:
  // Drops the lines of every section of that name (header included) that `drop` picks, in one
  // pass, so that a file repeating a section many times is not rewritten once per repetition.
  template <typename Drop>
  bool removeLinesIf(const QString& section, Drop drop) {
    const QString wanted = nameKey(section);
    QStringList kept;
    kept.reserve(lines_.size());
    // Stays false up to the first header, so lines above it are kept.
    bool inSection = false;
    for (const QString& line : lines_) {
      const ParsedLine parsed = parseLine(line);
      if (parsed.kind == LineKind::Section) {
        inSection = nameKey(parsed.name) == wanted;
      }
      if (!inSection || !drop(parsed)) {
        kept.append(line);
      }
    }
    // Equal counts mean nothing was dropped; the caller can then leave the file unwritten.
    if (kept.size() == lines_.size()) {
      return false;
    }
    lines_ = std::move(kept);
    reindex();
    return true;
  }

  qsizetype findSection(const QString& section, qsizetype from) const {
    for (qsizetype i = from; i < lines_.size(); ++i) {
      const ParsedLine parsed = parseLine(lines_.at(i));
      if (parsed.kind == LineKind::Section && nameKey(parsed.name) == nameKey(section)) {
        return i;
      }
    }
    return -1;
  }

  qsizetype sectionEnd(qsizetype header) const {
    for (qsizetype i = header + 1; i < lines_.size(); ++i) {
      if (parseLine(lines_.at(i)).kind == LineKind::Section) {
        return i;
      }
    }
    return lines_.size();
  }

  // The first section of a name and the first key of a name in it win.
  void reindex() {
    index_.clear();
    QHash<QString, QString>* keys = nullptr;
    for (const QString& line : lines_) {
      const ParsedLine parsed = parseLine(line);
      if (parsed.kind == LineKind::Section) {
        const QString name = nameKey(parsed.name);
        // A repeated section gets no map, so its keys are skipped: with "[A]", "x=1", "[A]",
        // "y=2", y is not found. The pointer stays usable because index_ grows only here, where
        // the pointer is replaced at the same time; growing it elsewhere in the loop could move
        // the map.
        keys = index_.contains(name) ? nullptr : &index_[name];
      } else if (parsed.kind == LineKind::Key && keys != nullptr) {
        const QString name = nameKey(parsed.name);
        if (!keys->contains(name)) {
          keys->insert(name, parsed.value);
        }
      }
    }
  }

  // The lines are what gets written; index_ is derived from them, so a method that changes them
  // has to call reindex before value is used again.
  QStringList lines_;
  QString lineBreak_ = QStringLiteral("\n");
  bool utf16_ = false;
  bool utf8_ = true;
  bool byteOrderMark_ = false;
  QHash<QString, QHash<QString, QString>> index_;
};

// Parsed files, valid while their stamp matches the file on disk.
class IniCache {
 public:
  static IniCache& instance() {
    static IniCache cache;
    return cache;
  }

  // The file's current content; nullopt when it cannot be read.
  std::optional<IniDocument> load(const QString& path) {
    const std::lock_guard lock(mutex_);
    // Taken before the read: if the file changes in between, the entry carries the older stamp,
    // and the next load sees the difference and parses again.
    const std::optional<FileStamp> stamp = fileStamp(path);
    if (!stamp) {
      entries_.remove(path);
      return std::nullopt;
    }
    const auto cached = entries_.constFind(path);
    if (cached != entries_.cend() && cached->stamp == *stamp) {
      return cached->document;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      return std::nullopt;
    }
    const IniDocument document = IniDocument::fromBytes(file.readAll());
    remember(path, *stamp, document);
    return document;
  }

  // Writes the document to the file; false (errno set) when that failed.
  bool store(const QString& path, const IniDocument& document) {
    const std::lock_guard lock(mutex_);
    if (!writeFileAtomically(path, document.toBytes())) {
      // Removing the entry could change errno, which INILoeschen turns into the error code it
      // throws.
      const int error = errno;
      entries_.remove(path);
      errno = error;
      return false;
    }
    // The write gives the file a new stamp; recording it saves the next read a parse.
    if (const std::optional<FileStamp> stamp = fileStamp(path)) {
      remember(path, *stamp, document);
    }
    return true;
  }

  void forget(const QString& path) {
    const std::lock_guard lock(mutex_);
    entries_.remove(path);
  }

 private:
  static constexpr qsizetype kMaxEntries = 32;

  struct Entry {
    FileStamp stamp;
    IniDocument document;
  };

  // Call with mutex_ held; it is not recursive and must not be locked again here. A 33rd path
  // pushes out whichever entry the hash lists first, not necessarily the oldest, while a known
  // path replaces its own entry.
  void remember(const QString& path, const FileStamp& stamp, const IniDocument& document) {
    if (entries_.size() >= kMaxEntries && !entries_.contains(path)) {
      entries_.erase(entries_.begin());
    }
    entries_.insert(path, Entry{stamp, document});
  }

  std::mutex mutex_;
  QHash<QString, Entry> entries_;
};

// Relative and absolute spellings of a path share one entry; links are not resolved.
QString cacheKey(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// The Windows system error code for a failed file operation.
int systemErrorCode(int error) {
  switch (error) {
    case ENOENT:
      return 2;  // ERROR_FILE_NOT_FOUND
    case ENOTDIR:
      return 3;  // ERROR_PATH_NOT_FOUND
    case EACCES:
    case EPERM:
    case EROFS:
      return 5;  // ERROR_ACCESS_DENIED
    case ENOSPC:
      return 112;  // ERROR_DISK_FULL
    default:
      return 31;  // ERROR_GEN_FAILURE
  }
}

void deleteFile(const QString& path, bool ignoreErrors) {
  const QString file = trimSpaces(path);
  IniCache::instance().forget(cacheKey(file));
  if (!file.isEmpty() && ::unlink(QFile::encodeName(file).constData()) == 0) {
    return;
  }
  if (!ignoreErrors) {
    // The empty path is asked first because unlink was not called for it, so errno says nothing
    // about this deletion.
    if (file.isEmpty() || errno == ENOENT) {
      throw VbError(53, QStringLiteral("File not found"), QStringLiteral("INILoeschen"));
    }
    throw VbError(75, QStringLiteral("Path/File access error"), QStringLiteral("INILoeschen"));
  }
}

}  // namespace

void INISchreiben(const QString& path, const QString& section, const QString& key,
                  const QString& value) {
  if (trimSpaces(path).isEmpty() || trimSpaces(section).isEmpty() || trimSpaces(key).isEmpty()) {
    return;
  }
  checkName(section, u']', "section");
  checkName(key, u'=', "key");
  IniCache& cache = IniCache::instance();
  const QString file = cacheKey(path);
  // Stays as constructed for a new file: no lines, UTF-8 and "\n".
  IniDocument document;
  if (QFileInfo::exists(file)) {
    std::optional<IniDocument> loaded = cache.load(file);
    if (!loaded) {
      return;  // unreadable: leave it alone rather than replace it with one key
    }
    document = std::move(*loaded);
  }
  document.setValue(section, key, value);
  cache.store(file, document);
}

namespace SystemAPI {

QString INILesen(const QString& path, const QString& section, const QString& key,
                 const QString& defaultValue) {
  if (trimSpaces(path).isEmpty() || trimSpaces(section).isEmpty() || trimSpaces(key).isEmpty()) {
    return defaultValue;
  }
  const std::optional<IniDocument> document = IniCache::instance().load(cacheKey(path));
  if (!document) {
    return defaultValue;
  }
  const std::optional<QString> value = document->value(section, key);
  // The stored value has already lost its quotes, so a quoted "NULL" in the file also gives the
  // default; the match is case-sensitive, so null does not.
  if (!value || *value == u"NULL") {
    return defaultValue;
  }
  return value->left(kIniMaxValueLength);
}

void INILoeschen(const QString& path, const QString& section, const QString& key,
                 bool ignoreErrors) {
  if (trimSpaces(section).isEmpty()) {
    deleteFile(path, ignoreErrors);
    return;
  }
  IniCache& cache = IniCache::instance();
  const QString file = cacheKey(path);
  // Holds an errno value until the throw, where EACCES, for example, becomes 5. It stays 0 when
  // the file does not exist, but an empty path is set to ENOENT and raises 2.
  int error = 0;
  if (trimSpaces(path).isEmpty()) {
    error = ENOENT;
  } else if (QFileInfo::exists(file)) {
    std::optional<IniDocument> document = cache.load(file);
    if (!document) {
      error = EACCES;  // a folder or an unreadable file
    } else {
      const bool changed = trimSpaces(key).isEmpty() ? document->removeSection(section)
                                                     : document->removeKey(section, key);
      // Nothing is written when no line matched, so deleting an absent key succeeds even in a
      // read-only file.
      if (changed && !cache.store(file, *document)) {
        error = errno;
      }
    }
  }
  if (error != 0 && !ignoreErrors) {
    throw VbError(systemErrorCode(error), QStringLiteral("System Error Code"),
                  QStringLiteral("DeleteSetting [INI-File]"));
  }
}

QString BoolText(double value) { return value != 0 ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace SystemAPI
}  // namespace korvian
