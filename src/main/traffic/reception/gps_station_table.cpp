/*
 * Connects the traffic state's station table with the GPS loop's station search and with the setup
 * at port opening. Both classes work on the same VerkehrsZustand and keep no copy, so a change
 * through one shows in the other. Station numbers start at 1; a SenderNr of 0 means none is
 * chosen.
 */
#include "main/traffic/reception/gps_station_table.h"

#include "main/traffic/messages/meldungs_liste.h"

#include <QtMath>

#include <utility>

namespace korvian {

void VerkehrsSenderTabelle::TMC_Auswerten(const QByteArray& text, int eingabe) {
  // The callback may be empty; the call then does nothing.
  if (auswerten_) auswerten_(text, eingabe);
}

void VerkehrsSenderTabelle::suchAnfang(int slot) {
  // Clears what was received from the station but leaves its frequency and tuning state.
  SenderZeile& z = zeile(slot);
  z.piText.clear();
  z.piSender.clear();
  z.umlaufZaehler = 0;
  z.nameZuruecksetzen();
  z.textZuruecksetzen();
  z.radiotext.clear();
}

void VerkehrsSenderTabelle::tauschen(int slot, int anderer) {
  std::swap(zeile(slot), zeile(anderer));
  // The swap carries the counters along, so both restart.
  zeile(slot).umlaufZaehler = 0;
  zeile(anderer).umlaufZaehler = 0;
}

void VerkehrsSenderTabelle::senderRecordsWiederholen() {
  if (recordsWiederholen) recordsWiederholen();
}

void VerkehrsSenderTabelle::naviTypVergessen() {
  if (naviTypZuruecksetzen) naviTypZuruecksetzen();
}

namespace {

constexpr int kBandAnfang = 875;  // 87.5 MHz
constexpr int kVoreingestellt = -5;

}  // namespace

void VerkehrsSenderEinrichtung::fuerWiedergabe() {
  while (liste_.MeldungsAnzahl() > 0) liste_.entfernen(liste_.MeldungsAnzahl());
  z_.SenderNr = 1;
  z_.TMCSuchRunde = 1;
  SenderZeile& erster = z_.SenderTabelle[1];
  erster.frequenz = kBandAnfang;
  // Makes tabelleNeuNoetig() return true, so that the table is built anew after a playback.
  erster.abstimmung = 0;
  erster.tabellenNummer = 0;
  erster.nameZuruecksetzen();
}

bool VerkehrsSenderEinrichtung::tabelleNeuNoetig() const {
  return z_.SenderNr == 0 || z_.SenderTabelle[1].abstimmung == 0;
}

void VerkehrsSenderEinrichtung::tabelleNeu(const std::array<double, 4>& megahertz) {
  z_.SenderNr = 0;
  z_.TMCSuchRunde = 1;
  for (std::size_t n = 0; n < megahertz.size(); ++n) {
    SenderZeile& zeile = z_.SenderTabelle[n + 1];
    zeile.piText.clear();
    zeile.piSender.clear();
    // Stored in tenths of a MHz, so 101.3 becomes 1013; rounding keeps a product just below the
    // whole number from losing a step.
    zeile.frequenz = qRound(megahertz[n] * 10);
    zeile.abstimmung = kVoreingestellt;
    zeile.tabellenNummer = 0;
    zeile.nameZuruecksetzen();
  }
}

double VerkehrsSenderEinrichtung::gewaehlteFrequenz() const { return z_.sender().frequenz / 10.0; }

}  // namespace korvian
