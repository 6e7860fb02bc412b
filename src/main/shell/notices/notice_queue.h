#pragma once

#include <QDateTime>
#include <QString>

#include <array>

namespace korvian {

// Waiting notices of the normal path; the alert path may use two slots more.
inline constexpr int kHinweisNormalPlaetze = 20;
inline constexpr int kHinweisLetzterPlatz = 22;

struct HinweisEintrag {
  QString Text;       // the text as it will be spoken
  quint8 Byte = 0;    // always 0
  QDateTime Ablauf;   // after this moment the notice is no longer worth speaking
};

// The speech queue. Slot 0 holds the notice last handed to the voice, slots 1..HinweisAnzahl
// the waiting ones, slot 1 next. After the queue has drained, slot 1 still holds a copy of the
// last spoken notice, which the repeat key queues again.
struct HinweisWarteschlange {
  std::array<HinweisEintrag, kHinweisLetzterPlatz + 1> HinweisListe;
  int HinweisAnzahl = 0;

  // Normal path: a new slot unless the queue is full or the text equals the last queued one;
  // a full queue overwrites its last entry, an equal text refreshes the expiry.
  void einreihen(const QString& text, const QDateTime& ablauf);
  // Alert path: everything moves up by two, the alert goes into slot 1 and the interrupted
  // notice (slot 0) comes after it. Entries pushed beyond the last slot are dropped.
  void alarmEinschieben(const QString& text, const QDateTime& ablauf);
  // Takes the head (slot 1) and moves the waiting notices down by one.
  HinweisEintrag kopfNehmen();
  // The repeat key: the notice kept in the slot after the waiting ones waits again, with a new
  // expiry; false when that slot is empty.
  bool wiederholen(const QDateTime& ablauf);
};

}  // namespace korvian
