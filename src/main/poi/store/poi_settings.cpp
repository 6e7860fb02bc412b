/*
 * Keeps a POI group's form values in its own section of the settings file and its pictures in the
 * POI folder. SavePOISetting writes the text values first, then copies the pictures and records
 * their paths; loadPoiSection reads a part of those keys back. The category texts share the file
 * in a section of their own, which saving adds to and readPoiCategories collects. The bounds for
 * typed numbers stand apart: neither saving nor loading applies them.
 */
#include "main/poi/store/poi_settings.h"

#include "common/files/durable_replace.h"
#include "common/files/file_functions.h"
#include "common/files/ini_file.h"
#include "common/text/number_text.h"
#include "common/vb/vb_error.h"
#include "main/poi/store/poi_store.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace korvian {

namespace {

const QString kCategorySection = QStringLiteral("Category");
constexpr int kCategoryKeysAlwaysRead = 10;

QString bounded(const QString& text, double maximum, const QString& replacement) {
  if (text.isEmpty()) return text;
  bool ok = false;
  const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
  return !ok || value == 0 || value > maximum ? replacement : text;
}

// Canonical paths see through links and "..", but are empty for a missing file, so two missing
// files would look the same; hence the absolute paths when either is missing.
bool sameFile(const QString& a, const QString& b) {
  const QFileInfo first(a);
  const QFileInfo second(b);
  if (first.exists() && second.exists()) return first.canonicalFilePath() == second.canonicalFilePath();
  return first.absoluteFilePath() == second.absoluteFilePath();
}

// Copies the picture over the target, which holds the old picture or the whole new one even
// after a power cut (the source may be deleted next); raises VbError 75 when it cannot.
void copyPicture(const QString& source, const QString& target) {
  const QString partial = target + QStringLiteral(".part");
  // QFile::copy refuses to overwrite, so a partial file left by a broken-off save would block this
  // one.
  QFile::remove(partial);
  if (!QFile::copy(source, partial)) throw VbError(75, QStringLiteral("Path/File access error"));
  if (!replaceFileDurably(partial, target)) {
    QFile::remove(partial);
    throw VbError(75, QStringLiteral("Path/File access error"));
  }
}

QString flag(bool value) { return SystemAPI::BoolText(value ? 1 : 0); }

}  // namespace

QString boundedTime(const QString& text) { return bounded(text, 3600, QStringLiteral("30")); }
QString boundedAngle(const QString& text) { return bounded(text, 180, QStringLiteral("10")); }
QString boundedRadius(const QString& text) { return bounded(text, 100000, QStringLiteral("1000")); }

void SavePOISetting(const PoiPfade& pfade, const QString& key, const PoiFormWerte& werte, const QDate& today) {
  if (key.isEmpty()) return;
  const QString ini = pfade.settings();
  const auto write = [&](const QString& name, const QString& value) { INISchreiben(ini, key, name, value); };
  // A position of -1, as sortPoiCategory gives for an empty text, is stored as 0.
  const int category = std::max(0, werte.category);
  write(QStringLiteral("DisplayName"), werte.displayName);
  write(QStringLiteral("Category"), QString::number(category));
  write(QStringLiteral("Active"), QStringLiteral("1"));
  write(QStringLiteral("Index"), QString::number(werte.gruppenIndex));
  write(QStringLiteral("Voice"), flag(werte.voice));
  write(QStringLiteral("SayforPOI"), werte.speakPOI);
  write(QStringLiteral("SayPOIText"), flag(werte.sayPOIText));
  write(QStringLiteral("Sound"), werte.sound);
  write(QStringLiteral("Time"), werte.time);
  write(QStringLiteral("Angle"), werte.angle);
  write(QStringLiteral("Radius"), werte.radius);
  write(QStringLiteral("Date"), QLocale::system().toString(today, QLocale::ShortFormat));
  write(QStringLiteral("DelPOIinTab"), QStringLiteral("0"));

  const QString picture = pfade.inFolder(key + QStringLiteral(".bmp"));
  // The source may already be the group's own picture. Copying is then pointless, and "delete
  // after" would remove the only picture, so the deletion sits in this branch, after the copy has
  // succeeded.
  if (DateiExistiert(werte.bildDatei) && !sameFile(werte.bildDatei, picture)) {
    copyPicture(werte.bildDatei, picture);
    write(QStringLiteral("Picture"), picture);
    if (werte.delAfter) QFile::remove(werte.bildDatei);
  } else {
    // With no new picture, one saved earlier under the group's key stays in use.
    write(QStringLiteral("Picture"), DateiExistiert(picture) ? picture : QString());
  }

  const QString warnPicture = pfade.inFolder(key + QStringLiteral("_2.bmp"));
  if (DateiExistiert(werte.warnBildDatei) && !sameFile(werte.warnBildDatei, warnPicture)) {
    copyPicture(werte.warnBildDatei, warnPicture);
    write(QStringLiteral("WarnPicture"), warnPicture);
  } else {
    // Unlike the group picture, an empty or missing path clears the entry even if an earlier
    // "_2.bmp" exists.
    write(QStringLiteral("WarnPicture"), DateiExistiert(werte.warnBildDatei) ? werte.warnBildDatei : QString());
  }

  // Position 0 is the language's own text and is not stored.
  if (category > 0) INISchreiben(ini, kCategorySection, QString::number(category), werte.categoryText);
  write(QStringLiteral("NavSync"), flag(werte.navSync));
}

void loadPoiSection(const PoiPfade& pfade, const QString& key, PoiFormWerte& werte) {
  const QString ini = pfade.settings();
  const auto read = [&](const char* name, const QString& fallback) {
    return SystemAPI::INILesen(ini, key, QString::fromLatin1(name), fallback);
  };
  const auto number = [&](const char* name) { return static_cast<int>(SystemAPI::ZahlAusText(read(name, QStringLiteral("0")))); };
  // Texts are overwritten even when their key is missing: Time, Angle and Radius then become empty
  // instead of keeping the struct's 30, 70 and 1500.
  werte.displayName = read("DisplayName", key);
  werte.category = number("Category");
  werte.voice = number("Voice") != 0;
  werte.speakPOI = read("SayforPOI", {});
  werte.sayPOIText = number("SayPOIText") != 0;
  werte.sound = read("Sound", {});
  werte.time = read("Time", {});
  werte.angle = read("Angle", {});
  werte.radius = read("Radius", {});
  werte.gruppenIndex = number("Index");
  werte.navSync = number("NavSync") != 0;
}

QStringList readPoiCategories(const QString& settingsPath, const QString& firstEntry) {
  QStringList entries{firstEntry};
  for (int key = 0;; ++key) {
    const QString value = SystemAPI::INILesen(settingsPath, kCategorySection, QString::number(key), QString());
    if (value.isEmpty()) {
      // Keys 0 to 10 may have gaps; from 11 on the first empty one ends the list. With 0, 2, 10,
      // 11 and 13 stored, reading stops at 12 and 13 is not reached.
      if (key > kCategoryKeysAlwaysRead) break;
      continue;
    }
    entries.append(value);
  }
  return entries;
}

int sortPoiCategory(QStringList& entries, const QString& typed) {
  if (typed.isEmpty()) return -1;
  const qsizetype found = entries.indexOf(typed);
  if (found >= 0) return static_cast<int>(found);
  // Nothing is reordered; a new text goes last, so the positions of the others stay valid.
  entries.append(typed);
  return static_cast<int>(entries.size() - 1);
}

}  // namespace korvian
