#pragma once

#include <QList>
#include <QString>

namespace korvian {

// One map the window can show: the built-in world map or a calibrated picture map. The
// calibration ties three reference points of the picture to longitude and latitude (degrees);
// the fields after MiddleBotY are derived from them by berechneKartenFelder and never stored.
struct KartenRecord {
  QString Datei;     // full path of the picture; "#Global#" for the world map
  QString Name;      // section name in Maps.ini: the file name without its extension
  QString MapAlias;  // name shown in the map list
  bool ShowStreet = true;
  bool ShowCities = true;
  bool ShowAreas = true;
  bool ShowOther = true;
  bool ShowMap = true;  // takes part in the automatic map choice
  float PicHeight = 0;
  float PicWidth = 0;
  float RightTopLat = 0;
  float MiddleBotLat = 0;
  float LeftTopLon = 0;
  float RightTopLon = 0;
  float LeftTopX = 0;
  float LeftTopY = 0;
  float RightTopX = 0;
  float RightTopY = 0;
  float LeftBotX = 0;
  float LeftBotY = 0;
  float MiddleBotX = 0;
  float MiddleBotY = 0;

  // Derived.
  float Diagonale = 0;            // km from the top-left to the bottom-right reference corner
  float PixelProHundertstel = 0;  // picture pixels per 1/100 degree of latitude
  float LatSpanne = 0;
  float YSpanne = 0;
  float LonSpanne = 0;
  float XSpanne = 0;
  float XVersatz = 0;  // horizontal skew of the left edge
  float YVersatz = 0;  // vertical skew of the bottom edge
  float XBreiteUnten = 0;
  // Edges of the picture in 1/100000 degree.
  float KanteLinks = 0;
  float KanteOben = 0;
  float KanteRechts = 0;
  float KanteUnten = 0;
};

// Fills the derived fields from the stored ones. A field whose formula would divide by zero
// stays 0. A record without picture size (the world map) takes its right and bottom edges from
// the reference points.
void berechneKartenFelder(KartenRecord& karte);

// The built-in world map: an imaginary picture of 800 x 616 pixels over the whole earth.
KartenRecord weltKarte();

// The map records, indexed from 1; record 1 is always the world map.
class KartenRecordListe {
 public:
  KartenRecordListe() { neu(); }

  // Back to the world map alone.
  void neu();
  // Appends a record and answers its index.
  int anhaengen(KartenRecord karte);

  int anzahl() const { return static_cast<int>(karten_.size()); }
  bool gueltig(int index) const { return index >= 1 && index <= anzahl(); }
  // Record `index` (1-based); the caller checks gueltig().
  const KartenRecord& operator[](int index) const { return karten_[index - 1]; }
  KartenRecord& operator[](int index) { return karten_[index - 1]; }

 private:
  QList<KartenRecord> karten_;
};

}  // namespace korvian
