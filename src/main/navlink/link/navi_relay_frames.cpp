/*
 * Packs and unpacks frames made of a 4-byte little-endian length, one byte for the kind and the
 * body. The reader collects bytes in any portions, and naechster moves a read position over each
 * finished frame; the next anhaengen drops what lies before it.
 */
#include "main/navlink/link/navi_relay_frames.h"

namespace korvian {

void relayU32Anhaengen(QByteArray& ziel, quint32 wert) {
  for (int i = 0; i < 4; ++i) ziel.append(static_cast<char>((wert >> (8 * i)) & 0xffu));
}

// Subtracting pos from the size, after ruling out a negative pos, avoids an overflow that pos + 4
// could have.
std::optional<quint32> relayU32(QByteArrayView koerper, qsizetype pos) {
  if (pos < 0 || koerper.size() - pos < 4) return std::nullopt;
  quint32 wert = 0;
  for (int i = 3; i >= 0; --i) wert = (wert << 8) | static_cast<quint8>(koerper[pos + i]);
  return wert;
}

QByteArray relayRahmen(relay::Art art, QByteArrayView koerper) {
  QByteArray rahmen;
  rahmen.reserve(relay::kLaengenBytes + 1 + koerper.size());
  // The length counts the kind byte and the body but not itself: a body of 3 bytes gives 4.
  relayU32Anhaengen(rahmen, static_cast<quint32>(koerper.size() + 1));
  rahmen.append(static_cast<char>(art));
  rahmen.append(koerper);
  return rahmen;
}

void RelayRahmenLeser::anhaengen(QByteArrayView bytes) {
  if (kaputt_) return;
  // What was taken goes before the buffer grows, so it never holds more than a frame and a read.
  if (pos_ > 0) {
    puffer_.remove(0, pos_);
    pos_ = 0;
  }
  puffer_.append(bytes);
}

std::optional<RelayRahmen> RelayRahmenLeser::naechster() {
  if (kaputt_) return std::nullopt;
  const std::optional<quint32> laenge = relayU32(puffer_, pos_);
  if (!laenge) return std::nullopt;
  // A length of 0 would leave no room for the kind byte. After a wrong length the start of the
  // next frame is unknown, so the reader gives up for good.
  if (*laenge == 0 || *laenge > relay::kHoechsteLaenge) {
    kaputt_ = true;
    puffer_.clear();
    pos_ = 0;
    return std::nullopt;
  }
  // The position stays on the length, so the next call tries the same frame again with more bytes.
  if (wartend() - relay::kLaengenBytes < static_cast<qsizetype>(*laenge)) return std::nullopt;
  const qsizetype start = pos_ + relay::kLaengenBytes;
  RelayRahmen rahmen{static_cast<relay::Art>(static_cast<quint8>(puffer_[start])),
                     puffer_.mid(start + 1, static_cast<qsizetype>(*laenge) - 1)};
  pos_ = start + static_cast<qsizetype>(*laenge);
  return rahmen;
}

}  // namespace korvian
