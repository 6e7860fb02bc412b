/*
 * Takes a POI file in one of several formats from its choice to a stored group. Datei_Auswerten
 * recognises the format, derives the group key and prepares the window's values; ImportPOI then
 * reads the file into rows in memory, writes them to a working table and puts that in place of the
 * group or adds it to the group. A KML file needs ImportKML in between, which points POIQuelle at
 * a text file the reader understands. The steps share quelle, POIQuelle and POIGruppe, so an
 * evaluation must come first. Database and format errors travel as VbError and end as an info
 * line.
 */
#include "main/poi/import/poi_import.h"

#include "common/files/durable_replace.h"
#include "common/files/file_functions.h"
#include "common/files/ini_file.h"
#include "common/run/clock.h"
#include "common/run/user_input_pause.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_val.h"
#include "main/poi/import/kml_conversion.h"
#include "main/poi/import/ov2_reader.h"
#include "main/poi/import/poi_files.h"
#include "main/poi/import/poi_guide.h"
#include "main/poi/import/quoted_fields.h"
#include "main/poi/import/speed_camera_list.h"
#include "main/poi/store/poi_group_key.h"
#include "main/poi/store/poi_line.h"
#include "main/poi/store/poi_prompts.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/settings/settings_arrays.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace korvian {

namespace {

constexpr int kPoiWarnungen = 240;      // EinstCheck: POI warnings on
constexpr int kBlitzerHinweis = 250;    // EinstCheck: speed-camera conditions hint shown
const QString kInvalidFormat = QStringLiteral("Invalid file format");
// Written in the VEZEZ folder by the evaluation and again by the import; ImportPOI removes it at
// the end of a run whatever the outcome.
const QString kGuideWork = QStringLiteral("VEZEZ_Import.tmp");

// The program's end asked while the import reads its file: it stops there.
struct ImportCutOff {};

QString countText(qint64 count) { return count < 0 ? QStringLiteral("?") : QString::number(count); }

// Zero counts as no number, so a line with a zero coordinate is not recognised as ASC by its
// fields.
bool nonZeroNumber(const QString& field) { return beginsWithNumber(field) && leadingNumber(field) != 0; }

// The speed of a speed-camera record as the Integer column takes it.
int speedValue(const QString& field) {
  // Thrown inside the row loop of writeRows, so a bad speed costs only its own row and counts
  // towards the error limit.
  if (!beginsWithNumber(field)) throw VbError(13, QStringLiteral("Type mismatch"));
  // Halves round to the even neighbour in the default rounding mode, and the range is checked
  // afterwards: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768 and overflows.
  const double value = std::nearbyint(Val(field));
  if (value < -32768 || value > 32767) throw VbError(6, QStringLiteral("Overflow"));
  return static_cast<int>(value);
}

// Display name and category of "1 Tankstellen Aral": "Aral" in "Tankstellen".
std::pair<QString, QString> nameRule(const QString& key) {
  if (key.size() <= 2 || key[1] != QLatin1Char(' ')) return {key, {}};
  // In "1 Tankstellen Aral" the search from index 3 finds the blank at 13: the name is what
  // follows it, the category the 11 characters from index 2. "1 Aral" has no further blank, so the
  // name is "Aral" and the category stays empty.
  const qsizetype blank = key.indexOf(QLatin1Char(' '), 3);
  if (blank < 0) return {key.mid(2), {}};
  return {key.mid(blank + 1), key.mid(2, blank - 2)};
}

}  // namespace

// pfade_ reads the path from dienste_, not from the moved-from parameter; this relies on dienste_
// being declared before pfade_.
PoiImport::PoiImport(PoiImportDienste dienste) : dienste_(std::move(dienste)), pfade_(dienste_.programmPfad) {}

QString PoiImport::text(int row, int column) const { return dienste_.templates->texts().text(row, column); }

void PoiImport::setInfo(const QString& text) {
  // Stored before the callback runs, so that a listener reads the new line.
  info = text;
  if (onInfo) onInfo();
}

void PoiImport::notice(const QString& text, int category) {
  if (dienste_.notices) dienste_.notices->Hinweis(text, category, true, 120);
}

