#pragma once

#include "main/poi/export/export_dienste.h"
#include "platform/wineprefix/wine_prefix.h"

namespace korvian {

// The outside programs run in the Windows prefix through its launcher.
class WinePoiExportStarter final : public PoiExportStarter {
 public:
  explicit WinePoiExportStarter(const wine::WinePrefix& prefix) : prefix_(prefix) {}
  bool programm(const QString& windowsPfad) override;
  bool batch(const QString& windowsPfad) override;
  // A program file starts as a program, anything else through `start`.
  bool oeffnen(const QString& windowsPfad) override;

 private:
  const wine::WinePrefix& prefix_;
};

}  // namespace korvian
