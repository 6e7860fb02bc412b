#pragma once

#include <QString>

namespace korvian {

class TemplateEnvironment;
struct TmcMeldungsort;

// Title (message templates 84..88) and spoken text (spoken templates 20..24) of a message; "#2"
// is the event text. The title still holds "µ" where the event text has one.
struct TmcTitel {
  QString titel;
  QString gesprochen;
};

TmcTitel tmcTitel(const TemplateEnvironment& vorlagen, const TmcMeldungsort& ort, int walkExtent, int directionality,
                  const QString& ereignisText, const QString& zielText);

}  // namespace korvian
