/*
 * Turns an address list into POI lines by one of two routes, chosen once before the first line.
 * With a linked navigator each address is written into the shared status record, sent, and its
 * answer polled there. Otherwise the addresses go to a web geocoder as one clipboard table, and
 * its answer supplies the lines. The status record is copied at the start and restored at the end.
 */
#include "main/poi/import/adress_geocoder.h"

#include "common/run/pause.h"
#include "main/poi/import/adress_liste.h"
#include "main/poi/import/poi_files.h"
#include "main/shell/program_values/navigation_state.h"

namespace korvian {

namespace {

constexpr int kAdresseSenden = 5;
constexpr int kWarteRunden = 201;
constexpr qint64 kWarteMs = 10;

struct Lauf {
  const AdressDienste& d;
  void info(const QString& text) const {
    if (d.info) d.info(text);
  }
  void pause(qint64 ms) const { Pause(ms, d.clock ? *d.clock : systemClock()); }

  // The navigator's answer: true when it found the address.
  bool fragen(const Adresse& a) const {
    NaviStatusRec& s = *d.naviStatus;
    s.Strasse = a.strasse;
    s.Hausnummer = a.hausnummer;
    s.PLZ = a.plz;
    s.Ort = a.ort;
    s.Land = a.land;
    s.PosLat = 0;
    s.PosLon = 0;
    s.NeueDaten = 0;
    if (d.naviSenden) d.naviSenden(kAdresseSenden);
    for (int runde = 0; runde < kWarteRunden && s.NeueDaten == 0; ++runde) pause(kWarteMs);
    return s.PosLon != 0 && s.Verbindung == 0;
  }
};

}  // namespace

QStringList OpenAddList(const AdressDienste& d, const QString& pfad, const QString& importName) {
  const Lauf lauf{d};
  const AdressZuordnung zuordnung = AdressZuordnung::laden(importName).value_or(AdressZuordnung{});
  lauf.info(QStringLiteral("Start asking for coordinates.."));
  // Gives the reference below a target when there is no navigator record.
  NaviStatusRec leer;
  NaviStatusRec& status = d.naviStatus ? *d.naviStatus : leer;
  const NaviStatusRec kopie = status;
  // Decided once from the copy: a found address leaves Verbindung at 0, so testing it again later
  // would switch routes.
  const bool navi = d.naviStatus && kopie.Verbindung != 0;
  QStringList importZeilen;
  QString tabelle = geocoderKopf();
  int k = 0;
  for (const QString& zeile : readTextLines(pfad)) {
    ++k;
    const Adresse adresse = adresseAus(adressFelder(zeile, zuordnung.trenner), zuordnung);
    // Placeholders for the web route; lines built with them are always replaced or cleared before
    // the return.
    double lon = 1;
    double lat = 1;
    bool gefunden = !zeile.isEmpty();
    if (navi) {
      gefunden = lauf.fragen(adresse);
      lon = status.PosLon;
      lat = status.PosLat;
    }
    if (!gefunden) {
      lauf.info(QStringLiteral("Error get coordinate for Addressindex ") + QString::number(k) + QStringLiteral(" - ") +
                adresse.name + QStringLiteral("\r\n") + status.ZielText + u'(' + QString::number(status.Verbindung) + u')');
      continue;
    }
    importZeilen.append(adressPoiZeile(lon, lat, adresse.poiText));
    if (!navi) tabelle += geocoderZeile(adresse);
  }
  if (!navi) {
    if (d.zwischenablageSetzen) d.zwischenablageSetzen(tabelle);
    if (d.geocoderOeffnen) d.geocoderOeffnen();
    lauf.info(QStringLiteral("Start Internetbrowser to get coordinates.."));
    if (d.anleitung) d.anleitung();
    // No value means the clipboard held no geocoder table; a table without usable rows gives an
    // empty list and no request to try again.
    const std::optional<QStringList> antwort = geocoderAntwort(d.zwischenablageLesen ? d.zwischenablageLesen() : QString());
    if (!antwort) {
      importZeilen.clear();
      lauf.info(QStringLiteral("Please try again and copy the datas from Internetbrowser to Clipboard.."));
    } else {
      lauf.info(QStringLiteral("Convert address to coordinates.."));
      importZeilen = *antwort;
    }
  }
  status = kopie;
  return importZeilen;
}

}  // namespace korvian
