#pragma once

#include <QString>

namespace korvian::testing {

// The language files shipped in the program folder template.
inline const QString kTemplateLanguageFolder =
    QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR "/Data/Language");

}  // namespace korvian::testing
