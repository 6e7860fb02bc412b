/*
 * Splits the lines of an address list into fields, maps the columns to the parts of an address and
 * formats the results as POI lines or as a table for the web geocoder. An AdressZuordnung, kept in
 * the registry per import name, links the two halves: adressFelder splits by its separator and
 * adresseAus picks by its columns. geocoderAntwort goes the other way and turns the geocoder's
 * table into POI lines.
 */
#include "main/poi/import/adress_liste.h"

#include "common/vb/vb_format.h"
#include "platform/settings/registry.h"

#include <cmath>

namespace korvian {

namespace {

// Indexed by Rolle, so the order must follow that enum.
const std::array<const char*, AdressZuordnung::kRollen> kEndungen = {"_Name1", "_Name2", "_Street", "_Zip",
                                                                     "_City",  "_Land",  "_B1",     "_B2"};
const QString kSep = QStringLiteral("_Sep");
// Zero-based columns of the answer. The text is at the position Description has in the table sent;
// the coordinates follow it.
constexpr int kGeocoderText = 4;
constexpr int kGeocoderLat = 5;
constexpr int kGeocoderLon = 6;

// A missing value reads as "-1", the mark for no column.
QString wert(const QString& name) {
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, kImportAddKey, name, QStringLiteral("-1"));
}

// "Hauptstraße 12" -> "12": the last five characters from their blank on, when they hold one.
QString hausnummerAus(const QString& strasse) {
  // "Hauptstraße 12" ends in "ße 12", which gives "12", and "Weg 5 a" gives "5 a". A number of
  // five or more characters leaves no blank in the piece and yields nothing.
  if (strasse.isEmpty()) return {};
  const QString ende = strasse.right(5);
  const qsizetype blank = ende.indexOf(u' ');
  return blank < 0 ? QString() : ende.mid(blank).trimmed();
}

// A town column that begins with a postcode ("85356 Freising") loses it.
QString ortOhnePlz(const QString& ort) {
  // Six characters hold a five-digit postcode and its blank. For "1010 Wien" they are "1010 W",
  // which is no number, so that town stays whole.
  bool zahl = false;
  const int plz = ort.left(6).trimmed().toInt(&zahl);
  return zahl && plz > 0 ? ort.mid(6) : ort;
}

}  // namespace

QStringList adressFelder(const QString& zeile, QChar trenner) {
  QStringList felder;
  QString feld;
  bool zitat = false;
  // A quote only switches the state and is never copied: a,"b,c",d gives a / b,c / d. Without a
  // closing quote the rest of the line stays one field.
  for (const QChar c : zeile) {
    if (c == u'"') {
      zitat = !zitat;
    } else if (c == trenner && !zitat) {
      felder.append(feld);
      feld.clear();
    } else {
      feld += c;
    }
  }
  // The last field has no separator after it, so even an empty line gives one field.
  felder.append(feld);
  return felder;
}

std::optional<QChar> adressTrenner(const QString& ersteZeile) {
  for (const QChar trenner : {QChar(u','), QChar(u';')}) {
    if (adressFelder(ersteZeile, trenner).size() >= 4) return trenner;
  }
  return std::nullopt;
}

QString AdressZuordnung::feld(const QStringList& felder, Rolle rolle) const {
  const int i = spalte[rolle];
  return i >= 0 && i < felder.size() ? felder[i] : QString();
}

std::optional<AdressZuordnung> AdressZuordnung::laden(const QString& importName) {
  const QList<Registry::ValueInfo> werte = Registry::WerteAuflisten(Registry::HKEY_CURRENT_USER, kImportAddKey);
  const QString erster = importName + QLatin1String(kEndungen[Name1]);
  // Missing values read as -1, so only the presence of _Name1 tells an unknown import from one
  // with no columns assigned.
  if (std::none_of(werte.begin(), werte.end(),
                   [&](const Registry::ValueInfo& w) { return w.name.compare(erster, Qt::CaseInsensitive) == 0; }))
    return std::nullopt;
  AdressZuordnung z;
  for (int r = 0; r < kRollen; ++r) {
    bool ok = false;
    const int spalte = wert(importName + QLatin1String(kEndungen[static_cast<size_t>(r)])).toInt(&ok);
    // Text that is no number and negative numbers both count as no column.
    z.spalte[static_cast<size_t>(r)] = ok && spalte >= 0 ? spalte : -1;
  }
  const QString sep = Registry::StringLesen(Registry::HKEY_CURRENT_USER, kImportAddKey, importName + kSep, QStringLiteral(","));
  z.trenner = sep == QLatin1String(";") ? QChar(u';') : QChar(u',');
  return z;
}

