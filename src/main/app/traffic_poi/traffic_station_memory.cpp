/*
 * Gives access to the station slots directly in the shared traffic state, with no copy of its own,
 * so the reception sees a change at once. Slot access goes through row(), whose null result makes
 * the getters return 0 and the setters do nothing.
 */
#include "main/app/traffic_poi/traffic_station_memory.h"

#include "common/run/clock.h"
#include "main/traffic/reception/verkehrs_zustand.h"

namespace korvian {
namespace {

// Slots outside 1..4 read as empty and take nothing.
template <class Zustand>
auto row(Zustand& zustand, int slot) -> decltype(&zustand.SenderTabelle[0]) {
  // Row 0 exists in the table but is refused. With five rows, slot 4 passes and slot 5 gives null.
  return slot >= 1 && slot < static_cast<int>(zustand.SenderTabelle.size())
             ? &zustand.SenderTabelle[static_cast<std::size_t>(slot)]
             : nullptr;
}

}  // namespace

int TrafficStationMemory::current() const { return zustand_.SenderNr; }

int TrafficStationMemory::frequency(int slot) const {
  const SenderZeile* station = row(zustand_, slot);
  return station != nullptr ? station->frequenz : 0;
}

void TrafficStationMemory::setFrequency(int slot, int frequency) {
  if (SenderZeile* station = row(zustand_, slot)) station->frequenz = frequency;
}

int TrafficStationMemory::holdState(int slot) const {
  const SenderZeile* station = row(zustand_, slot);
  return station != nullptr ? station->abstimmung : 0;
}

void TrafficStationMemory::setHoldState(int slot, int state) {
  if (SenderZeile* station = row(zustand_, slot)) station->abstimmung = state;
}

void TrafficStationMemory::setTableNumber(int slot, int number) {
  if (SenderZeile* station = row(zustand_, slot)) station->tabellenNummer = number;
}

// Resets the name, the radiotext and its buffer; frequency, hold state and table number stay as
// they are.
void TrafficStationMemory::clearNameAndText(int slot) {
  SenderZeile* station = row(zustand_, slot);
  if (station == nullptr) return;
  station->nameZuruecksetzen();
  station->radiotext.clear();
  station->textZuruecksetzen();
}

void TrafficStationMemory::moveTimeMarksBack(int firstMs, int secondMs) {
  // Read once so that both marks count from the same instant: at tick 100000, 14000 and 27000 give
  // 86000 and 73000.
  const qint64 now = clock_.tickMs();
  zustand_.TMCSperreBis = now - firstMs;
  zustand_.TMCEmpfaengerHalten = now - secondMs;
}

}  // namespace korvian
