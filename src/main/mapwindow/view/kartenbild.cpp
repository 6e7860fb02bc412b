/*
 * Loads map pictures into the view and stores a newly learnt picture size, calling the matching
 * callback after each. A file that is missing or unreadable leaves the earlier picture and the
 * view as they were.
 */
#include "main/mapwindow/view/kartenbild.h"

#include "main/mapwindow/view/maps_ini.h"

#include <QFileInfo>

#include <algorithm>

namespace korvian {

void Kartenbild::ladeKartenbild(KartenAnsicht& ansicht, const QString& datei) {
  if (!QFileInfo::exists(datei)) return;
  QImage neu(datei);
  if (neu.isNull() || neu.width() <= 0 || neu.height() <= 0) return;
  bild_ = std::move(neu);
  ansicht.BildBreite = static_cast<float>(bild_.width());
  ansicht.BildHoehe = static_cast<float>(bild_.height());
  // A 200 x 150 picture in a window 300 high gives 300 / 150 = 2.
  ansicht.BildFaktor = ansicht.FeldHoehe / std::min(ansicht.BildBreite, ansicht.BildHoehe);
  if (geladen) geladen(ansicht.AktKarte, bild_.width(), bild_.height());
}

void Kartenbild::groesseGelernt(KartenAnsicht& ansicht, int index) {
  MapSave(mapsFolder_, ansicht.KartenListe[index]);
  ansicht.KartenListe = leseKartenOrdner(mapsFolder_).karten;
  if (listeGelesen) listeGelesen();
}

}  // namespace korvian
