/*
 * Turns the POIs near the current position into records of the message table. POIAnzeige derives a
 * search width from the speed and opens the store; buildGroups then rebuilds POIGruppen,
 * queryGroups reads the active groups, addRecord writes or renews a record per hit, and expire
 * removes those past their end. The row order matters: the row number goes into the records and
 * selects the single group, and a width raised for one group carries over to later ones. Each
 * group takes its options from the settings section named after its key. With warnings off or the
 * store missing, only the traffic row is kept.
 */
#include "main/poi/window/poi_anzeige.h"

#include "common/files/file_functions.h"
#include "common/files/ini_file.h"
#include "common/text/number_text.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/poi/store/poi_group_key.h"
#include "main/poi/store/poi_line.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/languages/text_templates.h"
#include "main/traffic/messages/meldung_entfernung.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "platform/dao/storage/jet_errors.h"
#include "platform/settings/program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace korvian {

namespace {

constexpr int kPoiWarnungen = 240;  // EinstCheck: POI warnings on
constexpr int kMeilen = 204;        // EinstCheck: miles per hour
// Multiplying turns km/h into mph, dividing turns mph back into km/h.
constexpr double kMilesFactor = 0.621;
constexpr int kLifeSeconds = 90;
constexpr int kEmptyResultSeconds = 30;
const QString kTraffic = QStringLiteral("Traffic");
const QString kWayPoints = QStringLiteral("WayPoints");

enum Spalte { kName = 1, kAktiv = 2, kSchluessel = 3, kBild = 4, kIndex = 5, kKategorie = 6 };

// Clamps before the cast, because a double outside the range of the byte type has no defined
// conversion: 300 with cap 255 gives 255, and a negative value gives 0.
std::uint8_t byteValue(double value, int cap) { return static_cast<std::uint8_t>(std::clamp<double>(value, 0, cap)); }

}  // namespace

// pfade_ reads dienste_, not the moved-from parameter; this works because dienste_ is declared
// first in the class.
PoiAnzeige::PoiAnzeige(Dienste dienste) : dienste_(std::move(dienste)), pfade_(dienste_.programmPfad) {}

QString PoiAnzeige::text(int row) const { return dienste_.templates->texts().text(row, 1); }

bool PoiAnzeige::miles() const { return dienste_.settings->EinstCheck.value(kMeilen); }

QString PoiAnzeige::setting(const QString& key, const char* name, const QString& fallback) const {
  return SystemAPI::INILesen(pfade_.settings(), key, QString::fromLatin1(name), fallback);
}

// Fills the program folder into a path template, so "#1/POI/Weg.bmp" names a file below that
// folder.
QString PoiAnzeige::expand(const QString& path) const {
  return SystemAPI::TextVorlage(*dienste_.templates, path, pfade_.programmPfad());
}

// The pseudo group "Traffic" alone, in row 0, when the traffic database exists. A window
// loaded before the rows changed learns them anew (its traffic row among them).
void PoiAnzeige::onlyTrafficRow() {
  // The copy is compared as a whole, so repeated calls with the same row do not set the window up
  // again.
  const std::vector<PoiGruppenZeile> before = POIGruppen;
  trafficRowAlone();
  if (POIGruppen != before && dienste_.fenster) dienste_.fenster->INITForm();
}

// The table has one row even without the traffic database; its key is then empty.
void PoiAnzeige::trafficRowAlone() {
  POIGruppen.assign(1, PoiGruppenZeile{});
  if (!QFileInfo::exists(programPath(pfade_.programmPfad(), QStringLiteral("\\Data\\TMC\\TMC_DB.res")))) return;
  PoiGruppenZeile& row = POIGruppen[0];
  row[kName] = setting(kTraffic, "DisplayName", text(25));
  row[kAktiv] = setting(kTraffic, "Active", QStringLiteral("1"));
  row[kSchluessel] = kTraffic;
  const QString picture =
      expand(setting(kTraffic, "Picture", programPath(pfade_.programmPfad(), QStringLiteral("\\Data\\TMC\\Traffic.bmp"))));
  row[kBild] = DateiExistiert(picture) ? picture : QString();
  row[kIndex] = setting(kTraffic, "Index", QStringLiteral("1"));
}

