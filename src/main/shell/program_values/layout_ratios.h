#pragma once

#include <array>
#include <map>

namespace korvian {

// The layout ratios of the window's controls: per control (column = its tab index) rows 1 to 7,
// each the client measure divided by a measure of the control, so that the measure is found
// again as client measure / ratio; 0 means "not set".
//   1 client height / height        2 client width / width
//   3 client height / top           4 client width / left
//   5 client width / font size      6 client width / (left + width)
//   7 client width / (left + width / 2)
class LayoutRatioTable {
 public:
  float at(int row, int column) const;
  void set(int row, int column, float ratio) { columns_[column][row] = ratio; }
  void clear() { columns_.clear(); }

 private:
  std::map<int, std::array<float, 8>> columns_;
};

// Where a control lies and how large its font is (twips, points).
struct ControlMeasures {
  double top = 0;
  double left = 0;
  double width = 0;
  double height = 0;
  double fontSize = 0;
};

// Records the rows of one control from its measures and the client size: rows 1 to 4, 6 and 7,
// and row 5 too when `withFont`. A measure of 0 records 0 ("not set") in its row.
void recordLayoutRatios(LayoutRatioTable& table, int column, double clientWidth,
                        double clientHeight, const ControlMeasures& control, bool withFont);

}  // namespace korvian
