#pragma once

#include "main/mapwindow/guidance/routen_overlay.h"

namespace korvian {

class GpsConnectionParts;
class WindowServiceParts;

// What the map window's guidance reaches in the program: the speech queue's busy state, the
// big warning of the dimming window and the window switch of the window services.
class MapGuidanceServices final : public FuehrungsDienste {
 public:
  MapGuidanceServices(GpsConnectionParts& gps, WindowServiceParts& services) : gps_(gps), services_(services) {}

  bool SpracheBeschaeftigt() const override;
  void WarnShow(const QString& bild, const QString& text) override;
  std::optional<quint64> vordergrund() const override;
  void nachVorne(quint64 fenster) override;
  bool eigenesFenster(quint64 fenster) const override;

 private:
  GpsConnectionParts& gps_;
  WindowServiceParts& services_;
};

}  // namespace korvian
