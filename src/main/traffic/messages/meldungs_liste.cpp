/*
 * Keeps the table in one fixed array with a count beside it; slots are blanked by copying the
 * record at index 200. Both kinds of writer append through anhaengen below their own limit and
 * otherwise reuse the last entry. A new entry comes back blank, so the caller has to fill in
 * location, direction and update class, or a later search will not find the message.
 */
#include "main/traffic/messages/meldungs_liste.h"

#include "common/vb/vb_error.h"

#include <utility>

namespace korvian {

void MeldungsListe::pruefen(int index, int niedrigster, int hoechster) {
  if (index < niedrigster || index > hoechster) {
    throw VbError(9, QStringLiteral("Index außerhalb des gültigen Bereichs"), QStringLiteral("MeldungsListe"));
  }
}

const Meldung& MeldungsListe::operator[](int index) const {
  pruefen(index, 0, kLeer);
  return eintraege_[static_cast<std::size_t>(index)];
}

Meldung& MeldungsListe::operator[](int index) {
  pruefen(index, 0, kLeer - 1);
  return eintraege_[static_cast<std::size_t>(index)];
}

int MeldungsListe::anhaengen() {
  // Has no check of its own: the callers' limits keep the new index at 199 or below, clear of the
  // blank record.
  ++anzahl_;
  eintraege_[static_cast<std::size_t>(anzahl_)] = leer();
  return anzahl_;
}

MeldungsListe::Platz MeldungsListe::verkehrsmeldungEintragen(double location, int direction, int updateClass) {
  for (int i = 1; i <= anzahl_; ++i) {
    const Meldung& m = eintraege_[static_cast<std::size_t>(i)];
    if (m.Location == location && m.Direction == direction && m.UpdateClass == updateClass) {
      return {i, false};
    }
  }
  if (anzahl_ < kVerkehrGrenze) {
    return {anhaengen(), true};
  }
  eintraege_[static_cast<std::size_t>(anzahl_)] = leer();
  return {anzahl_, true};
}

int MeldungsListe::eintragAnhaengen() {
  if (anzahl_ < kEintragGrenze) {
    return anhaengen();
  }
  eintraege_[static_cast<std::size_t>(anzahl_)] = leer();
  return anzahl_;
}

void MeldungsListe::entfernen(int index) {
  pruefen(index, 1, anzahl_);
  // For the last entry this copies it onto itself; the next line then blanks it.
  eintraege_[static_cast<std::size_t>(index)] = eintraege_[static_cast<std::size_t>(anzahl_)];
  eintraege_[static_cast<std::size_t>(anzahl_)] = leer();
  --anzahl_;
  // The count is already 0 when the hook runs.
  if (anzahl_ == 0 && listeClear_) {
    listeClear_();
  }
}

void MeldungsListe::tauschen(int a, int b) {
  pruefen(a, 0, kLeer - 1);
  pruefen(b, 0, kLeer - 1);
  std::swap(eintraege_[static_cast<std::size_t>(a)], eintraege_[static_cast<std::size_t>(b)]);
}

}  // namespace korvian
