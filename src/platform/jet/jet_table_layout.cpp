/*
 * Gives the bytes a column takes in the fixed part of a row and the size its definition states. A
 * fixed size of 0 is what sends a column to the variable part.
 */
#include "platform/jet/jet_table_layout.h"

namespace korvian::jet {
namespace {
constexpr int kBinarySize = 510;
}

int jetFixedSize(JetType type) {
  switch (type) {
    case JetType::Integer: return 2;
    case JetType::Long: return 4;
    case JetType::Double:
    case JetType::DateTime: return 8;
    case JetType::Binary:
    case JetType::Text:
    case JetType::Ole:
    case JetType::Memo: return 0;
  }
  return 0;
}

int jetDeclaredSize(const JetColumnLayout& column) {
  switch (column.type) {
    // 255 characters give 510.
    case JetType::Text: return column.textChars * 2;  // UCS-2
    case JetType::Binary: return kBinarySize;
    case JetType::Ole:
    case JetType::Memo: return 0;
    default: return jetFixedSize(column.type);
  }
}

}  // namespace korvian::jet
