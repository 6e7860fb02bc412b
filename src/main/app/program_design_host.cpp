/*
 * Tells the designs the usable area of the window's monitor in twips and hands menu clicks and
 * traffic relayouts straight on to the GPS and traffic parts.
 */
#include "main/app/program_design_host.h"

#include "common/vb_rounding.h"
#include "main/app/gps_connection_parts.h"
#include "main/app/traffic_window_parts.h"
#include "main/shell/gps_window.h"

#include <QGuiApplication>
#include <QScreen>

namespace korvian {

QRect ProgramDesignHost::BildschirmBereich() {
  const QScreen* screen = window_.screen() != nullptr ? window_.screen() : QGuiApplication::primaryScreen();
  // Without any screen the empty rectangle has width and height 0, so a caller must not divide by
  // them.
  if (screen == nullptr) return {};
  const QRect area = screen->availableGeometry();
  return {area.left() * kTwipsPerPixel, area.top() * kTwipsPerPixel, area.width() * kTwipsPerPixel,
          area.height() * kTwipsPerPixel};
}

void ProgramDesignHost::MGPS_Click(int index) { gps_.MGPS_Click(index); }
void ProgramDesignHost::MLOG_Click(int index) { gps_.MLOG_Click(index); }

void ProgramDesignHost::rebuildTrafficWindow() { traffic_.INITForm(); }

void ProgramDesignHost::normaliseTrafficWindow() { traffic_.normalisieren(); }

}  // namespace korvian
