#pragma once

#include "main/traffic/window/tmc_nachbarn.h"

namespace korvian {

class NaviLinkParts;
class NaviWindowParts;
class GPSWindow;
struct ProgramValues;

// The traffic window's way to the linked navigation programs: the shared navigation state, the
// message link, and the remote control of the hosted navigator while its window is loaded.
class TrafficNaviLink final : public TmcNaviLink {
 public:
  TrafficNaviLink(GPSWindow& window, NaviLinkParts& link, NaviWindowParts& fenster);

  int Verbindung() const override;
  void setFuehrung(int state) override;
  void setZielText(const QString& text) override;
  void zielFuerKarteGesetzt() override;
  int NaviTyp() const override;
  void NaviSenden(int command, double lat, double lon) override;
  // Sends over the hosted window's connection and waits; the window's caption tells a missing
  // answer. Empty: nothing comes back to the caller.
  QString Send(int info, const QString& text) override;

 private:
  ProgramValues& werte_;
  NaviLinkParts& link_;
  NaviWindowParts& fenster_;
};

}  // namespace korvian
