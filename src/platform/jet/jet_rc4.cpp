/*
 * Plain RC4: the key shuffles a table of 256 bytes, and further swaps in that table give the
 * stream that is XORed over a copy of the data.
 */
#include "platform/jet/jet_rc4.h"

#include <array>
#include <utility>

namespace korvian::jet {

QByteArray rc4(const QByteArray& key, const QByteArray& data) {
  std::array<unsigned char, 256> state{};
  for (int i = 0; i < 256; ++i) state[size_t(i)] = static_cast<unsigned char>(i);
  unsigned j = 0;
  // An empty key leaves the table in order, as key.size() would be a zero divisor.
  for (int i = 0; i < 256 && !key.isEmpty(); ++i) {
    j = (j + state[size_t(i)] + static_cast<unsigned char>(key[i % key.size()])) & 0xff;
    std::swap(state[size_t(i)], state[j]);
  }
  QByteArray out = data;
  unsigned a = 0;
  unsigned b = 0;
  for (qsizetype k = 0; k < out.size(); ++k) {
    a = (a + 1) & 0xff;
    b = (b + state[a]) & 0xff;
    std::swap(state[a], state[b]);
    out[k] = char(static_cast<unsigned char>(out[k]) ^ state[(state[a] + state[b]) & 0xff]);
  }
  return out;
}

}  // namespace korvian::jet
