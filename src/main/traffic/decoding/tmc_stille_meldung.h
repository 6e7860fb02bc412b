#pragma once

#include <QString>

namespace korvian {

struct Meldung;

// A silent message (nature "S") adds nothing of its own: the entry keeps its text, which the
// first silent message appends in brackets to the event text (cut to 25 characters and "..]")
// and marks to be announced again. Other messages clear the entry's merge mark.
void tmcStilleMeldung(bool still, Meldung& eintrag, QString& ereignisText);

}  // namespace korvian
