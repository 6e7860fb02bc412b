#pragma once

#include <QString>

namespace korvian {

// What DrawLabel needs to know of a label control: its caption, place and size in pixels, its
// font size in points and its look.
struct LabelLook {
  QString caption;
  float left = 0;
  float top = 0;
  float width = 0;
  float height = 0;
  float fontSize = 0;
  bool wordWrap = false;
  bool autoSize = false;
  qint32 alignment = 0;  // 0 left, 1 right, 2 centre
  qint32 backStyle = 0;  // 0 transparent, otherwise opaque
  qint32 backColor = 0;  // Windows colour values
  qint32 foreColor = 0;
  QString tag;  // "4", "5", "6": the shadow styles
};

}  // namespace korvian
