#pragma once

namespace korvian {

class GPSWindow;

// A click of item `index` of the language menu: a ticked item does nothing; otherwise the
// language its caption names becomes Standard.lng and is loaded, or a critical box tells why
// not. False when the user chose to end the program over an outdated language file.
bool MSprache_Click(GPSWindow& window, int index);

}  // namespace korvian
