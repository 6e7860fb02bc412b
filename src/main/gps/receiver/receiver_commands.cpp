/*
 * Builds the byte sequences that configure, reset or query GPS receivers, and extracts the version
 * text from a SiRF answer. The SiRF payload functions return bare payloads, which need sirfFrame
 * for header, length, checksum and trailer before they can be sent. The UBX functions go through
 * ubxMessage and return complete messages, and the psrf functions return finished text sentences.
 * Nothing is sent here and no state is kept between calls.
 */
#include "main/gps/receiver/receiver_commands.h"

#include "main/shell/gps_values/nmea_checksum.h"

#include <algorithm>
#include <initializer_list>

namespace korvian {

namespace {

// Takes int so that values above 0x7F and computed ones can be listed without narrowing errors;
// just the low 8 bits of each are kept.
QByteArray bytes(std::initializer_list<int> values) {
  QByteArray result;
  result.reserve(static_cast<qsizetype>(values.size()));
  for (const int value : values) {
    result.append(static_cast<char>(value));
  }
  return result;
}

QByteArray baudBytes(int baud) {
  // High byte first: 9600 is 0x2580 and 4800 is 0x12C0. Any rate other than 9600 is sent as 4800.
  return baud == 9600 ? bytes({0x25, 0x80}) : bytes({0x12, 0xC0});
}

// gsaGsv switches the two every5s entries and rmc together; the remaining bytes are the same in
// both variants. With the rate the payload is 24 bytes long.
QByteArray nmeaModePayload(bool gsaGsv, int baud) {
  const int every5s = gsaGsv ? 0x05 : 0x00;
  const int rmc = gsaGsv ? 0x01 : 0x00;
  return bytes({0x81, 0x02, 0x01, 0x01, 0x00, 0x01, every5s, 0x01, every5s, 0x01, rmc, 0x01,
                0x01, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01}) +
         baudBytes(baud);
}

// Value setting 211 up to the first comma, without it.
QString baudText(const QString& baudSetting) {
  const qsizetype comma = baudSetting.indexOf(QLatin1Char(','));
  return comma < 0 ? baudSetting : baudSetting.left(comma);
}

}  // namespace

namespace SystemAPI {

QByteArray UBXPruefsumme(QByteArrayView nachricht, bool alsText) {
  quint8 ckA = 0;
  quint8 ckB = 0;
  // Starts at 2 to leave out the two sync bytes, so callers must pass the message with them but
  // without a checksum. Both sums wrap at 8 bits. For B5 62 06 04 04 00 00 00 01 00 the result is
  // 0F 66.
  for (qsizetype i = 2; i < nachricht.size(); ++i) {
    ckA = static_cast<quint8>(ckA + static_cast<quint8>(nachricht[i]));
    ckB = static_cast<quint8>(ckB + ckA);
  }
  const QByteArray pair = bytes({ckA, ckB});
  return alsText ? pair.toHex().toUpper() : pair;
}

}  // namespace SystemAPI

namespace ReceiverCommands {

quint16 sirfChecksum(QByteArrayView payload) {
  unsigned sum = 0;
  for (const char byte : payload) {
    // The cast matters where char is signed: 0x84 would otherwise be added as a negative number.
    sum += static_cast<quint8>(byte);
  }
  return static_cast<quint16>(sum & 0x7FFF);
}

QByteArray CheckSumSIRF(QByteArrayView payload) {
  const quint16 sum = sirfChecksum(payload);
  return payload.toByteArray() + bytes({sum >> 8, sum & 0xFF});
}

// Length and checksum are sent high byte first and cover only the payload. The payload 84 00
// becomes A0 A2 00 02 84 00 00 84 B0 B3.
QByteArray sirfFrame(QByteArrayView payload) {
  const auto length = static_cast<int>(payload.size());
  return bytes({0xA0, 0xA2, (length >> 8) & 0xFF, length & 0xFF}) + CheckSumSIRF(payload) +
         bytes({0xB0, 0xB3});
}

QByteArray sirfSwitchToNmeaPayload(int baud) { return nmeaModePayload(true, baud); }

QByteArray sirfNmeaGgaVtgPayload(int baud) { return nmeaModePayload(false, baud); }

QByteArray sirfFactoryResetPayload() {
  return bytes({0x80}) + QByteArray(22, '\0') + bytes({0x0C, 0x88});
}

QByteArray sirfColdStartPayload() {
  return bytes({0x80, 0xFF, 0xD7, 0x00, 0xF9, 0xFF, 0xBE, 0x52, 0x66, 0x00, 0x3A, 0xC5, 0x7A,
                0x00, 0x01, 0x24, 0xF8, 0x00, 0x83, 0xD6, 0x00, 0x03, 0x9C, 0x0C, 0x84});
}

QByteArray sirfPowerMaskPayload(quint8 dbHz) { return bytes({0x8C, 0x1C, dbHz}); }

QByteArray sirfElevationMaskPayload(quint8 degrees) {
  // Sent in tenths of a degree: 7 degrees become 70, or 00 46. Even 255 degrees give 2550, which
  // fits in the two bytes.
  const int tenths = degrees * 10;
  return bytes({0x8B, 0x00, 0x32, (tenths >> 8) & 0xFF, tenths & 0xFF});
}

QByteArray sirfPowerPayload(int percent) {
  if (percent >= 100) {
    return bytes({0x97, 0x00, 0x00, 0x03, 0xE8, 0x00, 0x00, 0x03, 0xE8});
  }
  // Below 100 the value is limited to 25, so a request for 50 sends the same bytes as one for 25.
  const int duty = std::clamp(percent, 0, 25);
  return bytes({0x97, 0x00, 0x00, 0x00, duty, 0x00, 0x00, 0x00, 0xC8});
}

QByteArray sirfDgpsSbasPayload() { return bytes({0x85, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}); }

QByteArray sirfDgpsModePayload(bool on) { return bytes({0x8A, on ? 0x00 : 0x02, 0x1E}); }

QByteArray sirfPollVersionPayload() { return bytes({0x84, 0x00}); }

QByteArray sirfOptimalSettings() {
  QByteArray frames;
  for (const QByteArray& payload :
       {sirfPowerMaskPayload(25), sirfElevationMaskPayload(7), sirfPowerPayload(100)}) {
    frames += sirfFrame(payload) + "\r\n";
  }
  return frames;
}

QByteArray sirfVersionText(QByteArrayView answer) {
  // The length 0x0015 is 21: the id byte 0x06, which is part of this header, and the 20 text bytes
  // returned below.
  static const QByteArray header = bytes({0xA0, 0xA2, 0x00, 0x15, 0x06});
  const qsizetype start = answer.indexOf(header);
  // An answer that is still incomplete gives an empty result just like one without the header, so
  // more data can be collected and the call repeated.
  if (start < 0 || answer.size() < start + header.size() + 20) {
    return {};
  }
  return answer.sliced(start + header.size(), 20).toByteArray();
}

QByteArray psrfSwitchToSirf(const QString& baudSetting) {
  const qsizetype comma = baudSetting.indexOf(QLatin1Char(','));
  // Keeps the comma as the separator before 8,1,0: "38400,n,8,1" gives $PSRF100,0,38400,8,1,0.
  const QString upToComma = comma < 0 ? baudSetting : baudSetting.left(comma + 1);
  return SystemAPI::nmeaSentence("$PSRF100,0," + upToComma.toLatin1() + "8,1,0");
}

QList<QByteArray> psrfGgaVtgOnly() {
  QList<QByteArray> sentences;
  for (const char* body : {"$PSRF103,01,00,00,01", "$PSRF103,02,00,00,01", "$PSRF103,03,00,00,01",
                           "$PSRF103,04,00,00,01", "$PSRF103,06,00,00,01", "$PSRF103,05,00,01,01",
                           "$PSRF103,00,00,01,01"}) {
    sentences.append(SystemAPI::nmeaSentence(body));
  }
  return sentences;
}

QList<QByteArray> psrfColdStartOutputs() {
  // Unlike the bodies in psrfGgaVtgOnly, these already carry checksum and line end, so a changed
  // digit needs a new checksum by hand.
  return {"$PSRF103,05,00,01,01*20\r\n", "$PSRF103,00,00,01,01*25\r\n",
          "$PSRF103,04,00,01,01*21\r\n", "$PSRF103,03,00,05,01*22\r\n"};
}

QByteArray psrfColdStartPosition(const QString& baudSetting) {
  return SystemAPI::nmeaSentence("$PSRF104,0,0,0," + baudText(baudSetting).toLatin1() +
                                 "0,237759,922,12,4");
}

QByteArray ubxMessage(quint8 messageClass, quint8 id, QByteArrayView payload) {
  const auto length = static_cast<int>(payload.size());
  QByteArray message =
      bytes({0xB5, 0x62, messageClass, id, length & 0xFF, (length >> 8) & 0xFF}) +
      payload.toByteArray();
  return message + SystemAPI::UBXPruefsumme(message, false);
}

QByteArray ubxSoftwareReset() { return ubxMessage(0x06, 0x04, bytes({0x00, 0x00, 0x01, 0x00})); }

QByteArray ubxColdStart() { return ubxMessage(0x06, 0x04, bytes({0xFF, 0xFF, 0x00, 0x00})); }

QByteArray specialReceiverGgaVtg() {
  // Already complete: neither SiRF nor UBX framing is put around these bytes.
  return bytes({0x25, 0x25, 0xF1, 0x04, 0x01, 0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0xF5,
                0x0D, 0x0A, 0x03, 0x01});
}

}  // namespace ReceiverCommands

}  // namespace korvian
