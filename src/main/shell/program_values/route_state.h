#pragma once

#include "main/shell/program_values/navigation_state.h"

namespace korvian {

// The window's own guidance asks for a new route after the vehicle left its route, or after a
// search failed in the full view (`Neuberechnung` 2 with `Fuehrung` 0): the route still counts
// as running, so that what shows its remaining values keeps them between the attempts.
inline bool neueRouteGefragt(const NaviStatusRec& status) { return status.Fuehrung == 0 && status.Neuberechnung == 2; }

}  // namespace korvian
