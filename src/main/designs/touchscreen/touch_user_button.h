#pragma once

#include <QString>

namespace korvian {

class TouchscreenHost;

// Runs the user button of a section `T_Extra1`..`T_Extra3` of the layout file: `Function`
// "SENDKEYS" types `KeyorValue` into the window whose title matches `Program` (or, without one,
// into the window in front), "START" starts the command `Program`; `GoBack` "1" then brings the
// window that was in front back. "SENDMESSAGE" sends the window command `KeyorValue` to the window
// whose title matches `Program` and stops there (no GoBack); without such a window it sends
// nothing.
void runTouchUserButton(const QString& file, const QString& section, TouchscreenHost& host);

}  // namespace korvian