bool PoiImport::evaluateGuide(const QString& path) {
  if (!dienste_.converter) return false;
  QDir().mkpath(pfade_.vezezFolder());
  const std::optional<PoiFuehrerDaten> daten =
      convertPoiGuide(*dienste_.converter, path, pfade_.vezezFolder() + QLatin1Char('/') + kGuideWork);
  if (!daten) return false;
  const std::optional<QString> key = poiGroupKey(daten->firstCategory, false);
  if (!key) return false;
  // Handed over through the member: for a guide, Datei_Auswerten takes its key from POIGruppe.
  POIGruppe = *key;
  poiCount = daten->count;
  return true;
}

// Kind of a text file; the group key for speed-camera lists. nullopt: no POI file.
std::optional<QString> PoiImport::evaluateText(const QString& path) {
  const QStringList lines = readTextLines(path);
  const QString first = firstDataLine(lines);
  // The header decides before the extension does, so a speed-camera list is recognised here
  // whatever its suffix.
  if (isSpeedCameraHeader(first)) {
    quelle = PoiQuelle::Blitzerliste;
    poiCount = static_cast<qint64>(readSpeedCameraList(lines).records.size());
    return kDangerKey;
  }
  const QString extension = QFileInfo(path).suffix().toUpper();
  // Padded to five fields below, because the test reads indexes up to 4.
  QStringList fields = splitQuotedFields(first);
  while (fields.size() < 5) fields.append(QString());
  // Either the suffix is ASC and there is a data line, or the fields tell: two coordinates with
  // nothing at positions 3 and 4, as in 9.1,48.1,"Cafe", or numbers at positions 0, 1, 3 and 4.
  // Position 2 is not looked at.
  const bool asc = (extension == QLatin1String("ASC") && !first.isEmpty()) ||
                   (nonZeroNumber(fields[0]) && nonZeroNumber(fields[1]) && fields[3].isEmpty() && fields[4].isEmpty()) ||
                   (nonZeroNumber(fields[0]) && nonZeroNumber(fields[1]) && nonZeroNumber(fields[3]) &&
                    nonZeroNumber(fields[4]));
  if (asc) {
    quelle = PoiQuelle::Asc;
    poiCount = 0;
    // This count is for the window only; the import decides line by line with parsePoiLine and may
    // arrive at another number.
    for (const QString& line : lines) {
      if (nonZeroNumber(line.section(QLatin1Char(','), 0, 0))) ++poiCount;
    }
    // Empty but present: a POI file whose key is still to come from its name, unlike nullopt.
    return QString();
  }
  // The records are not read yet, so poiCount keeps -1 and the window shows a question mark.
  if (extension == QLatin1String("OV2")) {
    quelle = PoiQuelle::Ov2;
    return QString();
  }
  return std::nullopt;
}

