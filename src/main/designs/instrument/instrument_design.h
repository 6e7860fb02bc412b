#pragma once

#include "main/designs/instrument/design_files.h"
#include "main/designs/instrument/instrument_layout.h"
#include "main/designs/instrument/scale_editing.h"
#include "main/designs/instrument/window_drawing.h"
#include "main/gps/ui/gauges.h"

namespace korvian {

// The design side of the instrument window: its layout, the anti-aliased drawing, the
// speedometer's scale geometry and its editing, and the design files, joined to one another.
class InstrumentDesign {
 public:
  // The window must outlive the design: its layout and drawing objects belong to the window.
  InstrumentDesign(GPSWindow& window, DesignHost& host);
  ~InstrumentDesign();
  InstrumentDesign(const InstrumentDesign&) = delete;
  InstrumentDesign& operator=(const InstrumentDesign&) = delete;

  // `VFak`, `VAnf`, `LLen`, `LAbs` in use.
  TachoSkala geometry;
  InstrumentLayout& layout() { return *layout_; }
  WindowDrawing& drawing() { return *drawing_; }
  const WindowDrawing& drawing() const { return *drawing_; }
  ScaleEditing& scaleEditing() { return scaleEditing_; }
  DesignFiles& files() { return files_; }
  // The neighbours the design reaches through.
  DesignHost& host() { return host_; }

 private:
  DesignHost& host_;
  InstrumentLayout* layout_;  // owned by the window
  WindowDrawing* drawing_;    // owned by the window
  ScaleEditing scaleEditing_;
  DesignFiles files_;
};

}  // namespace korvian