// Removes a group for good: table, picture, settings section and the window's picture list. The
// picture path must be read before the section that holds it is deleted.
void PoiAnzeige::removeGroup(dao::Database& store, const QString& key) {
  store.TableDefs().Delete(key);
  const QString picture = expand(setting(key, "Picture", QString()));
  // Only a picture lying directly in the POI folder is deleted; one the user chose from elsewhere
  // stays. Canonical paths make differently written forms of the same folder compare equal.
  const QString poiFolder = QDir(pfade_.folder()).canonicalPath();
  const QFileInfo pictureInfo(picture);
  if (!picture.isEmpty() && pictureInfo.exists() && !poiFolder.isEmpty() &&
      pictureInfo.canonicalPath() == poiFolder)
    QFile::remove(picture);
  // A section that cannot be deleted does not stop the rebuild: rows are made from tables, and the
  // table is already gone.
  try {
    SystemAPI::INILoeschen(pfade_.settings(), key, QString(), true);
  } catch (const VbError&) {
  }
  if (dienste_.fenster) dienste_.fenster->clearPicList();
}

// Rebuilds the rows from the store's tables, after removing the groups marked with DelPOIinTab.
// The rows are sorted by index, and this order is what POIEinzelGruppe and GroupSequence refer to.
void PoiAnzeige::buildGroups(dao::Database& store) {
  std::vector<PoiGruppenTabelle> tables = poiGroupTables(store, false);
  // i moves on only when nothing was erased, since erase shifts the next table into the current
  // place.
  for (size_t i = 0; i < tables.size();) {
    if (setting(tables[i].name, "DelPOIinTab", QStringLiteral("0")) == QLatin1String("1")) {
      removeGroup(store, tables[i].name);
      tables.erase(tables.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  const size_t count = tables.size();
  // Room for the stored groups, then Traffic at count and WayPoints at count + 1. Rows left blank
  // have an empty key, which queryGroups skips.
  POIGruppen.assign(count + 4, PoiGruppenZeile{});
  for (size_t i = 0; i < count; ++i) {
    const QString& key = tables[i].name;
    PoiGruppenZeile& row = POIGruppen[i];
    row[kName] = setting(key, "DisplayName", key);
    row[kAktiv] = setting(key, "Active", QStringLiteral("0"));
    row[kSchluessel] = key;
    const QString own = pfade_.inFolder(key + QStringLiteral(".bmp"));
    const QString picture = expand(setting(key, "Picture", DateiExistiert(own) ? own : QString()));
    row[kBild] = DateiExistiert(picture) ? picture : QString();
    // Without a stored index the first table gets 2, which puts it after Traffic (1) and before
    // WayPoints (99).
    row[kIndex] = setting(key, "Index", QString::number(i + 2));
    row[kKategorie] = setting(key, "Category", QStringLiteral("0"));
  }
  const auto pseudoGroup = [&](PoiGruppenZeile& row, const QString& key, const QString& picture, const char* index) {
    row[kName] = setting(key, "DisplayName", text(25));
    row[kAktiv] = setting(key, "Active", QStringLiteral("1"));
    row[kSchluessel] = key;
    const QString path = expand(setting(key, "Picture", programPath(pfade_.programmPfad(), picture)));
    row[kBild] = DateiExistiert(path) ? path : QString();
    row[kIndex] = setting(key, "Index", QString::fromLatin1(index));
    row[kKategorie] = setting(key, "Category", QStringLiteral("0"));
  };
  if (QFileInfo::exists(programPath(pfade_.programmPfad(), QStringLiteral("\\Data\\TMC\\TMC_DB.res"))))
    pseudoGroup(POIGruppen[count], kTraffic, QStringLiteral("\\Data\\TMC\\Traffic.bmp"), "1");
  pseudoGroup(POIGruppen[count + 1], kWayPoints, QStringLiteral("\\POI\\WayPoint.bmp"), "99");

  // Bubble sort by index, with unnamed rows sinking to the end. Indexes are compared as numbers,
  // so 10 comes after 9, and equal ones keep their order. A row is not moved behind an unnamed
  // one, otherwise the blank rows with their empty index would rise to the top.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (size_t r = 0; r + 1 < POIGruppen.size(); ++r) {
      const PoiGruppenZeile& a = POIGruppen[r];
      const PoiGruppenZeile& b = POIGruppen[r + 1];
      if ((leadingNumber(a[kIndex]) > leadingNumber(b[kIndex]) && !b[kName].isEmpty()) || (a[kName].isEmpty() && !b[kName].isEmpty())) {
        std::swap(POIGruppen[r], POIGruppen[r + 1]);
        swapped = true;
      }
    }
  }
  // removeGroup empties the picture list, so a removal leads to one new setup here, however many
  // groups went.
  if (dienste_.fenster && dienste_.fenster->picListEmpty()) dienste_.fenster->INITForm();
}

// Adds (or refreshes) the record of the current row of rs (nullptr: the empty-result record);
// returns its index, or 0 when the speed-camera filter dropped it.
int PoiAnzeige::addRecord(const GpsFix& fix, int row, const QString& key, dao::Recordset* rs, int columns) {
  MeldungsListe& liste = *dienste_.meldungen;
  const QDateTime now = dienste_.clock->ZeitJetzt();
  const bool danger = isDangerKey(key);
  const int index = liste.eintragAnhaengen();
  Meldung& m = liste[index];
  const PoiGruppenZeile& gruppe = POIGruppen[static_cast<size_t>(row)];
  // The negative code is how expire() tells these records from the other messages in the same
  // table.
  m.EventCode = danger ? -1 : -2;
  m.GroupSequence = static_cast<std::uint8_t>(row);
  m.Road = key;
  m.Text = setting(key, "SayforPOI", danger ? text(90) : key);
  // An empty result has no position, so the record carries little more than a title and ends after
  // 30 seconds instead of 90.
  if (!rs) {
    m.Title = gruppe[kName] + QStringLiteral(" - ") + QStringLiteral("No Entry found in your radius.");
    if (!gruppe[kBild].isEmpty()) m.Icon = key;
    m.Received = m.Updated = now;
    m.EndTime = now.addSecs(kEmptyResultSeconds);
    return index;
  }
  // Radius is divided by 1000 here but by 100000 in queryGroups: 5000 gives 5.0 in the record and
  // a half-width of 0.05 degrees in the search.
  m.Location = SystemAPI::ZahlAusText(setting(key, "Radius", QStringLiteral("2000"))) / 1000.0;
  m.Duration = byteValue(SystemAPI::ZahlAusText(setting(key, "Time", QStringLiteral("20"))), 255);
  m.UpdateClass = byteValue(SystemAPI::ZahlAusText(setting(key, "Angle", danger ? QStringLiteral("35") : QStringLiteral("120"))), 250);
  m.Complete = SystemAPI::ZahlAusText(setting(key, "Voice", QStringLiteral("0"))) != 0 ? -1 : 0;
  m.Lat1 = rs->Fields(QStringLiteral("Latitude")).toDouble();
  m.Lon1 = rs->Fields(QStringLiteral("Longitude")).toDouble();
  m.Picture = expand(setting(key, "WarnPicture", QString()));
  m.Sound = expand(setting(key, "Sound", QString()));
  if (danger) {
    int s = rs->Fields(QStringLiteral("Speed")).toInt();
    const QString unit = miles() ? text(8) : text(9);
    const auto speedText = [&](int value) {
      // Only the spoken and shown number is converted: 50 becomes CInt(31.05) = 31 in miles, while
      // the icon name and Diversion keep 50.
      const int shown = miles() ? CInt(value * kMilesFactor) : value;
      return SystemAPI::TextVorlage(*dienste_.templates, text(92), QString::number(shown), unit);
    };
    // Speed is a code as well as a limit. 1 to 899 is a plain limit, a negative value is a limit
    // plus text 91 (-70 gives "70BlAmpel"), 0 is text 91 without a limit, and 1001 to 1003 pick
    // one of three icons. Other values, such as 950, get no title and end up with the general icon
    // below.
    if (s >= 1 && s <= 899) {
      m.Icon = QString::number(s) + QStringLiteral("Bl");
      m.Title = text(90) + QLatin1Char(' ') + speedText(s);
    } else if (s < 0) {
      s = -s;
      m.Icon = QString::number(s) + QStringLiteral("BlAmpel");
      m.Title = text(90) + QLatin1Char(' ') + text(91) + QStringLiteral("\r\n") + speedText(s);
    } else if (s == 0) {
      m.Icon = QStringLiteral("BlAmpel");
      m.Title = text(90) + QLatin1Char(' ') + text(91);
    } else if (s >= 1001 && s <= 1003) {
      static const char* const kIcons[] = {"BlVariable", "BlSection", "BlTunnel"};
      m.Icon = QString::fromLatin1(kIcons[s - 1001]);
      m.Title = text(90);
    }
    // By now s is never negative; the cap keeps it within the 16-bit field that keepCamera reads.
    m.Diversion = static_cast<std::int16_t>(std::min(s, 32767));
    if (!DateiExistiert(pfade_.inFolder(m.Icon + QStringLiteral(".bmp")))) m.Icon = kDangerKey;
  } else {
    m.Directionality = byteValue(SystemAPI::ZahlAusText(setting(key, "SayPOIText", QStringLiteral("0"))), 255);
    m.Title = gruppe[kName] + QStringLiteral(" - ") + rs->Fields(QStringLiteral("Text")).toString();
    if (!gruppe[kBild].isEmpty()) m.Icon = key;
    // Only tables with at least 7 columns are asked for POIID.
    m.POIId = columns >= 7 ? rs->Fields(QStringLiteral("POIID")).toInt() : 0;
  }
  // Looks for an earlier record of the same POI. Exact comparison of the coordinates works because
  // both come from the same stored values.
  int target = index;
  for (int i = 1; i < liste.MeldungsAnzahl() && i != index; ++i) {
    const Meldung& older = liste[i];
    if (older.EventCode == m.EventCode && older.Text == m.Text && older.Lat1 == m.Lat1 && older.Lon1 == m.Lon1) {
      target = i;
      break;
    }
  }
  // If the POI is already listed, the new record goes and the older one is renewed. m must not be
  // used after this removal. A new record is updated against the fix first, because keepCamera
  // needs its CourseAngle and Distance.
  if (target != index) {
    liste.entfernen(index);
  } else {
    TMC_Meld_aktualisieren(m, fix);
  }
  Meldung& kept = liste[target];
  kept.Received = kept.Updated = now;
  kept.EndTime = now.addSecs(kLifeSeconds);
  // The filter also applies to older records, so a camera listed earlier disappears once it no
  // longer matters at the present speed.
  if (danger && !keepCamera(kept, fix)) {
    liste.entfernen(target);
    return 0;
  }
  return target;
}

bool PoiAnzeige::keepCamera(const Meldung& m, const GpsFix& fix) const {
  const double kmh = miles() ? fix.Geschwindigkeit / kMilesFactor : fix.Geschwindigkeit;
  if (kmh > 110) return !(m.CourseAngle > 30 || m.Diversion < 55);
  if (kmh > 80) return !(m.CourseAngle > 60 || m.Diversion == 30);
  return !(m.CourseAngle > 140 && m.Distance > 1.2);
}

void PoiAnzeige::queryGroups(dao::Database& store, const GpsFix& fix, double d) {
  const double lat = fix.Breite;
  const double lon = fix.Laenge;
  for (size_t r = 0; r < POIGruppen.size(); ++r) {
    const QString key = POIGruppen[r][kSchluessel];
    // The two pseudo groups have rows but are not queried as tables.
    if (key.isEmpty() || POIGruppen[r][kAktiv] != QLatin1String("1") || key == kTraffic || key == kWayPoints) continue;
    if (POIEinzelGruppe != -1 && POIEinzelGruppe != static_cast<int>(r)) continue;
    const int columns = store.TableDefs(key).Fields().Count();
    const bool danger = isDangerKey(key);
    // d is raised and never lowered within a call: after a group with Radius 5000, the following
    // groups are searched with at least 0.05 degrees, whatever their own radius.
    if (!danger) d = std::max(d, SystemAPI::ZahlAusText(setting(key, "Radius", QStringLiteral("2000"))) / 100000.0);
    // Bounds compared with >= and <= (Between, inclusive) so the Latitude index serves.
    const QString sql =
        danger ? QStringLiteral("SELECT * FROM [%1] WHERE (Longitude>? and Longitude<?) and (Latitude>? and Latitude<?)")
               : QStringLiteral("SELECT * FROM [%1] WHERE (Longitude>=? and Longitude<=?) and (Latitude>=? and Latitude<=?)");
    const auto query = [&](double half) {
      return store.OpenRecordset(sql.arg(key), dao::dbOpenForwardOnly, 0,
                                 {lon - half, lon + half, lat - half, lat + half});
    };
    const int limit = danger ? 100 : 1000;
    dao::Recordset rs;
    if (POIEinzelGruppe == -1) {
      rs = query(d);
    } else {
      // A single group is searched in doubling steps until something turns up. The last factor is
      // 64 for cameras (limit 100) and 512 for other groups (limit 1000). With d = 0.02, a POI 1
      // degree away is missed at 32 (0.64) and found at 64 (1.28).
      for (int k = 2; k <= limit; k *= 2) {
        rs = query(k * d);
        if (!rs.Eof()) break;
      }
    }
    if (POIEinzelGruppe != -1 && !danger && rs.Eof()) addRecord(fix, static_cast<int>(r), key, nullptr, columns);
    for (; !rs.Eof(); rs.MoveNext()) addRecord(fix, static_cast<int>(r), key, &rs, columns);
    rs.Close();
  }
}

void PoiAnzeige::expire() {
  MeldungsListe& liste = *dienste_.meldungen;
  const QDateTime now = dienste_.clock->ZeitJetzt();
  // Runs backwards because a removal shifts the later entries. A record ending exactly now still
  // stays.
  for (int i = liste.MeldungsAnzahl(); i >= 1; --i) {
    if (liste[i].EventCode < 0 && liste[i].EndTime < now) liste.entfernen(i);
  }
}

void PoiAnzeige::POIAnzeige(const GpsFix& fix) {
  if (!dienste_.settings->EinstCheck.value(kPoiWarnungen)) {
    onlyTrafficRow();
    return;
  }
  QDir().mkpath(pfade_.folder());
  // Slow speeds count as 45, so the half-width is at least 45 / 2500 = 0.018 degrees; 100 km/h
  // gives 0.04. POIBereich keeps this basic box, without the widening done per group.
  double v = std::max(fix.Geschwindigkeit, 45);
  if (miles() && fix.Geschwindigkeit > 45) v = fix.Geschwindigkeit / kMilesFactor;
  const double d = v / 2500.0;
  POIBereich = {fix.Breite + d, fix.Breite - d, fix.Laenge + d, fix.Laenge - d};
  std::optional<PoiStoreHandle> store;
  try {
    store.emplace(pfade_);
  } catch (const VbError& error) {
    switch (error.number()) {
      case dao::errFileInUse:
      case dao::errExclusiveElsewhere:
        return;  // another user holds the store: the next call queries
      case dao::errFileNotFound:
      case dao::errInvalidPath:
        if (dienste_.notices) dienste_.notices->Hinweis(QStringLiteral("POI -> Please import POIs (POI->Import..)"), 0, true, 120);
        // Switching the warnings off keeps the notice from returning on every call; the next call
        // ends at the first check.
        dienste_.settings->EinstCheck[kPoiWarnungen] = false;
        onlyTrafficRow();
        return;
      default:
        if (dienste_.notices)
          dienste_.notices->Hinweis(QStringLiteral("POI -> %1(%2)").arg(error.description()).arg(error.number()), 0, true, 120);
        return;
    }
  }
  try {
    buildGroups(store->database());
    // Position 0/0 counts as no fix: nothing is queried, but groups are still rebuilt and old
    // records expire. expire() comes last so that a POI found again is renewed before its old end
    // time is checked.
    if (fix.Breite != 0 || fix.Laenge != 0) queryGroups(store->database(), fix, d);
    expire();
  } catch (const VbError& error) {
    if (dienste_.notices)
      dienste_.notices->Hinweis(QStringLiteral("POI -> %1(%2)").arg(error.description()).arg(error.number()), 0, true, 120);
  }
}

}  // namespace korvian