bool PoiImport::Datei_Auswerten(const QString& path) {
  // The results of an earlier evaluation are reset first, so a return on failure leaves the import
  // disabled.
  POIQuelle = path;
  POIGruppe.clear();
  quelle = PoiQuelle::Keine;
  poiCount = -1;
  importEnabled = false;
  updateChecked = true;
  updateEnabled = false;
  if (!DateiExistiert(path)) {
    setInfo(text(100, 2));
    return false;
  }
  setInfo(text(130, 1));
  const auto fail = [&](const QString& line) {
    quelle = PoiQuelle::Keine;
    setInfo(line);
    return false;
  };
  const auto invalid = [&](const QString& key) {
    return fail(dienste_.importTitel + QLatin1Char(' ') + key + QStringLiteral(" - Error: ") + kInvalidFormat);
  };
  try {
    // The store must exist before its group tables are listed further down.
    if (ensurePoiStore(pfade_)) (*dienste_.settings).EinstCheck[kPoiWarnungen] = true;
  } catch (const VbError& error) {
    return fail(dienste_.importTitel + QStringLiteral(" - Error: ") + error.description());
  }
  setInfo(QStringLiteral(".."));

  const QString extension = QFileInfo(path).suffix().toUpper();
  QString key;
  if (path.endsWith(QLatin1String("mdb"))) {
    if (!evaluateGuide(path)) return fail(QStringLiteral("Access/File Error - ") + path);
    quelle = PoiQuelle::Fuehrer;
    key = POIGruppe;
  } else if (extension == QLatin1String("KML")) {
    // The whole path is searched, folder names included. The file itself is not opened here;
    // ImportKML reads it later.
    const bool danger = path.contains(QLatin1String("scdb"));
    quelle = danger ? PoiQuelle::BlitzerKml : PoiQuelle::Kml;
    if (danger) key = kDangerKey;
  } else {
    const std::optional<QString> textKey = evaluateText(path);
    if (!textKey) {
      const QString name = QFileInfo(path).fileName();
      return invalid(name.left(std::max<qsizetype>(0, name.size() - 4)));
    }
    key = *textKey;
  }
  // ASC, OV2 and ordinary KML files arrive here without a key and take it from the file name.
  if (key.isEmpty()) {
    const QString name = QFileInfo(path).fileName();
    // Cuts the dot and a three-letter suffix: "Aral.kml" gives "Aral". The lower bound of 0
    // matters for names under four characters, since left() with a negative count returns the
    // whole string.
    const QString raw = name.left(std::max<qsizetype>(0, name.size() - 4));
    const std::optional<QString> safe = poiGroupKey(raw, false);
    if (!safe) return invalid(raw);
    key = *safe;
  }
  POIGruppe = key;

  // The store: its total, and the group when it exists.
  QString dateText;
  long long groupCount = 0;
  long long total = 0;
  try {
    PoiStoreHandle store(pfade_);
    QString dots = info;
    for (const PoiGruppenTabelle& table : poiGroupTables(store.database())) {
      total += table.recordCount;
      dots += QLatin1Char('.');
      // The total needs every table, so the loop goes on after a match. Names are compared without
      // regard to case, as in ImportPOI.
      if (table.name.compare(key, Qt::CaseInsensitive) != 0) continue;
      groupCount = table.recordCount;
      dateText = SystemAPI::TextVorlage(*dienste_.templates, text(125, 2),
                                        QLocale::system().toString(table.created, QLocale::ShortFormat));
      updateEnabled = true;
    }
    setInfo(dots);
  } catch (const VbError& error) {
    return fail(dienste_.importTitel + QLatin1Char(' ') + key + QStringLiteral(" - Error: ") + error.description());
  }

  // Indexed by the value of PoiQuelle, so the order must follow the enum: Asc is 4 and gives
  // "Navigon".
  const QString sources[] = {QString(), QStringLiteral("MapMonkey"), QStringLiteral("Google Earth"),
                             QStringLiteral("Google Earth"), QStringLiteral("Navigon"), QStringLiteral("TomTom"),
                             QStringLiteral("VEZEZ-Daten")};
  // The defaults come first: the frame caption needs displayName, and the stored section of an
  // existing group is loaded over them afterwards.
  applyDefaults();
  setInfo(dateText + QLatin1Char('\n') +
          SystemAPI::TextVorlage(*dienste_.templates, text(126, 2), sources[static_cast<int>(quelle)],
                                 countText(quelle == PoiQuelle::BlitzerKml ? -1 : poiCount)) +
          QLatin1Char('\n') +
          SystemAPI::TextVorlage(*dienste_.templates, text(124, 2), QString::number(groupCount),
                                 QString::number(total)));
  importEnabled = true;
  frameCaption = text(171, 1) + QStringLiteral(" - ") + werte.displayName;
  findPictures();
  // 0 means no number yet; ImportPOI then gives the group the count of existing tables plus one.
  werte.gruppenIndex = 0;
  if (updateEnabled) {
    loadPoiSection(pfade_, key, werte);
    const QString picture = SystemAPI::TextVorlage(
        *dienste_.templates, SystemAPI::INILesen(pfade_.settings(), key, QStringLiteral("Picture"), QString()),
        pfade_.programmPfad());
    // A stored picture is taken only while its file exists.
    if (DateiExistiert(picture)) werte.bildDatei = picture;
    werte.warnBildDatei = SystemAPI::TextVorlage(
        *dienste_.templates, SystemAPI::INILesen(pfade_.settings(), key, QStringLiteral("WarnPicture"), QString()),
        pfade_.programmPfad());
  }
  return true;
}

