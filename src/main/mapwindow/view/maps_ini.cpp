/*
 * Reads the map folder into records and writes a record back to Maps.ini. A picture file is tied
 * to its section by the file name without its ending, and two key tables serve reading and writing
 * alike, so both handle the same fields. Fields outside the tables, such as those from
 * berechneKartenFelder, are worked out after reading and not stored.
 */
#include "main/mapwindow/view/maps_ini.h"

#include "common/files/ini_file.h"
#include "common/text/number_text.h"

#include <QDir>

#include <array>

namespace korvian {
namespace {

QString iniPfad(const QString& mapsFolder) {
  return QDir(mapsFolder).filePath(QStringLiteral("Maps.ini"));
}

// The number keys in the order they are written, with the field each fills.
struct ZahlSchluessel {
  const char* name;
  // A pointer to the member lets one loop fill or write whichever field the key names.
  float KartenRecord::*feld;
};
constexpr std::array<ZahlSchluessel, 14> kZahlSchluessel = {{
    {"PicWidth", &KartenRecord::PicWidth},
    {"PicHeight", &KartenRecord::PicHeight},
    {"RightTopLat", &KartenRecord::RightTopLat},
    {"LeftTopLon", &KartenRecord::LeftTopLon},
    {"LeftTopX", &KartenRecord::LeftTopX},
    {"LeftTopY", &KartenRecord::LeftTopY},
    {"LeftBotX", &KartenRecord::LeftBotX},
    {"LeftBotY", &KartenRecord::LeftBotY},
    {"RightTopLon", &KartenRecord::RightTopLon},
    {"RightTopX", &KartenRecord::RightTopX},
    {"RightTopY", &KartenRecord::RightTopY},
    {"MiddleBotLat", &KartenRecord::MiddleBotLat},
    {"MiddleBotX", &KartenRecord::MiddleBotX},
    {"MiddleBotY", &KartenRecord::MiddleBotY},
}};

struct FlagSchluessel {
  const char* name;
  bool KartenRecord::*feld;
};
constexpr std::array<FlagSchluessel, 5> kFlagSchluessel = {{
    {"ShowStreet", &KartenRecord::ShowStreet},
    {"ShowCities", &KartenRecord::ShowCities},
    {"ShowAreas", &KartenRecord::ShowAreas},
    {"ShowOther", &KartenRecord::ShowOther},
    {"ShowMap", &KartenRecord::ShowMap},
}};

// A stored flag: "1"/"0" as written, also "True"/"False" and other numbers.
bool flagAusText(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  return SystemAPI::ZahlAusText(t) != 0;
}

// A missing number counts as 0, a missing flag as set, and a missing alias becomes the section
// name. The derived fields come last because they build on the values read.
KartenRecord leseAbschnitt(const QString& ini, const QString& section) {
  KartenRecord karte;
  karte.Name = section;
  for (const auto& s : kZahlSchluessel) {
    karte.*s.feld = static_cast<float>(
        SystemAPI::ZahlAusText(SystemAPI::INILesen(ini, section, QLatin1String(s.name), 0)));
  }
  for (const auto& s : kFlagSchluessel) {
    karte.*s.feld = flagAusText(SystemAPI::INILesen(ini, section, QLatin1String(s.name), 1));
  }
  karte.MapAlias = SystemAPI::INILesen(ini, section, QStringLiteral("MapAlias"), section);
  berechneKartenFelder(karte);
  return karte;
}

}  // namespace

bool istKartenbild(const QString& dateiName) {
  static const QStringList kEndungen = {QStringLiteral("jpg"), QStringLiteral("gif"),
                                        QStringLiteral("bmp"), QStringLiteral("png"),
                                        QStringLiteral("tif")};
  // The dot must be fourth from the end, so "Tal.jpeg" is refused. Below 1 there is no name before
  // the dot, and a negative index is avoided.
  const qsizetype punkt = dateiName.size() - 4;
  if (punkt < 1 || dateiName[punkt] != QLatin1Char('.')) return false;
  return kEndungen.contains(dateiName.mid(punkt + 1).toLower());
}

bool istPositionssymbol(const QString& dateiName, QString* symbolName) {
  const QString klein = dateiName.toLower();
  if (!klein.contains(QLatin1String("pos_")) || !klein.contains(QLatin1String(".bmp"))) return false;
  // "Pos_Auto.bmp" gives "Auto": four characters go at the front and four at the end.
  if (symbolName) *symbolName = dateiName.mid(4).chopped(4);
  return true;
}

KartenOrdner leseKartenOrdner(const QString& mapsFolder) {
  KartenOrdner ordner;
  const QString ini = iniPfad(mapsFolder);
  const QDir dir(mapsFolder);
  // Sorting by name keeps record numbers steady when an unchanged folder is read again.
  const QStringList namen = dir.entryList(QDir::Files, QDir::Name);
  for (const QString& name : namen) {
    QString symbol;
    // Tested first, because a symbol file ending in .bmp would also pass as a map picture.
    if (istPositionssymbol(name, &symbol)) {
      ordner.positionssymbole.append(symbol);
      continue;
    }
    if (!istKartenbild(name)) continue;
    const QString section = name.chopped(4);
    // LeftTopLon marks a picture as calibrated. Tal.jpg and Tal.png share the section Tal, so both
    // would get a record from it.
    if (SystemAPI::INILesen(ini, section, QStringLiteral("LeftTopLon")).trimmed().isEmpty()) {
      continue;
    }
    KartenRecord karte = leseAbschnitt(ini, section);
    karte.Datei = dir.filePath(name);
    ordner.karten.anhaengen(std::move(karte));
  }
  return ordner;
}

// An empty text falls back on the record's Name. Records count from 1, and each match adds a star:
// "Tal" becomes "*Tal", and a later record already called "*Tal" makes it "**Tal".
QString neuerAlias(const KartenRecordListe& karten, int index, QString text) {
  if (text.isEmpty()) text = karten[index].Name;
  for (int i = 1; i <= karten.anzahl(); ++i) {
    if (karten[i].MapAlias == text) text.prepend(QLatin1Char('*'));
  }
  return text;
}

void MapSave(const QString& mapsFolder, const KartenRecord& karte, const QLocale& locale) {
  const QString ini = iniPfad(mapsFolder);
  QLocale ohneGruppen = locale;
  // Keeps separators out of large numbers: a German locale writes 1234.5 as "1234,5" and not
  // "1.234,5".
  ohneGruppen.setNumberOptions(QLocale::OmitGroupSeparator);
  for (const auto& s : kZahlSchluessel) {
    INISchreiben(ini, karte.Name, QLatin1String(s.name),
                 ohneGruppen.toString(karte.*s.feld, 'g', 7));
  }
  for (const auto& s : kFlagSchluessel) {
    INISchreiben(ini, karte.Name, QLatin1String(s.name), SystemAPI::BoolText(karte.*s.feld));
  }
  INISchreiben(ini, karte.Name, QStringLiteral("MapAlias"), karte.MapAlias);
}

}  // namespace korvian
