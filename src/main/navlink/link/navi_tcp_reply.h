#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

#include <optional>

namespace korvian {

// The system's own numbers of the remote-control commands; the last one sent selects how the
// next reply is read.
inline constexpr int kTcpBefehlZiel = 2;        // "$destination=…;navigate"
inline constexpr int kTcpBefehlStatistik = 3;   // "$navigation_statistics"
inline constexpr int kTcpBefehlStop = 8;        // "$stop_navigation"
inline constexpr int kTcpBefehlEinstellen = 9;  // "$navigation_info=…", "$gps_sending=…"

// What one reply line of the navigator means.
struct NaviTcpAntwort {
  enum class Art {
    Nichts,        // no effect but the answer flag
    Ton,           // the navigator speaks
    Nmea,          // a sentence of the navigator's receiver
    RouteAktiv,    // "ok" to a destination
    KeineRoute,    // statistics without fields
    Statistik,     // statistics with fields
    RouteBeendet,  // "ok" to the stop
  };
  Art art = Art::Nichts;
  // Fields 2 and 3 of a statistics reply; none where a field is missing or no number.
  std::optional<qint32> restMeter;
  std::optional<qint32> restSekunden;
};

// Reads one reply line (without its line end) after the command `letzterBefehl`. Lines that
// begin with "$" are sentences only while the navigator owns the receiver.
NaviTcpAntwort naviTcpAntwort(QByteArrayView zeile, int letzterBefehl, bool naviHatEmpfaenger);

// Cuts the reply stream into lines: LF ends a line, a CR before it is dropped. TCP may split a
// reply or join several in one segment; a line stays open until its end arrives. A line that
// grows beyond kMaxZeile without an end is dropped up to its end.
class NaviTcpZeilen {
 public:
  static constexpr qsizetype kMaxZeile = 4096;

  // The lines that `daten` completes, in order.
  QList<QByteArray> anhaengen(QByteArrayView daten);

 private:
  QByteArray offen_;
  bool ueberlang_ = false;
};

}  // namespace korvian
