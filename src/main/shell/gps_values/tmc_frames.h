#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// Command frames of an RDS/TMC receiver and the answers of the receiver the program emulates on
// the virtual port.
namespace korvian::TmcFrames {

// Request frame: FF, letter, two parameter bytes, letter.
QByteArray request(char letter, quint8 first, quint8 second);

QByteArray version();                       // V
QByteArray moduleSetupC();                  // C, special RDS/FM module
QByteArray moduleSetupA();                  // A, special RDS/FM module
QByteArray stop();                          // S
QByteArray tune(quint8 station);            // F
QByteArray tuneSpecialModule(quint8 station);  // s

// The emulated receiver's answers to V and to F (tuned to `station`).
QByteArray versionAnswer();
QByteArray tunedAnswer(char letter, quint8 station);

// Station byte of a frequency in MHz: tenths of a MHz above 87.5 MHz. None outside 0..255.
std::optional<quint8> stationByte(double megahertz);

// The emulated receiver's answers to one text read from the virtual port, in the order to send
// them; empty when the text holds no request it answers.
QList<QByteArray> emulationAnswers(QByteArrayView received);

// A receiver answered a request (the text holds 3F 00 00).
bool isReceiverAnswer(QByteArrayView received);
// A receiver rejected a modem probe ("Err", 00, 00, "?").
bool isModemProbeRejection(QByteArrayView received);

}  // namespace korvian::TmcFrames
