#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace korvian::SystemAPI {

// XOR of the bytes from the second byte of `satz` up to the byte before its first '*' (to the
// end when there is none): the NMEA 0183 checksum of a sentence that starts with '$'.
quint8 nmeaChecksumValue(QByteArrayView satz);

// The checksum as two upper-case hexadecimal digits, zero padded.
QString NMEAPruefsumme(QByteArrayView satz);

// True when the two characters after the first '*' of `satz` are the checksum's hexadecimal
// digits, upper or lower case (receivers write either). A sentence without '*' does not match.
bool nmeaChecksumMatches(QByteArrayView satz);

// `body` (starting with '$', without '*') followed by '*', its checksum and CR LF.
QByteArray nmeaSentence(QByteArrayView body);

}  // namespace korvian::SystemAPI
