/*
 * Builds the byte records that one tick of the emulated receiver appends to the caller's buffer.
 * schritt() notes a new navigation program and then lets two values decide the output:
 * wiederholungen, the repeats left, for the identification and the single R3 record, and the bits
 * of angekuendigterTyp for the RDS groups. Both keep their value from tick to tick. It must run in
 * each tick, as the check for skipped seconds compares with the second of the call before.
 */
#include "main/app/housekeeping/station_records.h"

#include "common/run/clock.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/traffic/reception/verkehrs_zustand.h"

namespace korvian {
namespace {

constexpr int kTmcEmpfaenger = 217;
constexpr int kTmcAnSplitter = 218;
constexpr int kGehalten = 2;
constexpr int kAnmeldungen = 15;

QByteArray satz(std::initializer_list<quint8> bytes) {
  QByteArray s;
  for (quint8 b : bytes) s.append(static_cast<char>(b));
  return s;
}

}  // namespace

// Each record is ten bytes long with 0x3F at both ends.
const QByteArray SenderSaetze::kR1 = satz({0x3F, 0x00, 0x00, 0x56, 0x04, 0x23, 0x21, 0x01, 0x01, 0x3F});
const QByteArray SenderSaetze::kR2 = satz({0x3F, 0xD3, 0x85, 0x35, 0x00, 0x00, 0x66, 0xCD, 0x46, 0x3F});
const QByteArray SenderSaetze::kG2 = satz({0x3F, 0xD3, 0x85, 0x05, 0x49, 0xF5, 0x36, 0x2D, 0x4A, 0x3F});
const QByteArray SenderSaetze::kG3 = satz({0x3F, 0xD3, 0x85, 0x65, 0x41, 0x13, 0x57, 0x9B, 0xDF, 0x3F});
const QByteArray SenderSaetze::kG4 = satz({0x3F, 0xD3, 0x85, 0x25, 0x4A, 0x54, 0x45, 0x20, 0x20, 0x3F});
const QByteArray SenderSaetze::kG5 = satz({0x3F, 0xD3, 0x85, 0x85, 0x55, 0x52, 0x20, 0x20, 0x20, 0x3F});

// The frequency counts in steps of 0.1 MHz from 87.5 MHz: 100.0 MHz is 1000, so the byte is 1000 -
// 875 = 125 or 0x7D.
QByteArray SenderSaetze::R3() const {
  const auto f = static_cast<quint8>((verkehr_.sender().frequenz - 875) & 0xFF);
  return satz({0x3F, 0x00, 0x00, 0x46, f, 0x01, 0x55, 0x00, 0x00, 0x3F});
}

// The identification goes out in seconds divisible by 3. A tick late on a loaded machine can
// skip a second (ticks at 2.998 and 4.003): a due second among the skipped ones counts, so that
// every third second still sends it; after a longer gap only the current second does.
bool SenderSaetze::identifikationFaellig(int sekunde) {
  constexpr int kMinute = 60;
  constexpr int kLaengsteLuecke = 3;
  const int vorige = vorigeSekunde_;
  vorigeSekunde_ = sekunde;
  // The minute wraps: from 59 to 1 the gap is (1 - 59 + 60) % 60 = 2, so seconds 1 and 0 are
  // tested and 0 is due. The first call counts as a gap of 1.
  const int luecke = vorige < 0 ? 1 : (sekunde - vorige + kMinute) % kMinute;
  const int sekunden = luecke >= 1 && luecke <= kLaengsteLuecke ? luecke : 1;  // that the tick stands for
  for (int zurueck = 0; zurueck < sekunden; ++zurueck) {
    if ((sekunde - zurueck + kMinute) % 3 == 0) return true;
  }
  return false;
}

void SenderSaetze::schritt(int S, int sekunde, int naviTyp, bool ausgabe, QByteArray& TMCEmulPuffer) {
  // Stands before the return below, so that the previous second stays current while nothing is
  // sent.
  const bool identifikation = identifikationFaellig(sekunde);
  if (verkehr_.SenderNr <= 0 || !isSet(settings_.EinstCheck, kTmcEmpfaenger) ||
      !isSet(settings_.EinstCheck, kTmcAnSplitter) || !ausgabe) {
    return;
  }
  SenderZeile& sender = verkehr_.sender();
  if (S != 0) {
    if (naviTyp > 0 && naviTyp != angekuendigterTyp) {
      hinweise_.Hinweis(texte_.text(57, kMessageColumn), 2, true, 120);
      wiederholungen = kAnmeldungen;
      angekuendigterTyp = naviTyp;
      sender.abstimmung = kGehalten;
    } else if (naviTyp == 0) {
      // Forgetting the kind lets the same program be announced again when it comes back.
      angekuendigterTyp = 0;
    }
    if (((sender.piText.isEmpty() && S % 16 == 0) || (S + 1) % 25 == 0) && angekuendigterTyp > 2) {
      wiederholungen = 1;
    }
  }
  if (identifikation && wiederholungen > 0) TMCEmulPuffer += kR1 + kR2 + R3() + R3();
  // Only this branch uses up a repeat; the identification above leaves the count alone.
  if ((S - 1) % 3 == 0 && wiederholungen > 0) {
    TMCEmulPuffer += R3();
    --wiederholungen;
  }
  const bool empfaengerFrei = verkehr_.TMCEmpfaengerHalten < uhr_.tickMs() + 29000 || sender.tmc != 1;
  // A bit test: kind 3 sends at S 10 (3 & 10 = 2) but not at S 12 or 0.
  if ((angekuendigterTyp & S) != 0 && empfaengerFrei) {
    TMCEmulPuffer += R3();
    // The first slot decides: while it is empty the fixed groups go out, whatever the other slots
    // hold.
    if (!verkehr_.TMCGruppen[0].isEmpty()) {
      for (const QByteArray& gruppe : verkehr_.TMCGruppen) {
        if (!gruppe.isEmpty()) TMCEmulPuffer += gruppe;
      }
    } else {
      TMCEmulPuffer += kR2 + kG2 + kG3 + kG4 + kG5;
    }
  }
}

}  // namespace korvian
