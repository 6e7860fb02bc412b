#pragma once

#include <QString>

namespace korvian {

// The point table an imported GPX file goes into, derived from its file name: characters that
// table names cannot hold are replaced, the text is cut to 25 characters and loses its last
// four (the extension). A name that would be one of the database's own tables gets "_" added.
QString gpxTableName(const QString& xmlFileName);

}  // namespace korvian
