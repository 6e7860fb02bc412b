#pragma once

#include "main/mapwindow/search/orts_zuordnung.h"
#include "main/mapwindow/search/such_datenbanken.h"
#include "main/mapwindow/search/staaten_liste.h"
#include "platform/dao/handles/dao.h"

namespace korvian {

class OrteDatenbank;
class TmcDatenbank;

// The destination search over the map databases of the program folder: the place source of the
// state list (OSMCities.mdb or the Garmin per-map database), the two display caches, the tile
// databases and the cities database. Each query opens its database read-only and closes it.
class KartenSuchDatenbanken final : public SuchDatenbanken {
 public:
  KartenSuchDatenbanken(QString programmPfad, OrteDatenbank& orte) : programmPfad_(std::move(programmPfad)), orte_(orte) {}

  // The source that `LoadOSMStates` chose; the Garmin place search reads its per-map database.
  void setzeOrtsQuelle(const StaatenQuelle& quelle) { ortsQuelle_ = quelle; }
  void setzeDeutsch(bool deutsch) { deutsch_ = deutsch; }
  // The traffic-location database (`SystemAPI.TMCDatenbank`); without it nothing is found there.
  void setzeVerkehrsdatenbank(TmcDatenbank* datenbank) { verkehr_ = datenbank; }

  OrtsErgebnis sucheOrte(const OrtsAnfrage& anfrage) override;
  OrtsErgebnis sucheOrtsdatenbank(const QString& text) override;
  OrtsErgebnis sucheVerkehrsorte(VerkehrsSpalte spalte, const QString& text, qsizetype bisher) override;
  std::optional<QList<SuchEintrag>> sucheVerkehrsstrassen(const QString& ort) override;
  bool cacheDa(KartenArt art) const override;
  QList<SuchEintrag> sucheStrassen(KartenArt art, const SuchBoxGrenzen& box, const QString& text,
                                   const std::optional<StrassenOrt>& ort) override;
  std::optional<GefundenerWeg> sucheWeg(KartenArt art, qint64 wayId) override;
  QList<Hausnummer> sucheHausnummern(qint32 strassenNummer, double lon, double lat) override;

 private:
  QString cachePfad(KartenArt art) const;
  // The place database of the source; empty when that source has none.
  QString ortsDatei(KartenArt art) const;
  // The places of the place source around the box, as far as a street in it may lie from its place.
  QList<OrtsPunkt> ortsPunkte(KartenArt quelle, const SuchBoxGrenzen& box);
  // The traffic-location database, opened on first need; nothing when it cannot be opened.
  dao::Database* verkehrsdatenbank();

  QString programmPfad_;
  OrteDatenbank& orte_;
  TmcDatenbank* verkehr_ = nullptr;
  StaatenQuelle ortsQuelle_;
  bool deutsch_ = true;
};

}  // namespace korvian
