#pragma once

// The program folder's template in the source tree, which the build passes to the tests as
// KORVIAN_DATA_TEMPLATE_DIR.

#include <QString>

namespace korvian::testing {

inline const QString kDataTemplate = QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR);

}  // namespace korvian::testing