void AdressZuordnung::speichern(const QString& importName) const {
  // Roles without a column are written too, as -1; laden relies on finding _Name1.
  for (int r = 0; r < kRollen; ++r) {
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kImportAddKey, importName + QLatin1String(kEndungen[static_cast<size_t>(r)]),
                              QString::number(spalte[static_cast<size_t>(r)]));
  }
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kImportAddKey, importName + kSep, QString(trenner));
}

Adresse adresseAus(const QStringList& felder, const AdressZuordnung& z) {
  Adresse a;
  const auto f = [&](AdressZuordnung::Rolle rolle) { return z.feld(felder, rolle); };
  a.strasse = f(AdressZuordnung::Strasse);
  a.hausnummer = hausnummerAus(a.strasse);
  a.plz = f(AdressZuordnung::Plz);
  // Only the town sent for the search loses its postcode.
  a.ort = ortOhnePlz(f(AdressZuordnung::Ort));
  a.land = f(AdressZuordnung::Land);
  const QString name1 = f(AdressZuordnung::Name1);
  const QString name2 = f(AdressZuordnung::Name2);
  a.name = (name1.isEmpty() ? QString() : name1 + u' ') + name2;
  // The text keeps the town column as read.
  QString text;
  // Adds a part with its surroundings only when it is filled, so empty columns leave no stray
  // dashes or commas. Shop, Hauptstraße 12, 85356 and Freising give "Shop - Hauptstraße 12 - 85356
  // Freising".
  const auto teil = [&](const QString& wert, const QString& vor, const QString& nach) {
    if (!wert.isEmpty()) text += vor + wert + nach;
  };
  teil(name1, {}, QStringLiteral(" "));
  teil(name2, {}, QStringLiteral(" "));
  teil(a.strasse, QStringLiteral("- "), QStringLiteral(" -"));
  teil(a.plz, QStringLiteral(" "), {});
  teil(f(AdressZuordnung::Ort), QStringLiteral(" "), {});
  teil(f(AdressZuordnung::B1), QStringLiteral(", "), {});
  teil(f(AdressZuordnung::B2), QStringLiteral(", "), {});
  a.poiText = text;
  return a;
}

// The text is not escaped; fields from adressFelder no longer contain double quotes.
QString adressPoiZeile(double lon, double lat, const QString& text) {
  return CStr(lon) + u',' + CStr(lat) + QStringLiteral(",\"") + text + u'"';
}

QString geocoderKopf() { return QStringLiteral("Address\tCity\tZipcode\tState\tDescription\r\n"); }

// The order must match geocoderKopf; the country goes into the State column.
QString geocoderZeile(const Adresse& a) {
  return QStringList{a.strasse, a.ort, a.plz, a.land, a.poiText}.join(u'\t') + QStringLiteral("\r\n");
}

std::optional<QStringList> geocoderAntwort(const QString& text) {
  if (!text.contains(QLatin1String("bg_lat"))) return std::nullopt;
  QStringList poiZeilen;
  const QStringList zeilen = text.split(QStringLiteral("\r\n"));
  // Starts at 1 because the first line holds the column names.
  for (qsizetype i = 1; i < zeilen.size(); ++i) {
    const QStringList spalten = zeilen[i].split(u'\t');
    // Also skips the empty piece after a final line break.
    if (spalten.size() <= kGeocoderLon) continue;
    bool latOk = false;
    bool lonOk = false;
    const double lat = spalten[kGeocoderLat].trimmed().toDouble(&latOk);
    const double lon = spalten[kGeocoderLon].trimmed().toDouble(&lonOk);
    if (!latOk || !lonOk || !std::isfinite(lat) || !std::isfinite(lon) || lat == 0 || lon == 0) continue;
    // The answer has latitude before longitude and the POI line the reverse: 48.4 and 11.7 become
    // 11.7,48.4. The numbers are copied as text, so their digits stay as received.
    poiZeilen.append(spalten[kGeocoderLon].trimmed() + u',' + spalten[kGeocoderLat].trimmed() + QStringLiteral(",\"") +
                     spalten[kGeocoderText] + u'"');
  }
  return poiZeilen;
}

}  // namespace korvian
