#pragma once

#include "main/shell/languages/language_texts.h"
#include "main/shell/notices/window_prompts.h"
#include "platform/sound/mixer.h"

namespace korvian {

enum class BalanceErgebnis {
  KeinGeraet,   // no such output: nothing done
  Gleich,       // both channels were equal
  Angeglichen,  // both set to the louder one
  Abgelehnt,    // the user said No
  Fehler,       // the write failed (and was reported)
};

// `SystemCheck.Balance`: equalises left and right of output `deviceId` (0 the default output,
// then the mixer's order) to the louder of the two, in the server's raw units. Asks first
// ([Messages] 61) unless `ohneFrage` (started with "/balance"); a failed write shows
// [Messages] 63. Equal, Angeglichen: the caller shows the OK picture.
BalanceErgebnis Balance(Mixer& mixer, int deviceId, bool ohneFrage, WindowPrompts& prompts,
                        const LanguageTexts& texte);

}  // namespace korvian
