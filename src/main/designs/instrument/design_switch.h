#pragma once

#include <QString>

namespace korvian {

class DesignEditingHost;
class GPSWindow;
class InstrumentDesign;

// Switching between the normal design and the alternative ones (`GPSWindow.AltSkinladen`): the
// second design and the night design replace the design in use, which is kept as
// `Design/Aktuell.kvd` until it is switched back. The window's position in the other design is
// kept in value settings 90 (top) and 91 (left).
class DesignSwitch {
 public:
  enum Mode { kSecondDesign = 0, kNightDesign = 1, kNormalDesign = 3 };

  DesignSwitch(GPSWindow& window, InstrumentDesign& design, DesignEditingHost& host)
      : window_(window), design_(design), host_(host) {}

  // Mode 3 switches back to the normal design and does not read `SkinFile`.
  void AltSkinladen(const QString& SkinFile, int SkinMode);

  // The file of the design in use before an alternative one.
  QString keptDesignFile() const;

 private:
  void endDarkening();
  void switchTo(const QString& file, int mode);
  void switchBack();
  void enableDesignFiles(bool enabled);

  GPSWindow& window_;
  InstrumentDesign& design_;
  DesignEditingHost& host_;
};

// Whether a file is a design of this program: its `Programm` `Version` is set and not "0".
bool isDesignFile(const QString& file);

}  // namespace korvian
