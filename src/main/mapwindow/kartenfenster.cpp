/*
 * Creates the map window on first use and shows the same one again until it has unloaded.
 * zeigeModal blocks its caller in a local event loop, while wach and entladeZumEnde do nothing to
 * a window that is not loaded.
 */
#include "main/mapwindow/kartenfenster.h"

#include "main/shell/program_values.h"

#include <QEventLoop>

namespace korvian {

Kartenfenster::~Kartenfenster() { delete fenster_.data(); }

Zielfenster& Kartenfenster::zeige(bool ausMenu) {
  if (!geladen()) {
    std::unique_ptr<Zielfenster> neu = fabrik_(ausMenu);
    fenster_ = neu.release();
    QObject::connect(fenster_.data(), &Zielfenster::entladenFertig, fenster_.data(), &QObject::deleteLater);
  }
  fenster_->setWindowModality(Qt::NonModal);
  fenster_->show();
  fenster_->raise();
  return *fenster_;
}

void Kartenfenster::zeigeModal() {
  Zielfenster& z = zeige();
  // Qt applies a changed modality only when a window is shown anew, so it is hidden first.
  z.hide();
  z.setMapKalib(true);
  z.setWindowModality(Qt::ApplicationModal);
  z.show();
  QEventLoop schleife;
  const auto ende = [&schleife, this] {
    // Hiding, unloading or destroying the window ends the wait.
    if (fenster_.isNull() || fenster_->entladen() || !fenster_->isVisible()) schleife.quit();
  };
  QObject::connect(&z, &Zielfenster::sichtbarkeitGeaendert, &schleife, ende);
  QObject::connect(&z, &QObject::destroyed, &schleife, &QEventLoop::quit);
  schleife.exec();
  // The window may have gone while the loop ran, so z must not be used here without this check.
  if (geladen()) fenster_->setWindowModality(Qt::NonModal);
}

void Kartenfenster::wach(bool an) {
  if (!geladen()) return;
  fenster_->EventsONOFF(an);
  fenster_->redrawTimerSchalten(an);
}

void Kartenfenster::entladeZumEnde() {
  werte_.Vollansicht = false;
  if (geladen()) fenster_->close();
}

}  // namespace korvian
