/*
 * Resets and swaps rows of the station table and hands other work to callbacks set from outside.
 */
#include "main/traffic/gps_station_table.h"

#include <utility>

namespace korvian {

void VerkehrsSenderTabelle::TMC_Auswerten(const QByteArray& text, int eingabe) {
  // Without a callback the text is dropped.
  if (auswerten_) auswerten_(text, eingabe);
}

void VerkehrsSenderTabelle::suchAnfang(int slot) {
  SenderZeile& z = zeile(slot);
  z.piText.clear();
  z.piSender.clear();
  z.umlaufZaehler = 0;
  z.name = QByteArray(8, '_');
  z.textZuruecksetzen();
  z.radiotext.clear();
}

void VerkehrsSenderTabelle::tauschen(int slot, int anderer) {
  std::swap(zeile(slot), zeile(anderer));
  // The swap moves the counters along with the rows, so both start again from 0.
  zeile(slot).umlaufZaehler = 0;
  zeile(anderer).umlaufZaehler = 0;
}

void VerkehrsSenderTabelle::senderRecordsWiederholen() {
  if (recordsWiederholen) recordsWiederholen();
}

void VerkehrsSenderTabelle::naviTypVergessen() {
  if (naviTypZuruecksetzen) naviTypZuruecksetzen();
}

}  // namespace korvian
