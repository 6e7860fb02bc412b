#pragma once

#include <QString>

namespace korvian {

// COM port numbers stay the identity of a port; this table maps COMn to a device path.
// Defaults: COM1-4 /dev/ttyS0-3, COM5-8 /dev/ttyUSB0-3, COM9-12 /dev/ttyACM0-3, COM13-16
// /dev/rfcomm0-3, COM17-30 the links "COMn" in the program's virtual port folder. Every entry
// can be overridden by the text value "COMn" below the registry key kPortTableKey
// (HKEY_CURRENT_USER).
class ComPortTabelle {
 public:
  static inline const QString kPortTableKey = QStringLiteral("Software\\Korvian\\Ports");
  static constexpr int kMaxPortNr = 30;
  static constexpr int kErsterVirtuellerPort = 17;

  // `virtualPortFolder`: the program folder's "Data/VirtualPort".
  explicit ComPortTabelle(QString virtualPortFolder) : virtualPortFolder_(std::move(virtualPortFolder)) {}

  // The device of COMn; empty for a number without a device.
  QString geraet(int portNr) const;
  // Gives COMn the device `pfad`; an empty path or the default device drops the override.
  void geraetSetzen(int portNr, const QString& pfad) const;
  // The default device of COMn, without the registry override.
  QString standardGeraet(int portNr) const;
  // The link path of a virtual port COMn in the virtual port folder.
  QString virtuellerPortPfad(int portNr) const;

  const QString& virtualPortFolder() const { return virtualPortFolder_; }

 private:
  QString virtualPortFolder_;
};

}  // namespace korvian
