#include "main/mapwindow/window/kartenfenster.h"

#include "main/shell/program_values/program_values.h"

#include <QEventLoop>

namespace korvian {

Kartenfenster::~Kartenfenster() { delete fenster_.data(); }

Zielfenster& Kartenfenster::laden(bool ausMenu) {
  if (!geladen()) {
    std::unique_ptr<Zielfenster> neu = fabrik_(ausMenu);
    fenster_ = neu.release();
    QObject::connect(fenster_.data(), &Zielfenster::entladenFertig, fenster_.data(), &QObject::deleteLater);
  }
  return *fenster_;
}

Zielfenster& Kartenfenster::zeige(bool ausMenu) {
  Zielfenster& z = laden(ausMenu);
  z.setWindowModality(Qt::NonModal);
  z.show();
  z.raise();
  return z;
}

void Kartenfenster::zeigeModal() {
  // Not shown modeless first: a window shown and hidden again at once may be left unmapped by
  // the window manager, and the program would wait for a modal window nobody sees.
  Zielfenster& z = laden(false);
  z.hide();
  z.setMapKalib(true);
  z.setWindowModality(Qt::ApplicationModal);
  z.show();
  QEventLoop schleife;
  const auto ende = [&schleife, this] {
    if (fenster_.isNull() || fenster_->entladen() || !fenster_->isVisible()) schleife.quit();
  };
  QObject::connect(&z, &Zielfenster::sichtbarkeitGeaendert, &schleife, ende);
  QObject::connect(&z, &QObject::destroyed, &schleife, &QEventLoop::quit);
  schleife.exec();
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
