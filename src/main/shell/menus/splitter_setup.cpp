/*
 * Checks a choice of splitter ports, writes it into the stored forwarding set-up and has the
 * splitter brought up from there. `einrichten` runs the whole sequence, and the storing has to
 * come before `hochfahren`, which is handed no ports. When the bring-up is refused, the choice
 * read beforehand is stored again and brought up a second time.
 */
#include "main/shell/menus/splitter_setup.h"

#include "platform/serial/port_table.h"
#include "platform/serial/pty_port.h"

#include <QSet>

namespace korvian {
namespace {

bool virtuell(int portNr) {
  return portNr >= ComPortTabelle::kErsterVirtuellerPort && portNr <= ComPortTabelle::kMaxPortNr;
}

}  // namespace

SplitterWahl SplitterEinrichtung::gespeichert() {
  const WeiterleitungsEinrichtung e = WeiterleitungsEinrichtung::lesen();
  return {e.splitterEingang, e.splitterAusgaenge};
}

QString SplitterEinrichtung::pruefen(const SplitterWahl& wahl) {
  if (!virtuell(wahl.eingang)) return QStringLiteral("COM%1 is no virtual port").arg(wahl.eingang);
  if (wahl.ausgaenge.isEmpty() || wahl.ausgaenge.size() > PtySplitter::kMaxAusgaenge) {
    return QStringLiteral("one to %1 splitter outputs").arg(PtySplitter::kMaxAusgaenge);
  }
  // Seeded with the input, so one lookup catches both a repeated output and an output equal to the
  // input: input 20 with output 20 gives "COM20 is chosen twice".
  QSet<int> belegt{wahl.eingang};
  for (const int ausgang : wahl.ausgaenge) {
    if (!virtuell(ausgang)) return QStringLiteral("COM%1 is no virtual port").arg(ausgang);
    if (belegt.contains(ausgang)) return QStringLiteral("COM%1 is chosen twice").arg(ausgang);
    belegt.insert(ausgang);
  }
  return {};
}

void SplitterEinrichtung::speichern(const SplitterWahl& wahl) {
  // Read first, so that whatever else the set-up holds is written back with the two splitter
  // values.
  WeiterleitungsEinrichtung e = WeiterleitungsEinrichtung::lesen();
  e.splitterEingang = wahl.eingang;
  e.splitterAusgaenge = wahl.ausgaenge;
  e.schreiben();
}

bool SplitterEinrichtung::einrichten(const SplitterWahl& wahl, QString* fehler) {
  QString grund = pruefen(wahl);
  if (grund.isEmpty()) {
    const SplitterWahl vorher = gespeichert();
    speichern(wahl);
    if (aufbau_.hochfahren()) return true;
    grund = QStringLiteral("the port layer refused the splitter");
    speichern(vorher);
    aufbau_.hochfahren();
  }
  if (fehler != nullptr) *fehler = grund;
  return false;
}

}  // namespace korvian
