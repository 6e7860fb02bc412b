#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Command formats of the receivers the program reconfigures: SiRF binary frames and SiRF NMEA
// input sentences, u-blox UBX messages and the one special receiver family. All results are
// the bytes to write to the port.
namespace korvian {

namespace SystemAPI {

// UBX checksum CK_A, CK_B of `nachricht` given with its two sync bytes (the sums start at the
// third byte): two bytes, or with `alsText` four upper-case hexadecimal digits, CK_A first.
QByteArray UBXPruefsumme(QByteArrayView nachricht, bool alsText);

}  // namespace SystemAPI

namespace ReceiverCommands {

// Sum of the payload bytes, low 15 bits.
quint16 sirfChecksum(QByteArrayView payload);
// `payload` followed by its two checksum bytes, high byte first.
QByteArray CheckSumSIRF(QByteArrayView payload);
// A0 A2, length (high byte first), payload, checksum, B0 B3.
QByteArray sirfFrame(QByteArrayView payload);

// Payloads of the SiRF binary commands. `baud` of the NMEA switch is 4800 or 9600.
QByteArray sirfSwitchToNmeaPayload(int baud);     // GGA, RMC, VTG every second; GSA, GSV every 5 s
QByteArray sirfNmeaGgaVtgPayload(int baud);       // only GGA and VTG every second
QByteArray sirfFactoryResetPayload();
QByteArray sirfColdStartPayload();
QByteArray sirfPowerMaskPayload(quint8 dbHz);
QByteArray sirfElevationMaskPayload(quint8 degrees);
QByteArray sirfPowerPayload(int percent);          // 100 = full power, above 25 otherwise counts as 25
QByteArray sirfDgpsSbasPayload();
QByteArray sirfDgpsModePayload(bool on);
QByteArray sirfPollVersionPayload();

// The "Optimal Settings" sequence: power mask 25 dBHz, elevation mask 7 degrees and full
// power, each as a frame followed by CR LF.
QByteArray sirfOptimalSettings();

// The 20-byte version text of a version answer (A0 A2 00 15 06 ...), empty when `answer`
// holds none.
QByteArray sirfVersionText(QByteArrayView answer);

// SiRF NMEA input sentences, each complete with checksum and CR LF. `baudSetting` is value
// setting 211 ("<baud>,n,8,1").
QByteArray psrfSwitchToSirf(const QString& baudSetting);
QList<QByteArray> psrfGgaVtgOnly();
QList<QByteArray> psrfColdStartOutputs();
QByteArray psrfColdStartPosition(const QString& baudSetting);

// UBX message: B5 62, class, identifier, length (low byte first), payload, CK_A, CK_B.
QByteArray ubxMessage(quint8 messageClass, quint8 id, QByteArrayView payload);
QByteArray ubxSoftwareReset();  // keeps all data
QByteArray ubxColdStart();      // clears all data, hardware reset

// The special receiver family's "only GGA and VTG" sequence.
QByteArray specialReceiverGgaVtg();

}  // namespace ReceiverCommands

}  // namespace korvian