void PoiImport::applyDefaults() {
  const bool danger = isDangerKey(POIGruppe);
  werte.time = danger ? QStringLiteral("25") : QStringLiteral("35");
  werte.angle = danger ? QStringLiteral("35") : QStringLiteral("70");
  werte.radius = danger ? QStringLiteral("1500") : QStringLiteral("1200");
  check2Enabled = !danger;
  // Only switched off for speed cameras; for other groups the earlier choice stays.
  if (danger) werte.sayPOIText = false;
  werte.displayName = POIGruppe;
  // Other sources keep the whole key as display name. A key without a category leaves the category
  // values as they were.
  if (quelle == PoiQuelle::Asc || quelle == PoiQuelle::Ov2) {
    const auto [name, category] = nameRule(POIGruppe);
    werte.displayName = name;
    if (!category.isEmpty()) {
      werte.categoryText = category;
      werte.category = -1;
    }
  }
  werte.speakPOI = danger ? text(90, 1) : werte.displayName;
}

void PoiImport::findPictures() {
  werte.bildDatei.clear();
  werte.warnBildDatei.clear();
  // For "in/Aral.asc" this looks for "in/Aral.bmp". A picture beside the source wins over one
  // named after the group, and the "_2" picture is looked up only along with the latter.
  const QString beside = findFileAnyCase(POIQuelle.left(POIQuelle.size() - 4) + QStringLiteral(".bmp"));
  const QString own = findFileAnyCase(pfade_.inFolder(POIGruppe + QStringLiteral(".bmp")));
  if (!beside.isEmpty() && DateiExistiert(beside)) {
    werte.bildDatei = beside;
  } else if (!own.isEmpty() && DateiExistiert(own)) {
    werte.bildDatei = own;
    const QString warn = findFileAnyCase(pfade_.inFolder(POIGruppe + QStringLiteral("_2.bmp")));
    if (!warn.isEmpty()) werte.warnBildDatei = warn;
  }
  pictureMissing = werte.bildDatei.isEmpty();
}

bool PoiImport::ImportKML() {
  const bool danger = isDangerKey(POIGruppe);
  QFile file(POIQuelle);
  QByteArray bytes;
  // A file that cannot be opened leaves the bytes empty, and convertKml judges them.
  if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  const KmlUmwandlung umwandlung = convertKml(bytes, danger);
  if (!umwandlung.loaded) {
    setInfo(umwandlung.loadError);
    return false;
  }
  const QString target = pfade_.inFolder(danger ? QStringLiteral("Import_Danger.csv") : QStringLiteral("Import_POI.asc"));
  // With no camera found nothing is written; the old file is removed so that the records of an
  // earlier conversion are not imported again.
  if (danger && umwandlung.placemarks == 0) {
    QFile::remove(target);
  } else if (!writeTextLines(target, umwandlung.lines)) {
    const QString line = QStringLiteral("Error while KML-Import: 75/Path/File access error");
    setInfo(line);
    notice(line, 3);
    return false;
  }
  setInfo(QStringLiteral("Convert ") + QString::number(umwandlung.placemarks) + QStringLiteral("  - OK"));
  // From here on the import reads this file, and delAfter deletes this file, not the KML.
  POIQuelle = target;
  return true;
}

