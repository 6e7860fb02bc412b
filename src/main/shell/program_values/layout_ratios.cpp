/*
 * Computes a control's layout ratios and looks them up again by row and column.
 */
#include "main/shell/program_values/layout_ratios.h"

namespace korvian {
namespace {

// A width of 200 in a client of 1000 gives 5; a measure of 0 is caught before the division.
float ratio(double client, double measure) {
  return measure == 0 ? 0.0f : static_cast<float>(client / measure);
}

}  // namespace

// Uses find, so asking for an unknown column does not create it.
float LayoutRatioTable::at(int row, int column) const {
  const auto found = columns_.find(column);
  if (found == columns_.end() || row < 1 || row > 7) return 0;
  return found->second[row];
}

void recordLayoutRatios(LayoutRatioTable& table, int column, double clientWidth,
                        double clientHeight, const ControlMeasures& control, bool withFont) {
  table.set(1, column, ratio(clientHeight, control.height));
  table.set(2, column, ratio(clientWidth, control.width));
  table.set(3, column, ratio(clientHeight, control.top));
  table.set(4, column, ratio(clientWidth, control.left));
  // When skipped, row 5 keeps its earlier value, or 0 in a new column.
  if (withFont) table.set(5, column, ratio(clientWidth, control.fontSize));
  table.set(6, column, ratio(clientWidth, control.left + control.width));
  table.set(7, column, ratio(clientWidth, control.left + control.width / 2));
}

}  // namespace korvian
