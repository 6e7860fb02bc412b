#pragma once

#include <QVariant>

#include <cstdint>

namespace korvian::SystemAPI {

// The number of a text or value whatever decimal mark it uses: "," and "." both read as the
// decimal mark, independent of the system locale. Null, an empty text and a text that is no
// finite number give 0.
double ZahlAusText(const QVariant& wert);

// The low 16 bits of a Long as a signed Integer, bit for bit.
std::int16_t LongZuInteger(std::int32_t wert);

}  // namespace korvian::SystemAPI