// Reads all rows into memory before writeRows touches the store, so a cut-off here leaves the
// group's table unchanged. The originals of copied guide photos are collected in photos, for
// ImportPOI to delete if asked.
std::vector<PoiDatensatz> PoiImport::readSource(QStringList& photos) {
  std::vector<PoiDatensatz> rows;
  // Events run while the file is read; the program's end asked meanwhile cuts the import off
  // there, with nothing of it stored.
  qint64 lastPump = dienste_.clock->tickMs();
  const auto pumpUnlessEnding = [&] {
    // The end flag is looked at only after events have run, at most once per interval of 50 ms, so
    // a quick read may finish without a check.
    if (dienste_.clock->tickMs() - lastPump < kProgressIntervalMs) return;
    lastPump = dienste_.clock->tickMs();
    if (dienste_.pumpEvents) dienste_.pumpEvents();
    if (UserInputPause::endPending()) throw ImportCutOff{};
  };
  const auto addPoi = [&](const PoiZeile& poi) {
    rows.push_back({poi.longitude, poi.latitude, poi.text, poi.plz, poi.ort, {}, 0});
    pumpUnlessEnding();
  };
  switch (quelle) {
    case PoiQuelle::Blitzerliste:
    case PoiQuelle::BlitzerKml:
      // The loop binds to a data member of the returned temporary, which keeps the whole result
      // alive. The speed stays text; writeRows converts it, so a bad one becomes a row error.
      for (const BlitzerEintrag& camera : readSpeedCameraList(readTextLines(POIQuelle)).records) {
        rows.push_back({camera.longitude, camera.latitude, {}, {}, {}, camera.speed, 0});
        pumpUnlessEnding();
      }
      break;
    case PoiQuelle::Ov2: {
      QFile file(POIQuelle);
      if (!file.open(QIODevice::ReadOnly)) throw VbError(53, QStringLiteral("File not found"));
      for (const Ov2Poi& poi : readOv2(file.readAll()).pois) addPoi(poiLabelParts(poi.longitude, poi.latitude, poi.name));
      break;
    }
    case PoiQuelle::Fuehrer: {
      const QString work = pfade_.vezezFolder() + QLatin1Char('/') + kGuideWork;
      if (!convertPoiGuide(*dienste_.converter, POIQuelle, work)) {
        // A conversion stopped by the program's end also comes back as a failure, so the flag is
        // asked before the failure is reported as an error.
        if (UserInputPause::endPending()) throw ImportCutOff{};
        throw VbError(3024, QStringLiteral("Access/File Error - ") + POIQuelle);
      }
      const QString folder = pfade_.groupFolder(POIGruppe);
      QDir().mkpath(folder);
      const QString beside = QFileInfo(POIQuelle).absolutePath() + QLatin1Char('/');
      for (const PoiFuehrerEintrag& entry : readPoiGuide(work)) {
        rows.push_back({entry.longitude, entry.latitude, entry.text.left(kMaxPoiText), entry.plz, entry.ort, {}, entry.id});
        for (const char* suffix : {"-1.jpg", "-2.jpg"}) {
          const QString name = QString::number(entry.id) + QString::fromLatin1(suffix);
          const QString photo = findFileAnyCase(beside + name);
          if (photo.isEmpty()) continue;
          // QFile::copy does not overwrite, so an earlier photo has to go first. Only a photo that
          // was really copied is listed, so delAfter does not remove one that has no copy.
          QFile::remove(folder + QLatin1Char('/') + name);
          if (QFile::copy(photo, folder + QLatin1Char('/') + name)) photos.append(photo);
        }
        pumpUnlessEnding();
      }
      break;
    }
    // ASC files and the text file made by ImportKML are read here. Lines without a POI drive the
    // event pump too, so a long run of them does not block the window.
    default:
      forEachTextLine(POIQuelle, [&](const QString& line) {
        if (const std::optional<PoiZeile> poi = parsePoiLine(line)) {
          addPoi(*poi);
        } else {
          pumpUnlessEnding();
        }
      });
      break;
  }
  return rows;
}

void PoiImport::reportError(int written, const QString& description) {
  // The number is that of the row that would have been written next: after 4 good rows the line
  // says 5. Failed rows are not counted in.
  const QString line = dienste_.importTitel + QString::number(written + 1) + QLatin1Char(' ') + POIGruppe +
                       QStringLiteral(" - Error: ") + description;
  setInfo(line);
  notice(line, 3);
}

