/*
 * Builds the instrument design's parts and connects the layout to the others by hooks: one leaves
 * scale editing, the other draws the window.
 */
#include "main/designs/instrument_design.h"

namespace korvian {

InstrumentDesign::InstrumentDesign(GPSWindow& window, DesignHost& host)
    : layout_(new InstrumentLayout(window, host)),
      drawing_(new WindowDrawing(window)),
      scaleEditing_(window, host, geometry),
      files_(window, host, *layout_, geometry) {
  layout_->setLayoutStartHook([this] { scaleEditing_.leave(); });
  layout_->setDrawHook([this] { drawing_->GDIZeichnen(); });
}

}  // namespace korvian
