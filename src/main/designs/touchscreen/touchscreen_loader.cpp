#include "main/designs/touchscreen/touchscreen_loader.h"

#include "main/designs/touchscreen/touchscreen.h"

namespace korvian {

TouchscreenLoader::TouchscreenLoader(GPSWindow& window, TouchscreenHost& host) : window_(window), host_(host) {}

TouchscreenLoader::~TouchscreenLoader() {
  if (form_) form_->Form_Unload();
  form_.reset();
  // A form unloaded from its own handler may still wait for the event loop.
  delete unloading_.data();
}

void TouchscreenLoader::make() {
  form_ = std::make_unique<Touchscreen>(window_, host_, zustand_, [this] { unload(); });
  form_->Form_Load();
}

void TouchscreenLoader::load(int startMode) {
  if (loaded()) return;
  zustand_.TouchStartModus = startMode;
  make();
}

void TouchscreenLoader::Menu_Anzeigen() {
  if (!loaded()) {
    // Loading builds the menu.
    make();
    return;
  }
  form_->Menu_Anzeigen();
}

void TouchscreenLoader::unload() {
  if (!loaded()) return;
  form_->Form_Unload();
  form_->hide();
  // The form may be unloading from one of its own handlers: it goes once they returned.
  unloading_ = form_.release();
  unloading_->deleteLater();
}

void TouchscreenLoader::reset() {
  zustand_.TouchMenuLinks = -1;
  zustand_.TouchMenuRechts = -1;
  zustand_.TouchStartModus = 0;
  unload();
}

}  // namespace korvian
