#pragma once

#include "main/mapwindow/vector_drawing/osm_typ.h"
#include "main/mapwindow/vector_drawing/vektor_lage.h"
#include "main/mapwindow/vector_drawing/vektor_quelle.h"
#include "main/mapwindow/view/karten_ebenen.h"
#include "platform/dao/handles/dao.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

namespace korvian {

class AktuelleStrasse;
class VbError;
class VektorZeichner;

// What one drawing of the vector renderer hands the reader of a map kind: the window's context,
// the open cache and the painter.
struct VektorLauf {
  KartenMalKontext& kontext;
  const VektorLage& lage;
  AktuelleStrasse& strasse;
  dao::Database& db;
  VektorZeichner& zeichner;
};

// One drawing's reading of a map kind's open cache: it reads the shapes in the view and hands
// them to the painter, in the steps the renderer calls.
class VektorLesung {
 public:
  VektorLesung(const VektorLauf& lauf, const AbfrageBox& box);
  VektorLesung(const VektorLesung&) = delete;
  VektorLesung& operator=(const VektorLesung&) = delete;
  virtual ~VektorLesung() = default;

  // Before the places: false when the cache holds nothing to draw, which ends the drawing.
  virtual bool vorbereiten() { return true; }
  virtual void orte() = 0;
  virtual void wege() = 0;
  virtual void pois() = 0;
  // The handler of the steps after the places: true when the drawing goes on.
  virtual bool weiterNach(const VbError& e) = 0;
  // The handler of the ways step as a whole, for what the reader does not handle within it.
  virtual bool weiterNachWegen(const VbError& e) { return weiterNach(e); }
  // After the steps, with the cache still open.
  virtual void nachSchritten() {}
  // Whether a drawing that ran to its end and read records counts as drawn.
  virtual bool reicht() const { return true; }

  qint64 gelesen() const { return gelesen_; }

 protected:
  struct OrtsZeile {
    double lon = 0;
    double lat = 0;
    QString name;
  };
  // A place node of a query (Lon, Lat, Name): counted, and its point widens DatenBox; its point
  // and name unless it has none.
  std::optional<OrtsZeile> ortsZeile(dao::Recordset& rs);
  bool zeigt(OsmSchalter s) const { return korvian::zeigt(k_.ansicht.aktuelleKarte(), s); }
  QVariantList abfrageBox() const { return boxWerte(box_.west, box_.ost, box_.sued, box_.nord); }

  KartenMalKontext& k_;
  const VektorLage& lage_;
  AktuelleStrasse& strasse_;
  dao::Database& db_;
  VektorZeichner& z_;
  SchnellePixel pixel_;
  AbfrageBox box_;
  KoordPaar referenz_;  // where the road under the vehicle is looked for
  qint64 gelesen_ = 0;  // the records that count for the result
};

// A map kind's cache as the vector renderer's source.
class VektorDaten {
 public:
  virtual ~VektorDaten() = default;

  // "OSM" or "Garmin", in the debug lines.
  virtual QString art() const = 0;
  virtual QString cacheDatei(const QString& programmPfad) const = 0;
  // The cache file is missing.
  virtual void ohneCache() {}
  // Opens the cache read-only; throws VbError.
  virtual dao::Database oeffne(const QString& pfad) = 0;
  // The handler of opening the cache and of the places: false ends the drawing.
  virtual bool weiterNachOeffnen(const VbError& e, bool offen, const VektorLage& lage) = 0;
  virtual std::unique_ptr<VektorLesung> lesung(const VektorLauf& lauf) = 0;
};

}  // namespace korvian
