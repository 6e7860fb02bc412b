#pragma once

#include "platform/dao/handles/database.h"

#include <QString>

#include <functional>

namespace korvian::dao {

// Creates a new database file whole or not at all, wherever the process is cut off (killed, the
// power lost): `build` gives the database its tables and first rows in a file beside `path`,
// which takes the name only once it is complete and on the disk. A file at `path` that holds
// nothing (empty, or a database without a table of its own: a creation cut off before) is
// replaced; any other file raises 3204, as does another process creating the same file at the
// same time. locale is the locale string, optionally followed by ";PWD=<password>". What build
// raises is raised, with nothing left behind. The new file is left closed.
void CreateDatabaseWhole(const QString& path, const QString& locale, const std::function<void(Database&)>& build);

namespace detail {

// The moments of a whole creation, in order: the file beside made, the build done (its writes
// not yet committed), the file closed, synced to the disk, and put in place.
enum class CreationStep { FileMade, Built, Closed, Synced, Placed };

// Called at each step of every whole creation of this process (empty: nothing is called). Tests
// cut a creation off there.
void setCreationStepWatch(std::function<void(CreationStep)> watch);

}  // namespace detail

}  // namespace korvian::dao