// Writes the rows into the working table; false when the error limit was reached or the
// program's end cut the import off.
bool PoiImport::writeRows(const std::vector<PoiDatensatz>& rows, int& written, int& errors) {
  PoiStoreHandle store(pfade_);
  dao::Database& db = store.database();
  // A run broken off by an exception can leave its working table behind, so it is cleared before a
  // new one is made.
  if (db.TableDefs().Contains(kImportTableName)) db.TableDefs().Delete(kImportTableName);
  const PoiTabellenArt art = quelle == PoiQuelle::Blitzerliste || quelle == PoiQuelle::BlitzerKml
                                 ? PoiTabellenArt::Blitzer
                                 : (quelle == PoiQuelle::Fuehrer ? PoiTabellenArt::Fuehrer : PoiTabellenArt::Einfach);
  createPoiGroupTable(db, kImportTableName, art);
  dao::Recordset table = db.OpenRecordset(kImportTableName);
  qint64 lastProgress = dienste_.clock->tickMs();
  for (const PoiDatensatz& row : rows) {
    try {
      table.AddNew();
      table.Fields(QStringLiteral("Longitude")) = row.longitude;
      table.Fields(QStringLiteral("Latitude")) = row.latitude;
      if (art == PoiTabellenArt::Blitzer) {
        table.Fields(QStringLiteral("Speed")) = speedValue(row.speed);
      } else {
        table.Fields(QStringLiteral("Text")) = row.text;
        table.Fields(QStringLiteral("PLZ")) = row.plz;
        table.Fields(QStringLiteral("Ort")) = row.ort;
        if (art == PoiTabellenArt::Fuehrer) table.Fields(QStringLiteral("POIID")) = row.poiId;
      }
      table.Update();
      ++written;
    } catch (const VbError& error) {
      // Drops the half-filled record so that the next AddNew can start afresh. An error from the
      // cancelling itself is swallowed, as the row's own error is the one to report.
      try {
        table.CancelUpdate();
      } catch (const VbError&) {
      }
      reportError(written, error.description());
      // Errors add up over the whole run: nine bad rows among good ones still lead to a stored
      // group, the tenth drops the working table.
      if (++errors >= kErrorLimit) {
        table.Close();
        db.TableDefs().Delete(kImportTableName);
        return false;
      }
    }
    if (dienste_.clock->tickMs() - lastProgress >= kProgressIntervalMs) {
      lastProgress = dienste_.clock->tickMs();
      setInfo(QStringLiteral("\n") + dienste_.importTitel + QString::number(written) + QLatin1Char(' ') + POIGruppe);
      if (dienste_.pumpEvents) dienste_.pumpEvents();
      // The program's end cuts the import off: the group stays as it was.
      if (UserInputPause::endPending()) {
        table.Close();
        db.TableDefs().Delete(kImportTableName);
        return false;
      }
    }
  }
  table.Close();

  // Put the group in place in one transaction.
  const bool exists = db.TableDefs().Contains(POIGruppe);
  dao::Workspace workspace = dao::DBEngine::instance().Workspaces(0);
  // Deleting the old table and renaming the new one belong together: between the two steps the
  // group does not exist, and a rollback brings the old one back.
  workspace.BeginTrans();
  try {
    // Nothing written leaves the old group alone, and the function still returns true, so the run
    // ends with 0 rows and OK.
    if (written == 0) {
      db.TableDefs().Delete(kImportTableName);
    } else if (exists && !updateChecked) {
      const QString columns = art == PoiTabellenArt::Blitzer
                                  ? QStringLiteral("Longitude, Latitude, Speed")
                                  : (art == PoiTabellenArt::Fuehrer ? QStringLiteral("Longitude, Latitude, Text, PLZ, Ort, POIID")
                                                                    : QStringLiteral("Longitude, Latitude, Text, PLZ, Ort"));
      // The values go in with a single arg call, so a percent sign in the group name is not taken
      // for a placeholder. The copy covers just the columns filled above.
      db.Execute(QStringLiteral("INSERT INTO [%1] (%2) SELECT %2 FROM [%3]").arg(POIGruppe, columns, kImportTableName));
      db.TableDefs().Delete(kImportTableName);
    } else {
      if (exists) db.TableDefs().Delete(POIGruppe);
      db.TableDefs()(kImportTableName).setName(POIGruppe);
    }
    workspace.CommitTrans();
  } catch (...) {
    workspace.Rollback();
    // Rethrown so that ImportPOI reports it; the working table, filled before the transaction,
    // stays until the next run clears it.
    throw;
  }
  return true;
}

