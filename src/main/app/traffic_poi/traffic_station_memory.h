#pragma once

#include "main/designs/instrument/station_memory.h"

namespace korvian {

class Clock;
struct VerkehrsZustand;

// The station table of the traffic state as the format menu's station entries see it; the
// receiver's time marks are the traffic state's two deadlines on the clock's tick count.
class TrafficStationMemory final : public StationMemory {
 public:
  TrafficStationMemory(VerkehrsZustand& zustand, const Clock& clock) : zustand_(zustand), clock_(clock) {}

  int current() const override;
  int frequency(int slot) const override;
  void setFrequency(int slot, int frequency) override;
  int holdState(int slot) const override;
  void setHoldState(int slot, int state) override;
  void setTableNumber(int slot, int number) override;
  void clearNameAndText(int slot) override;
  void moveTimeMarksBack(int firstMs, int secondMs) override;

 private:
  VerkehrsZustand& zustand_;
  const Clock& clock_;
};

}  // namespace korvian
