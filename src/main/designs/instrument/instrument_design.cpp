#include "main/designs/instrument/instrument_design.h"

namespace korvian {

InstrumentDesign::InstrumentDesign(GPSWindow& window, DesignHost& host)
    : host_(host),
      layout_(new InstrumentLayout(window, host)),
      drawing_(new WindowDrawing(window)),
      scaleEditing_(window, host, geometry),
      files_(window, host, *layout_, geometry) {
  layout_->setLayoutStartHook([this] { scaleEditing_.leave(); });
  layout_->setDrawHook([this] { drawing_->GDIZeichnen(); });
}

InstrumentDesign::~InstrumentDesign() {
  // The layout lives on with the window; it must not call into this design any more.
  layout_->setLayoutStartHook({});
  layout_->setDrawHook({});
}

}  // namespace korvian
