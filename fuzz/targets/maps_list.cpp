// The Maps folder with its list file Maps.ini, which users and outside tools edit. The first
// line names the picture files of the folder (separated by tabs), the rest is Maps.ini. Every
// record read is shown through the view transform and chosen for a point of its own.
#include "fuzz/support/fuzz_input.h"
#include "main/mapwindow/view/karten_wahl.h"
#include "main/mapwindow/view/maps_ini.h"
#include "main/mapwindow/window/koordinaten_text.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMaxBilder = 16;

// Loads nothing: the pictures of the input are empty files.
class OhneBilder final : public korvian::KartenBildLader {
 public:
  void ladeKartenbild(korvian::KartenAnsicht&, const QString&) override {}
  void groesseGelernt(korvian::KartenAnsicht&, int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    QDir maps(fuzz::scratchFolder().filePath(QStringLiteral("Maps")));
    maps.removeRecursively();
    maps.mkpath(QStringLiteral("."));
    int bilder = 0;
    for (const QByteArray& name : input.takeLine().split('\t')) {
      const QString datei = QString::fromUtf8(name);
      if (datei.isEmpty() || datei.contains(QLatin1Char('/')) || datei.startsWith(QLatin1Char('.')) ||
          ++bilder > kMaxBilder) {
        continue;
      }
      QFile(maps.filePath(datei)).open(QIODevice::WriteOnly);
    }
    const QByteArray ini = input.rest();
    QFile iniDatei(maps.filePath(QStringLiteral("Maps.ini")));
    if (iniDatei.open(QIODevice::WriteOnly)) iniDatei.write(ini);
    iniDatei.close();

    KartenAnsicht ansicht;
    ansicht.KartenListe = leseKartenOrdner(maps.path()).karten;
    if (ansicht.KartenListe[1].Name != QLatin1String("#Global#")) {
      std::fprintf(stderr, "record 1 is not the world map\n");
      std::abort();
    }
    ansicht.FeldBreite = 400;
    ansicht.FeldHoehe = 300;
    OhneBilder lader;
    KartenWahl wahl(lader);
    for (int i = 1; i <= ansicht.KartenListe.anzahl(); ++i) {
      const KartenRecord r = ansicht.KartenListe[i];
      ansicht.AktKarte = i;
      ansicht.KoordZuBild(r.LeftTopLon, r.RightTopLat, BildModus::Fensterpixel);
      ansicht.KoordZuBild(0, 0, BildModus::Sichtbox);
      ansicht.BildZuKoord(200, 150);
      ansicht.ZoomWert = i % 3 == 0 ? 0 : r.PixelProHundertstel;
      wahl.SelectMap(ansicht, (r.LeftTopLon + r.RightTopLon) / 2, (r.RightTopLat + r.MiddleBotLat) / 2,
                     i % 2 == 0, false);
      ReadCoordinates(r.MapAlias, r.Name);
    }
  });
}
