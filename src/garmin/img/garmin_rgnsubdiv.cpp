/*
 * Decodes one subdivision record by reading its fields in file order; level, bounds and end offset
 * stay at their defaults for the caller to fill.
 */
#include "garmin/img/garmin_rgnsubdiv.h"

#include "garmin/img/map_units.h"

namespace korvian::garmin {

Garmin_RGNSubDiv ReadDivisions(ByteCursor& record, bool lastLevel) {
  Garmin_RGNSubDiv sub;
  sub.OffsetRGN = record.u24();
  sub.ObjTyp = record.u8();
  sub.lonUnits = signedUnits(record.u24(), 0x800000);
  sub.latUnits = signedUnits(record.u24(), 0x7FFFFF);
  sub.Lon = unitsToDegrees(sub.lonUnits);
  sub.Lat = unitsToDegrees(sub.latUnits);
  const quint16 widthWord = record.u16();
  sub.Terminate = (widthWord & 0x8000) != 0;
  // Masks out bit 14 too, so 0xC123 gives width 0x123, 291.
  sub.Width = widthWord & 0x3FFF;
  sub.Height = record.u16();
  if (!lastLevel) sub.NextSub = record.u16();
  return sub;
}

}  // namespace korvian::garmin
