#pragma once

#include "main/mapwindow/window/zielfenster.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace korvian {

struct ProgramValues;

// The map window as the main window holds it: made when first shown, shown modeless or, for
// the map import, modally with its calibration box ticked; its redraw timer stopped and
// started again around a suspend; unloaded at the program's end. An unloaded window is freed
// once its running work has returned.
class Kartenfenster {
 public:
  // Makes the window; `ausMenu`: opened from the touch menu.
  using Fabrik = std::function<std::unique_ptr<Zielfenster>(bool ausMenu)>;

  Kartenfenster(ProgramValues& werte, Fabrik fabrik) : werte_(werte), fabrik_(std::move(fabrik)) {}
  ~Kartenfenster();
  Kartenfenster(const Kartenfenster&) = delete;
  Kartenfenster& operator=(const Kartenfenster&) = delete;

  // Shows the window modeless, made first when it is not loaded.
  Zielfenster& zeige(bool ausMenu = false);
  // Shows it modally with `MapKalib` ticked; returns once it is hidden or unloaded.
  void zeigeModal();
  bool geladen() const { return !fenster_.isNull() && !fenster_->entladen(); }
  Zielfenster* fenster() const { return fenster_.data(); }
  // Suspend (false) and resume (true): the server events and the redraw timer off, and on again.
  void wach(bool an);
  // The program's end: `KarteHalten` cleared, the window unloaded.
  void entladeZumEnde();

 private:
  // The window, made first when it is not loaded; not shown.
  Zielfenster& laden(bool ausMenu);

  ProgramValues& werte_;
  Fabrik fabrik_;
  QPointer<Zielfenster> fenster_;
};

}  // namespace korvian
