#pragma once

namespace korvian {

// What the proximity query asks of the traffic message window.
class PoiMeldungsfenster {
 public:
  virtual ~PoiMeldungsfenster() = default;
  virtual void INITForm() = 0;
  virtual bool picListEmpty() const = 0;
  virtual void clearPicList() = 0;
};

}  // namespace korvian
