/*
 * Gathers name segments in an eight-byte buffer and releases a full name only when it passes the
 * repeat test.
 */
#include "main/traffic/reception/programm_name.h"

namespace korvian {

bool ProgrammName::segment(quint16 pi, int segment, quint16 zeichen) {
  if (pi != 0 && pi != pi_) {
    zuruecksetzen();
    pi_ = pi;
  }
  puffer_[2 * segment] = static_cast<char>(zeichen >> 8);
  puffer_[2 * segment + 1] = static_cast<char>(zeichen & 0xFF);
  gesehen_ |= 1u << segment;
  if (gesehen_ != kAlleSegmente) return false;
  gesehen_ = 0;
  // If round two differs from the shown name, it waits in vorigeRunde_, and an identical round
  // three shows it.
  const bool zeigen = ganz_.isEmpty() || puffer_ == vorigeRunde_;
  vorigeRunde_ = puffer_;
  if (zeigen) ganz_ = puffer_;
  return zeigen;
}

void ProgrammName::zuruecksetzen() {
  puffer_.fill('_', 8);
  ganz_.clear();
  vorigeRunde_.clear();
  gesehen_ = 0;
  pi_ = 0;
}

}  // namespace korvian
