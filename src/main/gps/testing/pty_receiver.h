#pragma once

// Receivers on PTYs for tests of the port search, the connection and the receiver dialog: each
// talks only while its line runs at its own rate (read through the master side), answers the
// requests it was given only at that rate, and records the modem probes it received with the
// rate they came at and every byte it received.

#include "main/gps/testing/pty_reads.h"
#include "platform/serial/pty_port.h"
#include "platform/serial/serial_baud.h"

#include <QByteArray>
#include <QList>
#include <QTimer>

#include <memory>

namespace korvian::testing {

class PtyEmpfaenger {
 public:
  enum class Art { Nmea, Sirf, Modem, Stumm };

  PtyEmpfaenger(const ComPortTabelle& tabelle, int comNr, Art art, int rate, QByteArray daten = {})
      : art_(art), rate_(rate), daten_(std::move(daten)) {
    QString fehler;
    endpunkt_ = PtyEndpunkt::anlegen(tabelle.virtuellerPortPfad(comNr), &fehler);
    if (!endpunkt_) qFatal("PTY: %s", qPrintable(fehler));
    nichtBlockierend(endpunkt_->master());
    QObject::connect(&takt_, &QTimer::timeout, [this] { tick(); });
    takt_.start(40);
  }

  // The baud rates at which the modem probe "ATV1Q0" CR arrived, one per probe.
  const QList<int>& proben() const { return proben_; }
  // Sends bytes once, whatever the rate.
  void senden(QByteArrayView bytes) {
    [[maybe_unused]] const ssize_t n = ::write(endpunkt_->master(), bytes.data(), static_cast<size_t>(bytes.size()));
  }
  int master() const { return endpunkt_->master(); }
  void stumm() { art_ = Art::Stumm; }
  // Once `anfrage` arrived at its own rate, `antwort` is sent in one piece.
  void antworten(QByteArray anfrage, QByteArray antwort) {
    anfrage_ = std::move(anfrage);
    antwort_ = std::move(antwort);
  }
  // Everything received so far, fetched from the line now.
  const QByteArray& empfangen() {
    holen();
    return empfangen_;
  }
  void empfangenLeeren() {
    holen();
    empfangen_.clear();
  }

 private:
  void holen() {
    const QByteArray neu = masterLeeren(endpunkt_->master());
    eingang_ += neu;
    empfangen_ += neu;
    if (leseBaudrate(endpunkt_->master()) == rate_) anfragen_ += neu;
  }

  void tick() {
    holen();
    const int rate = leseBaudrate(endpunkt_->master());
    for (qsizetype p; !anfrage_.isEmpty() && (p = anfragen_.indexOf(anfrage_)) >= 0;) {
      anfragen_.remove(0, p + anfrage_.size());
      senden(antwort_);
    }
    for (qsizetype p; (p = eingang_.indexOf("ATV1Q0\r")) >= 0;) {
      proben_.append(rate);
      eingang_.remove(0, p + 7);
      if (art_ == Art::Modem) senden("OK\r\n");
    }
    if ((art_ == Art::Nmea || art_ == Art::Sirf) && rate == rate_ && !daten_.isEmpty()) {
      const qsizetype stueck = 200;
      senden(QByteArrayView(daten_).sliced(position_, std::min(stueck, daten_.size() - position_)));
      position_ = (position_ + stueck) % daten_.size();
    }
  }

  Art art_;
  int rate_;
  QByteArray daten_;
  qsizetype position_ = 0;
  QByteArray eingang_;
  QByteArray empfangen_;
  QByteArray anfragen_;  // received at its own rate, not answered yet
  QByteArray anfrage_;
  QByteArray antwort_;
  QList<int> proben_;
  std::unique_ptr<PtyEndpunkt> endpunkt_;
  QTimer takt_;
};

}  // namespace korvian::testing
