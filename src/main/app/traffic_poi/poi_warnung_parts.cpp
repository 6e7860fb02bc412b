/*
 * Makes the POI warning window and its detail window when first needed, and answers the warning
 * window's requests by passing them to the main window, the traffic window's parts and the
 * functions in n_. Calls that feed the warning window do nothing while it is unloaded, and
 * requests whose function or window in n_ is not set are dropped. Closing unticks the menu item
 * and unloads the window, and the next zeigen() makes a new one.
 */
#include "main/app/traffic_poi/poi_warnung_parts.h"

#include "main/app/traffic_poi/traffic_window_parts.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/poi/warning/vezez_info.h"
#include "main/poi/warning/warnung.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/notice_channel.h"
#include "main/shell/notices/window_in_use.h"
#include "main/shell/main_window/window_control.h"
#include "main/traffic/window/tmc_info.h"

#include <QAction>
#include <QMenuBar>
#include <QMessageBox>

#include <algorithm>

namespace korvian {

namespace {

constexpr int kMenuPoiWarnung = 2;
constexpr int kMenuPoiListe = 3;

}  // namespace

PoiWarnungParts::PoiWarnungParts(GPSWindow& window, const MeldungsListe& meldungen, const GpsFix& fix,
                                 TrafficWindowParts& traffic)
    : window_(window), meldungen_(meldungen), fix_(fix), traffic_(traffic) {}

PoiWarnungParts::~PoiWarnungParts() = default;

void PoiWarnungParts::zeigen() {
  if (!warnung_) {
    const ProgramValues& v = window_.values();
    WarnungDienste& dienste = *this;
    warnung_ = std::make_unique<Warnung>(dienste, aktiv_, v.ProgrammPfad, v.ProgrammName, &window_);
  }
  // The housekeeping refreshes the window from the message list only once the pictures exist.
  traffic_.bilder();
  warnung_->show();
}

void PoiWarnungParts::entladen() {
  // Reset even when no window exists, so the early return below leaves no old value behind.
  aktiv_ = 0;
  if (!warnung_) return;
  warnung_->hide();  // at once, also when closed from its own key or click handler
  // The pointer is given up first, so a zeigen() right after this makes a fresh window. The old
  // one is deleted only from the event loop, when its own handler, which may have led here, has
  // returned.
  warnung_.release()->deleteLater();
}

void PoiWarnungParts::detailEntladen() {
  if (info_) info_->close();
  // Destroyed at once, unlike the warning window, so this must not run from inside one of the
  // detail window's own handlers.
  info_.reset();
}

void PoiWarnungParts::Anzeigen(int index) {
  if (warnung_) warnung_->Anzeigen(index);
}

void PoiWarnungParts::ShowInfo(const Meldung& poi) {
  if (!info_) {
    VezezInfoDienste d;
    d.programmPfad = window_.values().ProgrammPfad;
    d.texte = &window_.values().texts;
    // A function rather than a value, because the traffic window may be loaded or unloaded while
    // the detail window lives on; without it the colour is 0.
    d.fensterFarbe = [this] {
      return traffic_.geladen() ? windowsColourOf(traffic_.fenster().palette().color(QPalette::Window)) : 0;
    };
    info_ = std::make_unique<VEZEZInfo>(std::move(d));
  }
  info_->ShowInfo(poi);
}

void PoiWarnungParts::WarnEntf(const QString& text) {
  if (warnung_) warnung_->setWarnEntf(text);
}

SettingsArrays& PoiWarnungParts::settings() { return window_.values().settings; }

const LanguageTexts& PoiWarnungParts::texte() const { return window_.values().texts; }

int& PoiWarnungParts::Zeichenmodus() { return window_.values().GrafikModus; }

double PoiWarnungParts::geschwindigkeit() const { return fix_.Geschwindigkeit; }

QImage PoiWarnungParts::symbol(const QString& icon) const {
  return traffic_.bilder().image(icon);
}

void PoiWarnungParts::Hinweis(const QString& text, int kategorie, bool mitTon, int sekunden) {
  // Both an unset function and a null channel drop the notice.
  if (NoticeChannel* notices = n_.notices ? n_.notices() : nullptr) notices->Hinweis(text, kategorie, mitTon, sekunden);
}

void PoiWarnungParts::vordergrundMerken() {
  if (n_.fenster != nullptr) n_.fenster->setVordergrundFenster(n_.fenster->Vordergrund());
}

void PoiWarnungParts::NaviVordergrund(int schritte) {
  if (n_.fenster != nullptr) n_.fenster->NaviVordergrund(schritte);
}

void PoiWarnungParts::Form_KeyDown(int keyCode, int shift) {
  if (tastendruck) tastendruck(keyCode, shift);
}

void PoiWarnungParts::schliessen() {
  window_.menus().setTicked(MenuArray::MPOI, kMenuPoiWarnung, false);
  entladen();
}

void PoiWarnungParts::poiListeZeigen() {
  if (n_.MPOI_Click) n_.MPOI_Click(kMenuPoiListe);
}

void PoiWarnungParts::hauptfensterHerholen() {
  // A main window that is not minimized stays where it is in the stacking order.
  if (!window_.isMinimized()) return;
  window_.showNormal();
  window_.raise();
  window_.show();
}

void PoiWarnungParts::touchMenue(int menuNummer) {
  if (n_.touchMenue) n_.touchMenue(menuNummer);
}

void PoiWarnungParts::fehlerMeldung(const QString& titel, const QString& text) {
  // The temporary BoxParent lives to the end of the statement, and so for as long as the modal box
  // is open.
  QMessageBox::critical(BoxParent(&window_).get(), titel, text);
}

// The middle of the menu bar's room past its last item: away from the edges, where a window
// opened over the main window has its scroll bar or its own captions.
std::optional<QPoint> PoiWarnungParts::freierPlatz(const QSize& groesse) const {
  const QMenuBar* leiste = window_.menuBar();
  if (leiste == nullptr || !leiste->isVisible()) return std::nullopt;
  int belegt = 0;
  for (QAction* item : leiste->actions()) {
    // QRect::right() is the last column inside the rectangle, hence the 1: an item at 100 with a
    // width of 60 ends at 159, and the free room starts at 160. Hidden items take no room.
    if (item->isVisible()) belegt = std::max(belegt, leiste->actionGeometry(item).right() + 1);
  }
  const int frei = leiste->width() - belegt;
  if (frei < groesse.width()) return std::nullopt;
  // With a bar of 800, 500 taken and a width of 100 wanted, 300 are free and the place starts at
  // 500 + 200 / 2 = 600. An exact fit starts right at the last item. Only the width is checked,
  // and the top is that of the bar.
  return leiste->mapToGlobal(QPoint(belegt + (frei - groesse.width()) / 2, 0));
}

}  // namespace korvian
