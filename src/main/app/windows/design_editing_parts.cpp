/*
 * Gives the mouse editing, the format popup and the design menu what they need from the rest of
 * the program. Requests go to the touch loader, the transparency and dimming services or the
 * settings loader, or to callbacks the program plugs in. The editing parts call back through this
 * object, and the format popup and layout editing share one pointer to the control being edited.
 */
#include "main/app/windows/design_editing_parts.h"

#include "main/app/windows/window_service_parts.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/settings_loading.h"
#include "main/shell/notices/hint_dialog.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace korvian {
namespace {

constexpr int kDesignSettingsMode = 3;

}  // namespace

// The members are built in the order of their declaration, and later ones take earlier ones:
// `editing_` needs `format_`, and `menu_` needs `switch_`. `editControl_` is a reference into the
// touch loader's state, so a change made there is seen here at once.
DesignEditingParts::DesignEditingParts(GPSWindow& window, InstrumentDesign& design, WindowServiceParts& services,
                                       SettingsLoadParts& settingsLoader, VerkehrsZustand& verkehr)
    : window_(window),
      services_(services),
      settingsLoader_(settingsLoader),
      stations_(verkehr, *window.values().clock),
      editControl_(services.touch().loader().zustand().EditControl),
      format_(window, design, *this, editControl_),
      editing_(window, design, *this, format_, editControl_),
      switch_(window, design, *this),
      menu_(window, design, *this, switch_) {}

void DesignEditingParts::connectMenus() {
  format_.connect();
  menu_.connect();
}

// `exec` returns only after the popup has closed.
void DesignEditingParts::popupMenu(QMenu& menu) { menu.exec(QCursor::pos()); }

void DesignEditingParts::StarteMenu() {
  if (startMenu) startMenu();
}

// The pages must be stored first, because `Menu_Anzeigen` gets no arguments and is called on the
// loader that holds them.
void DesignEditingParts::touchMenu(int leftPage, int rightPage) {
  TouchscreenLoader& loader = services_.touch().loader();
  loader.zustand().TouchMenuLinks = leftPage;
  loader.zustand().TouchMenuRechts = rightPage;
  loader.Menu_Anzeigen();
}

void DesignEditingParts::Form_KeyDown(int keyCode, int shift) {
  if (keyDown) keyDown(keyCode, shift);
}

void DesignEditingParts::OpenEinstellungen() {
  if (openSettings) openSettings();
}

void DesignEditingParts::EinstUmsetzen() {
  if (applySettings) applySettings();
}

void DesignEditingParts::programEnd() {
  if (orderlyEnd) orderlyEnd();
}

void DesignEditingParts::loadDesignSettings(const QString& designFile) {
  INILaden(window_, settingsLoader_, designFile, kDesignSettingsMode);
}

void DesignEditingParts::TransparenzSchalten(bool on) { services_.services().transparency.TransparenzSchalten(on); }

void DesignEditingParts::windowAlpha(int alpha) {
  services_.services().transparency.FensterAlpha(window_.winId(), 0, alpha, kAlpha);
}

bool DesignEditingParts::windowExists(const QString& title) { return services_.services().FensterSuchen(title, 0) != 0; }

void DesignEditingParts::showHint(const QString& text, int ms) {
  auto* hint = new HintDialog(window_.values(), &window_);
  hint->setAttribute(Qt::WA_DeleteOnClose);
  hint->setWindowFlag(Qt::FramelessWindowHint);
  hint->Label1().setText(text);
  hint->show();
  // The hint is the timer's context object: if the user closes it earlier, it is deleted and the
  // timer no longer fires on it.
  QTimer::singleShot(ms, hint, &QWidget::close);
}

void DesignEditingParts::MauszeigerZeigen() { services_.services().MauszeigerZeigen(); }

void DesignEditingParts::TouchscreenZeigen() { services_.services().TouchscreenZeigen(true); }

void DesignEditingParts::unloadDimming() { services_.dimming().Unload(); }

}  // namespace korvian
