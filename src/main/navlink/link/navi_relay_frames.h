#pragma once

#include "main/navlink/link/relay_protocol.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace korvian {

// One frame of the message relay's connection.
struct RelayRahmen {
  relay::Art art{};
  QByteArray koerper;
};

QByteArray relayRahmen(relay::Art art, QByteArrayView koerper = {});
void relayU32Anhaengen(QByteArray& ziel, quint32 wert);
// The 4-byte number at `pos`; none beyond the end.
std::optional<quint32> relayU32(QByteArrayView koerper, qsizetype pos);

// Cuts the bytes the relay sends into frames. A frame of length 0 or above the limit makes the
// stream broken: no frame comes out of it after that.
class RelayRahmenLeser {
 public:
  void anhaengen(QByteArrayView bytes);
  // The next whole frame; none while it is incomplete or the stream is broken.
  std::optional<RelayRahmen> naechster();
  bool kaputt() const { return kaputt_; }
  // Bytes not yet taken as frames.
  qsizetype wartend() const { return puffer_.size() - pos_; }

 private:
  QByteArray puffer_;
  qsizetype pos_ = 0;
  bool kaputt_ = false;
};

}  // namespace korvian
