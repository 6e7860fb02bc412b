/*
 * Sets both channels of a sound output to the louder one's raw value. Both values are read before
 * the question and the writes, so a missing output or equal channels end the call without a
 * prompt.
 */
#include "main/navlink/system_check/balance.h"

#include <algorithm>

namespace korvian {

BalanceErgebnis Balance(Mixer& mixer, int deviceId, bool ohneFrage, WindowPrompts& prompts,
                        const LanguageTexts& texte) {
  if (deviceId < 0 || deviceId >= mixer.deviceCount()) return BalanceErgebnis::KeinGeraet;
  const std::optional<std::uint32_t> links = mixer.rawVolume(deviceId, 0);
  const std::optional<std::uint32_t> rechts = mixer.rawVolume(deviceId, 1);
  if (!links) return BalanceErgebnis::KeinGeraet;
  if (!rechts || *links == *rechts) return BalanceErgebnis::Gleich;  // one channel is balanced
  if (!ohneFrage && !prompts.askYesNo(texte.text(60, kMessageColumn), texte.text(61, kMessageColumn))) {
    return BalanceErgebnis::Abgelehnt;
  }
  const std::uint32_t lauter = std::max(*links, *rechts);
  // The right channel is written only after the left write succeeded; a failure of either ends in
  // the same message.
  if (!mixer.setRawChannelVolume(deviceId, 0, lauter) || !mixer.setRawChannelVolume(deviceId, 1, lauter)) {
    prompts.message(WindowPrompts::Icon::Critical, texte.text(62, kMessageColumn), texte.text(63, kMessageColumn));
    return BalanceErgebnis::Fehler;
  }
  return BalanceErgebnis::Angeglichen;
}

}  // namespace korvian
