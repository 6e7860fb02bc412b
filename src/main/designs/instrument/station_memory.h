#pragma once

namespace korvian {

// The TMC receiver's station memory as the format menu's station entries use it: slots 1 to 4,
// the slot in use, and per slot its frequency (in 100 kHz, 0 empty), hold state (-1 search the
// next, 1 automatic, 2 held) and location table number.
class StationMemory {
 public:
  virtual ~StationMemory() = default;

  virtual int current() const = 0;
  virtual int frequency(int slot) const = 0;
  virtual void setFrequency(int slot, int frequency) = 0;
  virtual int holdState(int slot) const = 0;
  virtual void setHoldState(int slot, int state) = 0;
  virtual void setTableNumber(int slot, int number) = 0;
  // The station name back to "________" and its texts emptied.
  virtual void clearNameAndText(int slot) = 0;
  // Moves the receiver's first and second time marks to the given milliseconds before now.
  virtual void moveTimeMarksBack(int firstMs, int secondMs) = 0;
};

}  // namespace korvian
