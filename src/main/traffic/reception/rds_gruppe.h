#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace korvian {

// One receiver record: "?", blocks A (PI), B, C and D high byte first, "?". The bit fields of an
// RDS group; bit 15 is the first of the 16 positions of a block.
struct RdsGruppe {
  quint16 a = 0;
  quint16 b = 0;
  quint16 c = 0;
  quint16 d = 0;

  static constexpr qsizetype kSatzLaenge = 10;
  // The blocks of a record of at least 10 bytes; none for a shorter one.
  static std::optional<RdsGruppe> ausSatz(QByteArrayView satz);
  // The record of blocks A to D.
  QByteArray satz() const;

  int land() const { return a >> 12; }                       // country code
  quint8 programmReferenz() const { return a & 0xFF; }
  QString piSender() const;                                  // programme reference, two hex digits
  QString piText() const;                                    // the whole PI, four hex digits

  int typ() const { return b >> 12; }
  int version() const { return (b >> 11) & 1; }              // 0 = A
  int programmArt() const { return (b >> 5) & 31; }          // PTY
  int tFlag() const { return (b >> 4) & 1; }                 // group 8: 0 user message
  int fFlag() const { return (b >> 3) & 1; }                 // group 8: 1 single-group message
  int dauerOderIndex() const { return b & 7; }               // duration or continuity index
  int namensSegment() const { return b & 3; }                // group 0
  int textSegment() const { return b & 15; }                 // group 2

  // Group 8, first or single group.
  int ersteBit() const { return c >> 15; }                   // diversion or first-group flag
  int richtung() const { return (c >> 14) & 1; }             // direction; second-group flag
  int ausdehnung() const { return (c >> 11) & 7; }           // extent
  int ereignis() const { return c & 0x7FF; }                 // event code
  int ort() const { return d; }                              // location code
  // Group 8, following groups.
  int gruppenFolge() const { return (c >> 12) & 3; }         // group sequence number
  QString freiBits() const;                                  // 12 bits of C and 16 of D, as "0"/"1"

  // Group 3: the application is TMC (CD46) and C carries a location table number.
  bool tmcKennung() const { return d == 0xCD46; }
  bool variante1() const { return (c >> 14) & 1; }
  int tabellenNummer() const { return (c >> 6) & 63; }

  // Group 4A.
  int modJulTag() const { return ((b & 3) << 15) | (c >> 1); }
  QTime uhrzeit() const;                                     // UTC; invalid for 24:00 and beyond
  int zeitOffset() const;                                    // local offset in half hours, signed
};

// The Gregorian date of a Modified Julian Day, by the conversion of the RDS standard.
QDate rdsDatum(int modJulTag);

}  // namespace korvian
