#pragma once

#include <QString>

namespace korvian {

// A street name as shown: the acute accent that stands for an apostrophe in stored names (the
// import's street table keeps quotes and apostrophes so) shows as the apostrophe the map draws.
QString mitApostroph(QString name);

}  // namespace korvian
