#pragma once

// The moments of an atomic write (atomic_file.h), for tests that cut a write off there.

#include <functional>

namespace korvian::detail {

// The moments of an atomic write, in order: the bytes written to the temporary file, the file
// synced to the disk and closed, put in place (its folder not yet synced).
enum class AtomicWriteStep { Written, Synced, Placed };

// Called at each moment of every atomic write of the process (empty: nothing is called).
void setAtomicWriteStepWatch(std::function<void(AtomicWriteStep)> watch);

}  // namespace korvian::detail
