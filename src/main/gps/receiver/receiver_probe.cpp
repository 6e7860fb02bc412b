/*
 * Judges what a receiver has sent so far, one look at the byte buffer per call. A look first
 * searches the whole buffer for SiRF, u-blox and TMC patterns, then notes type and talker of the
 * first sentence and cuts the buffer behind its "$". Repeated calls thus walk from sentence to
 * sentence while the findings add up in the object. The caller's satellite flags are only set
 * here, so the caller has to clear them before a new round.
 */
#include "main/gps/receiver/receiver_probe.h"

#include "main/shell/gps_values/tmc_frames.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace korvian {
namespace {

constexpr QByteArrayView kSirfGrenze("\xB0\xB3\xA0\xA2", 4);       // end of one frame, start of the next
constexpr QByteArrayView kSirfStatus("\x12\x01\x00\x13\xB0\xB3", 6);  // a status frame's end among NMEA
constexpr QByteArrayView kUbloxText("$GPTXT,01,01,02");
constexpr QByteArrayView kUbloxHardware("$GPTXT,01,01,02,HW");
constexpr QByteArrayView kUbloxFirmware("$GPTXT,01,01,02,EXT CORE");
constexpr QByteArrayView kUbloxAntenneOk("$GPTXT,01,01,02,ANTSTATUS=OK");
// Offsets from the "$" of the hardware and firmware lines to their values.
constexpr qsizetype kHardwareAb = 20;
// "$GPTXT,01,01,02,HW" and two blanks make 20 characters; the nine that follow are a name such as
// "UBX-G70xx".
constexpr qsizetype kHardwareLaenge = 9;
constexpr qsizetype kFirmwareAb = 25;
constexpr qsizetype kFirmwareLaenge = 4;

constexpr std::array<std::string_view, 11> kSatzTypen = {"GGA", "RMC", "VTG", "GSA", "GSV", "ZDA",
                                                         "GLL", "RMB", "BOD", "MSS", "GSS"};

QString ubloxBeschreibung(const QByteArray& puffer) {
  QString text = QStringLiteral("u-blox Chip");
  if (const qsizetype hw = puffer.indexOf(kUbloxHardware); hw >= 0) {
    text += QStringLiteral(" (") + QString::fromLatin1(puffer.mid(hw + kHardwareAb, kHardwareLaenge)) +
            QLatin1Char(')');
    // The firmware is looked for only when the hardware line is there; without that line the text
    // stays "u-blox Chip".
    if (const qsizetype fw = puffer.indexOf(kUbloxFirmware); fw >= 0) {
      text += QStringLiteral(" - FW ") + QString::fromLatin1(puffer.mid(fw + kFirmwareAb, kFirmwareLaenge));
    }
  }
  if (puffer.contains(kUbloxAntenneOk)) text += QStringLiteral("\r\nStatus OK");
  return text;
}

// A talker such as "$GN" matches none of these and sets no system, and neither does a slice cut
// short at the buffer's end.
void talkerMerken(QByteArrayView talker, Satellitensysteme& systeme) {
  if (talker == "$GP") systeme.SystemGPS = true;
  if (talker == "$GL") systeme.SystemGLONASS = true;
  if (talker == "$GA") systeme.SystemGalileo = true;
  if (talker == "$GB") systeme.SystemBeiDou = true;
}

}  // namespace

bool EmpfaengerBefund::auswerten(QByteArray& puffer, Satellitensysteme& systeme) {
  if (puffer.contains(kSirfGrenze)) art = art == 4 ? 5 : 4;
  // Tested after the frame boundary, so 10 wins when both patterns are in the same buffer.
  if (puffer.contains('$') && puffer.contains(kSirfStatus)) art = 10;
  // The first description stays: once the text is filled, later start-up lines no longer change
  // it.
  if (!ublox() && puffer.contains(kUbloxText)) ubloxText = ubloxBeschreibung(puffer);
  if (TmcFrames::isReceiverAnswer(puffer)) tmcEmpfaenger = true;

  const qsizetype p = puffer.indexOf('$');
  if (p < 0) return false;
  ++saetze;
  // Behind "$" and the two talker letters. Near the end of the buffer mid() returns fewer bytes or
  // none, which match no known type.
  const QByteArray typ = puffer.mid(p + 3, 3);
  for (const std::string_view bekannt : kSatzTypen) {
    if (typ != QByteArrayView(bekannt.data(), static_cast<qsizetype>(bekannt.size()))) continue;
    const QString eintrag = typ == "GSS" ? QStringLiteral("GSS(TMC)") : QString::fromLatin1(typ);
    if (!liste.contains(eintrag)) liste += eintrag + QStringLiteral("  ");
  }
  // sliced() must not reach past the end, hence the smaller of 3 and the bytes left.
  talkerMerken(QByteArrayView(puffer).sliced(p, std::min<qsizetype>(3, puffer.size() - p)), systeme);
  // The "$" goes too, otherwise the next look would count the same sentence again.
  puffer.remove(0, p + 1);
  return true;
}

}  // namespace korvian
