/*
 * Reads the five tables into records. leseTabelle does what they have in common, from opening the
 * file to checking each row, and hands the fields to a small lambda that builds the record;
 * ladePoiTabellen pairs each file with its field count and its lambda. The first error throws, so
 * a caller gets all five tables or none.
 */
#include "main/poi/poidata/poi_tabellen.h"

#include <QDir>
#include <QFile>

namespace korvian::poidata {
namespace {

// The rows of one table, each checked for its number of fields; `lese` turns a row into a record.
template <typename Zeile, typename Lese>
std::vector<Zeile> leseTabelle(const QString& ordner, const QString& name, int felder, Lese lese) {
  const QString pfad = QDir(ordner).filePath(name);
  QFile datei(pfad);
  if (!datei.open(QIODevice::ReadOnly)) throw TabellenFehler(("cannot open " + pfad).toStdString());
  std::vector<Zeile> zeilen;
  int nummer = 0;
  for (const QString& zeile : QString::fromUtf8(datei.readAll()).split(QLatin1Char('\n'))) {
    // Counted before comments and empty lines are skipped, so that an error message names the real
    // line of the file.
    ++nummer;
    const QString text = QString(zeile).remove(QLatin1Char('\r'));
    if (text.isEmpty() || text.startsWith(QLatin1Char('#'))) continue;
    // Empty fields are kept: two tabs in a row enclose a field without text and do not shorten the
    // row.
    const QStringList f = text.split(QLatin1Char('\t'));
    const QString ort = QStringLiteral("%1:%2: ").arg(pfad).arg(nummer);
    if (f.size() != felder) {
      throw TabellenFehler((ort + QStringLiteral("%1 fields, %2 expected").arg(f.size()).arg(felder)).toStdString());
    }
    // The field must convert as a whole: "7x" throws instead of giving 7.
    const auto zahl = [&ort](const QString& feld) {
      bool ok = false;
      const int wert = feld.toInt(&ok);
      if (!ok) throw TabellenFehler((ort + QStringLiteral("not a number: ") + feld).toStdString());
      return wert;
    };
    // The size check above is what allows the lambdas to index f without a look at its length.
    zeilen.push_back(lese(f, zahl));
  }
  return zeilen;
}

}  // namespace

PoiTabellen ladePoiTabellen(const QString& ordner) {
  PoiTabellen t;
  // The field count and the lambda have to change together: 5 fields here, read as f[0] to f[4].
  t.schluessel = leseTabelle<PoiSchluessel>(ordner, QStringLiteral("POIKey.tsv"), 5, [](const QStringList& f, auto zahl) {
    return PoiSchluessel{zahl(f[0]), zahl(f[1]), {f[2], f[3], f[4]}};
  });
  t.werte = leseTabelle<PoiWert>(ordner, QStringLiteral("POIValues.tsv"), 6, [](const QStringList& f, auto zahl) {
    return PoiWert{zahl(f[0]), f[1], f[2], {f[3], f[4], f[5]}};
  });
  t.uebersetzungen = leseTabelle<PoiUebersetzung>(ordner, QStringLiteral("POIInfo.tsv"), 4,
                                                  [](const QStringList& f, auto) {
                                                    return PoiUebersetzung{f[0], {f[1], f[2], f[3]}};
                                                  });
  t.symbole = leseTabelle<PoiSymbol>(ordner, QStringLiteral("Symbole.tsv"), 3, [](const QStringList& f, auto) {
    return PoiSymbol{f[0], f[1], f[2]};
  });
  t.familien = leseTabelle<PoiFamilienglied>(ordner, QStringLiteral("Familien.tsv"), 3,
                                             [](const QStringList& f, auto) {
                                               return PoiFamilienglied{f[0], f[1], f[2]};
                                             });
  return t;
}

}  // namespace korvian::poidata
