/*
 * Lets the user pick one virtual port as the splitter's input and others as its outputs. Each port
 * gets an entry in the input list and a check box, and every change of either runs pruefen(),
 * which works out anew which boxes can be used and whether OK is available. wahl() reads the
 * choice straight from the widgets and relies on the enabled states that pruefen() has set.
 */
#include "main/shell/menus/splitter_dialog.h"

#include "platform/serial/port_table.h"
#include "platform/serial/pty_port.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvian {
namespace {

constexpr int kSpalten = 5;

QString portName(int portNr) { return QStringLiteral("COM%1").arg(portNr); }

}  // namespace

SplitterDialog::SplitterDialog(const SplitterWahl& current, bool german, QWidget* parent)
    : QDialog(parent), eingang_(new QComboBox(this)) {
  setWindowTitle(german ? QStringLiteral("Splitter einstellen") : QStringLiteral("Splitter set-up"));
  auto* layout = new QVBoxLayout(this);
  auto* erklaerung = new QLabel(german ? QStringLiteral("Der Splitter verteilt die GPS-Daten, die dieses Programm an "
                                                      "seinen Eingang schreibt, an bis zu acht virtuelle Ports.")
                                     : QStringLiteral("The splitter passes the GPS data this program writes to its "
                                                      "input on to up to eight virtual ports."),
                               this);
  erklaerung->setWordWrap(true);
  layout->addWidget(erklaerung);
  auto* form = new QFormLayout;
  form->addRow(german ? QStringLiteral("Eingang:") : QStringLiteral("Input:"), eingang_);
  layout->addLayout(form);
  auto* gruppe = new QGroupBox(german ? QStringLiteral("Ausgänge (höchstens 8)") : QStringLiteral("Outputs (at most 8)"), this);
  auto* raster = new QGridLayout(gruppe);
  for (int port = ComPortTabelle::kErsterVirtuellerPort; port <= ComPortTabelle::kMaxPortNr; ++port) {
    eingang_->addItem(portName(port), port);
    auto* box = new QCheckBox(portName(port), gruppe);
    box->setChecked(current.ausgaenge.contains(port));
    // Fills the grid row by row: the sixth port has stelle 5 and lands in row 1, column 0.
    const int stelle = port - ComPortTabelle::kErsterVirtuellerPort;
    raster->addWidget(box, stelle / kSpalten, stelle % kSpalten);
    ausgaenge_[port] = box;
    // Connected only after the initial tick, because pruefen() uses ok_, which gets its button
    // after this loop.
    connect(box, &QCheckBox::toggled, this, &SplitterDialog::pruefen);
  }
  layout->addWidget(gruppe);
  auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = knoepfe->button(QDialogButtonBox::Ok);
  layout->addWidget(knoepfe);
  connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
  const int index = eingang_->findData(current.eingang);
  // An input that is not in the list falls back to the first port.
  eingang_->setCurrentIndex(index >= 0 ? index : 0);
  connect(eingang_, &QComboBox::currentIndexChanged, this, &SplitterDialog::pruefen);
  // The starting values were set before their signals were connected, so this call brings boxes
  // and OK button into line with them.
  pruefen();
}

std::optional<SplitterWahl> SplitterDialog::fragen(const SplitterWahl& current, bool german, QWidget* parent) {
  SplitterDialog dialog(current, german, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Read while the dialog still exists, since the choice lives only in its widgets.
  return dialog.wahl();
}

SplitterWahl SplitterDialog::wahl() const {
  SplitterWahl wahl{eingang_->currentData().toInt(), {}};
  for (const auto& [port, box] : ausgaenge_) {
    // The input's own box may keep its tick while disabled; the second test leaves it out of the
    // outputs.
    if (box->isChecked() && box->isEnabled()) wahl.ausgaenge.append(port);
  }
  return wahl;
}

QCheckBox* SplitterDialog::ausgang(int portNr) const {
  const auto found = ausgaenge_.find(portNr);
  // Null for a port that has no box, so callers must test the result.
  return found == ausgaenge_.end() ? nullptr : found->second;
}

// The input cannot be an output, and a ninth output cannot be ticked.
void SplitterDialog::pruefen() {
  const int eingang = eingang_->currentData().toInt();
  int gewaehlt = 0;
  for (const auto& [port, box] : ausgaenge_) {
    // A ticked box of the input port does not use up one of the output places.
    if (box->isChecked() && port != eingang) ++gewaehlt;
  }
  for (const auto& [port, box] : ausgaenge_) {
    // Ticked boxes stay enabled at the limit, so that the user can untick one and free a place for
    // another.
    box->setEnabled(port != eingang && (box->isChecked() || gewaehlt < PtySplitter::kMaxAusgaenge));
  }
  // Must follow the loop above, as wahl() skips disabled boxes. An empty result from the check
  // means the choice is acceptable.
  ok_->setEnabled(SplitterEinrichtung::pruefen(wahl()).isEmpty());
}

}  // namespace korvian
