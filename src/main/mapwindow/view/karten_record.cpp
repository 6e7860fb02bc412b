/*
 * Works out what follows from a map's calibration and keeps the list of maps. weltKarte sets the
 * reference points first and then has berechneKartenFelder derive the rest; neu puts that finished
 * record at the head of the list. After a change to a stored field, the picture size included,
 * berechneKartenFelder has to run again, as the derived fields do not follow by themselves.
 */
#include "main/mapwindow/view/karten_record.h"

#include "common/geo/distance.h"

namespace korvian {
namespace {

// a / b, or 0 where b is 0.
double teile(double a, double b) { return b == 0 ? 0.0 : a / b; }

}  // namespace

void berechneKartenFelder(KartenRecord& k) {
  k.Diagonale = static_cast<float>(
      SystemAPI::Entfernung(k.RightTopLat, k.LeftTopLon, k.MiddleBotLat, k.RightTopLon));
  // 30 pixels over 1 degree of latitude give 30 / 1 / 100 = 0.3.
  k.PixelProHundertstel =
      static_cast<float>(teile(teile(k.MiddleBotY - k.LeftTopY, k.RightTopLat - k.MiddleBotLat), 100));
  k.LatSpanne = k.RightTopLat - k.MiddleBotLat;
  k.YSpanne = k.MiddleBotY - k.LeftTopY;
  k.LonSpanne = k.RightTopLon - k.LeftTopLon;
  k.XSpanne = k.RightTopX - k.LeftTopX;
  k.XVersatz = k.LeftTopX - k.LeftBotX;
  k.YVersatz = k.MiddleBotY - k.LeftBotY;
  // Adds the left skew on both sides: LeftTopX 10, LeftBotX 4 and RightTopX 90 give 2 * 6 + 80 =
  // 92.
  k.XBreiteUnten = 2 * k.XVersatz + k.XSpanne;

  const double lonProPixel = teile(k.LonSpanne, k.XSpanne);
  const double latProPixel = teile(k.LatSpanne, k.YSpanne);
  const bool ohneBildgroesse = k.PicWidth == 0 && k.PicHeight == 0;
  if (ohneBildgroesse) {
    k.KanteLinks = static_cast<float>((k.LeftTopLon + lonProPixel * k.LeftTopX) * 100000);
    k.KanteOben = static_cast<float>((k.RightTopLat + latProPixel * k.LeftTopY) * 100000);
    k.KanteRechts = static_cast<float>((k.LeftTopLon + lonProPixel * k.RightTopX) * 100000);
    // For the world map 90 - (180 / 616) * 616 = -90 degrees, kept as -9000000.
    k.KanteUnten = static_cast<float>((k.RightTopLat - latProPixel * k.MiddleBotY) * 100000);
  } else {
    k.KanteLinks = static_cast<float>((k.LeftTopLon - lonProPixel * k.LeftTopX) * 100000);
    k.KanteOben = static_cast<float>((k.RightTopLat + latProPixel * k.LeftTopY) * 100000);
    k.KanteRechts =
        static_cast<float>((k.RightTopLon + lonProPixel * (k.PicWidth - k.RightTopX)) * 100000);
    k.KanteUnten =
        static_cast<float>((k.MiddleBotLat - latProPixel * (k.PicHeight - k.MiddleBotY)) * 100000);
  }
}

KartenRecord weltKarte() {
  KartenRecord k;
  k.Datei = k.Name = QStringLiteral("#Global#");
  k.MapAlias = QStringLiteral("Global intern 1");
  k.LeftTopLon = -180;
  k.RightTopLon = 180;
  k.RightTopLat = 90;
  k.MiddleBotLat = -90;
  k.RightTopX = 800;
  k.LeftBotY = 616;
  k.MiddleBotX = 800;
  k.MiddleBotY = 616;
  berechneKartenFelder(k);
  return k;
}

void KartenRecordListe::neu() { karten_ = {weltKarte()}; }

int KartenRecordListe::anhaengen(KartenRecord karte) {
  karten_.append(std::move(karte));
  return anzahl();
}

}  // namespace korvian
