#pragma once

#include <QString>

namespace korvian {

class DesignHost;
class GPSWindow;
class InstrumentLayout;
struct TachoSkala;

// The design files (".kvd"): the look of the instrument window and of the traffic window, the
// settings 0 to 99, the touch menu's font and the names of the five pictures, which lie in the
// design's picture folder `Data/Design/<name>` of the program folder.
class DesignFiles {
 public:
  DesignFiles(GPSWindow& window, DesignHost& host, InstrumentLayout& layout, TachoSkala& geometry)
      : window_(window), host_(host), layout_(layout), geometry_(geometry) {}

  // Saves the current look into `path`, or, with `ask`, into a file chosen in a dialog. The file
  // is replaced in one write; a failed write keeps the old file and says why.
  void DesignSpeichern(const QString& path, bool ask);
  // Applies a design file to both windows and the settings; the caller then runs the settings
  // loader in mode 3 with the same file, which loads the pictures, and lays the window out.
  void DesignLaden(const QString& Dateiname);

 private:
  GPSWindow& window_;
  DesignHost& host_;
  InstrumentLayout& layout_;
  TachoSkala& geometry_;
};

}  // namespace korvian
