/*
 * Stands in for the traffic window in tests. Display calls go as short words into one list, in
 * call order, while evaluated records and forwarded bytes have logs of their own. The three flags
 * are set by the test and returned as the window's state.
 */
#pragma once

#include "main/app/housekeeping/traffic_cycle.h"

#include <QFileInfo>
#include <QStringList>

namespace korvian::testing {

// Records what the traffic block asks of the traffic window and the reading loop.
class FakeVerkehrsFenster final : public VerkehrsFenster {
 public:
  void TMC_Meld_aktualisieren(int index) override { log(QStringLiteral("aktualisieren %1").arg(index)); }
  void TMC_Auswerten(const QByteArray& satz) override { ausgewertet.append(satz); }
  void TMC_sortieren() override { log("sortieren"); }
  void TMC_Meldungen_anzeigen() override { log("anzeigen"); }
  bool sichtbar() const override { return istSichtbar; }
  bool picListLeer() const override { return !bilder; }
  bool miniPoiGezeigt() const override { return miniPoi; }
  QString titel() const override { return fensterTitel; }
  // Kept for titel() and not logged, so text that a caller appends to the title piles up until it
  // is set anew.
  void setzeTitel(const QString& titel) override { fensterTitel = titel; }
  void keineMeldungen() override { log("keine"); }
  void radioLogo(const QString& datei) override { log("logo " + QFileInfo(datei).fileName()); }
  void command8Titel(const QString& titel) override { log("command8 " + titel); }
  void geschwindigkeitsZeile(bool ohneFix) override { log(ohneFix ? "zeile status" : "zeile tempo"); }
  // Joined without a separator, so the split into calls is lost.
  void tmcEingabe(const QByteArray& saetze) override { eingabe += saetze; }

  void log(const QString& zeile) { aufrufe.append(zeile); }
  QStringList aufrufe;
  QList<QByteArray> ausgewertet;
  QByteArray eingabe;
  QString fensterTitel;
  bool istSichtbar = false;
  bool bilder = false;
  bool miniPoi = false;
};

}  // namespace korvian::testing
