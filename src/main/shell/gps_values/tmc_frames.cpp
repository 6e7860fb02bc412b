/*
 * Builds the five-byte requests for a TMC receiver and the ten-byte answers of the emulated one,
 * and recognises both in received bytes. The emulation searches a text for the same frames that
 * the request functions build, so a change to a request also changes what the emulation accepts.
 * Nothing is kept between calls: a frame split over two reads is not joined here.
 */
#include "main/shell/gps_values/tmc_frames.h"

#include <cmath>

namespace korvian::TmcFrames {

namespace {

constexpr quint8 kDefaultParameter = 0x78;

// Answer frame: 3F 00 00 a b c d e e 3F.
QByteArray answer(char a, quint8 b, char c, char d, char e = 0x00) {
  const char frame[10] = {0x3F, 0x00, 0x00, a, static_cast<char>(b), c, d, e, e, 0x3F};
  // The explicit size matters, since frames contain 00 bytes that would end a C string.
  return QByteArray(frame, sizeof frame);
}

QByteArray okAnswer(char letter) { return answer(letter, 0x00, 'o', 'k'); }

}  // namespace

QByteArray versionAnswer() { return answer('V', 0x04, 0x23, 0x21, 0x01); }
QByteArray tunedAnswer(char letter, quint8 station) { return answer(letter, station, 0x01, 0x55); }

QByteArray request(char letter, quint8 first, quint8 second) {
  const char frame[5] = {static_cast<char>(0xFF), letter, static_cast<char>(first),
                         static_cast<char>(second), letter};
  return QByteArray(frame, sizeof frame);
}

QByteArray version() { return request('V', kDefaultParameter, kDefaultParameter); }
QByteArray moduleSetupC() { return request('C', 0x0D, 0x00); }
QByteArray moduleSetupA() { return request('A', 0x09, 0x6D); }
QByteArray stop() { return request('S', kDefaultParameter, kDefaultParameter); }
QByteArray tune(quint8 station) { return request('F', station, kDefaultParameter); }
QByteArray tuneSpecialModule(quint8 station) { return request('s', station, 0x05); }

std::optional<quint8> stationByte(double megahertz) {
  // Rounding to whole tenths comes first, so that a binary fraction cannot shift the station.
  // 100.0 MHz gives 1000 - 875 = 125; 113.0 MHz gives 255, the last that fits.
  const long tenths = std::lround(megahertz * 10.0) - 875;
  if (tenths < 0 || tenths > 255) {
    return std::nullopt;
  }
  return static_cast<quint8>(tenths);
}

QList<QByteArray> emulationAnswers(QByteArrayView received) {
  // The order decides when a text holds several requests: the first match returns and the others
  // go unanswered.
  if (received.contains(stop())) {
    return {okAnswer('S')};
  }
  if (received.contains(version())) {
    return {versionAnswer()};
  }
  // Guards the access to the third byte below.
  if (received.size() < 3) {
    return {};
  }
  // F and y are looked for with the station byte of the text's third byte.
  const auto station = static_cast<quint8>(received[2]);
  if (received.contains(tune(station))) {
    return {tunedAnswer('F', station)};
  }
  if (received.contains(request('y', station, 0x01))) {
    // y gets two answers, and the second carries a lower-case f, unlike the answer to F.
    return {okAnswer('y'), tunedAnswer('f', station)};
  }
  if (received.contains(request('x', 0x00, 0x01))) {
    return {okAnswer('x')};
  }
  return {};
}

bool isReceiverAnswer(QByteArrayView received) {
  // The length is given because the pattern contains 00 bytes.
  return received.contains(QByteArrayView("\x3F\x00\x00", 3));
}

bool isModemProbeRejection(QByteArrayView received) {
  return received.contains(QByteArrayView("Err\x00\x00?", 6));
}

}  // namespace korvian::TmcFrames
