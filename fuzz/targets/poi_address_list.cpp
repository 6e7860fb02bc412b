// Address lists: the column split of every line with a mapping taken from the input, the
// address parts and POI text, the geocoder's table line; and the same text as the web
// geocoder's pasted answer, whose lines go on as POI lines.
#include "common/text/text_encoding.h"
#include "fuzz/support/fuzz_input.h"
#include "main/poi/import/adress_liste.h"
#include "main/poi/store/poi_line.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<128 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    AdressZuordnung zuordnung;
    for (int& spalte : zuordnung.spalte) spalte = input.takeByte() % 12 - 1;
    const QString text = decodeText(input.rest());
    const QStringList zeilen = text.split(QLatin1Char('\n'));
    zuordnung.trenner = adressTrenner(zeilen.first()).value_or(QChar(u','));
    for (const QString& zeile : zeilen) {
      const QStringList felder = adressFelder(zeile, zuordnung.trenner);
      if (felder.isEmpty()) std::abort();
      const Adresse adresse = adresseAus(felder, zuordnung);
      if (!geocoderZeile(adresse).endsWith(QLatin1String("\r\n"))) std::abort();
    }
    if (const std::optional<QStringList> poiZeilen = geocoderAntwort(QString(text).replace(u'\n', QStringLiteral("\r\n")))) {
      for (const QString& zeile : *poiZeilen) {
        if (!parsePoiLine(zeile)) std::abort();
      }
    }
  });
}