void PoiImport::ImportPOI(int dateiNummer) {
  if (POIQuelle.contains(QLatin1String("Blitzer")) || isDangerKey(POIGruppe)) {
    const QString hint = SystemAPI::Zeilenumbrueche(SystemAPI::TextVorlage(*dienste_.templates, text(167, 2)));
    // Declining returns before anything has changed, so the import stays enabled for the same
    // file.
    if (!dienste_.prompts->askOkCancel(text(165, 2), hint)) return;
    dienste_.settings->EinstCheck[kBlitzerHinweis] = false;
  }
  // While the import lets events run, no tap reaches what writes or reloads the POI store.
  const UserInputPause inputPause;
  importEnabled = false;
  setInfo(dienste_.importTitel);
  if (dienste_.pumpEvents) dienste_.pumpEvents();

  int written = 0;
  int errors = 0;
  bool belowLimit = false;
  QStringList photos;
  bool newGroup = true;
  try {
    if (POIGruppe.isEmpty()) throw VbError(5, kInvalidFormat);
    {
      // The block ends this handle's life before the file is read and writeRows opens its own.
      // newGroup has to be settled now, since the group may exist after writeRows.
      PoiStoreHandle store(pfade_);
      const std::vector<PoiGruppenTabelle> tables = poiGroupTables(store.database());
      for (const PoiGruppenTabelle& table : tables) {
        if (table.name.compare(POIGruppe, Qt::CaseInsensitive) == 0) newGroup = false;
      }
      if (werte.gruppenIndex == 0) werte.gruppenIndex = static_cast<int>(tables.size()) + 1;
    }
    const std::vector<PoiDatensatz> rows = readSource(photos);
    belowLimit = writeRows(rows, written, errors);
    if (belowLimit) {
      // The settings follow only once the rows are in place, so a run that fails while reading or
      // writing rows leaves them as they were.
      SavePOISetting(pfade_, POIGruppe, werte, dienste_.clock->now().date());
      if (newGroup) {
        QFile ini(pfade_.settings());
        if (ini.open(QIODevice::Append)) ini.write("\r\n\r\n");
      }
      // With no rows written the old guide database stays, to match the old table that stayed too.
      if (quelle == PoiQuelle::Fuehrer && written > 0) {
        const QString work = pfade_.vezezFolder() + QLatin1Char('/') + kGuideWork;
        const QString target = pfade_.groupFolder(POIGruppe) + QStringLiteral("/VEZEZ.res");
        // The guide replaces the group's old one in one step and stays after a power cut: the
        // source may be deleted right after.
        if (!replaceFileDurably(work, target)) throw VbError(75, QStringLiteral("Path/File access error"));
        indexPoiGuide(target);
      }
      const QString ok = dienste_.importTitel + QString::number(written) + QLatin1Char(' ') + POIGruppe +
                         QStringLiteral(" - OK");
      setInfo(ok);
      dienste_.settings->EinstCheck[kPoiWarnungen] = true;
      notice(ok, 2);
    }
  } catch (const ImportCutOff&) {
    belowLimit = false;  // the program's end: the group stays as it was, nothing to report
  } catch (const VbError& error) {
    belowLimit = false;
    reportError(written, error.description());
  }
  // Reached after success, error and cut-off alike, because the handlers above do not return.
  QFile::remove(pfade_.vezezFolder() + QLatin1Char('/') + kGuideWork);
  // Both handlers set belowLimit to false, so the source and its photos are deleted only after a
  // completed run.
  if (belowLimit && werte.delAfter) {
    QFile::remove(POIQuelle);
    for (const QString& photo : photos) QFile::remove(photo);
  }
  // Compacting needs the store closed; the handles opened above lived in inner scopes and are gone
  // by now. At the program's end both steps are skipped.
  if (dateiNummer < 2 && QFileInfo::exists(pfade_.store()) && !UserInputPause::endPending()) {
    compactStore();
    if (dienste_.afterImport) dienste_.afterImport();
  }
  updateChecked = true;
  updateEnabled = false;
}

void PoiImport::compactStore() {
  setInfo(info + QStringLiteral("\nDatabase compacting..."));
  try {
    const QString connect = passwordConnect(poiStorePassword());
    if (dienste_.compact) {
      dienste_.compact(pfade_.store(), connect);
    } else {
      dao::DBEngine::instance().CompactInPlace(pfade_.store(), connect);
    }
    // info already holds the import's result and the compacting text, so the OK is added behind
    // them; the error case below replaces the whole line.
    setInfo(info + QStringLiteral("Database compacting OK"));
  } catch (const VbError& error) {
    setInfo(QStringLiteral("Database compacting - Error: ") + error.description());
  }
}

}  // namespace korvian
