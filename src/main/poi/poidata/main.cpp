// korvian-poi-data: writes the shipped POI definitions POI/OSM/POIData.mdb and their icons from
// the text tables. Run by hand when the tables change:
//   korvian-poi-data src/main/poi/poidata/tabellen /usr/share/openstreetmap-carto-common/symbols data/POI/OSM
#include "main/poi/poidata/poi_datenbank.h"
#include "main/poi/poidata/poi_symbole.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: korvian-poi-data <tables folder> <symbol folder> <POI/OSM folder>\n");
    return 2;
  }
  try {
    using namespace korvian::poidata;
    const PoiTabellen tabellen = ladePoiTabellen(args[1]);
    QDir().mkpath(args[3]);
    schreibePoiDatenbank(tabellen, QDir(args[3]).filePath(QStringLiteral("POIData.mdb")));
    schreibePoiSymbole(tabellen, args[2], args[3]);
  } catch (const std::exception& fehler) {
    std::fprintf(stderr, "korvian-poi-data: %s\n", fehler.what());
    return 1;
  }
  return 0;
}
