#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace korvian::testing {

// A navigator's remote-control end on a free loopback port: it records the command lines it
// gets and answers each with the reply set for it (none: silence). Replies go out in the pieces
// that `stuecke` cuts them into, each written and flushed on its own.
class FakeTcpNavigator {
 public:
  FakeTcpNavigator() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        peer_ = s;
        QObject::connect(s, &QTcpSocket::readyRead, [this, s] { lesen(s); });
      }
    });
  }

  quint16 port() const { return server_.serverPort(); }
  bool connected() const { return peer_ && peer_->state() == QAbstractSocket::ConnectedState; }

  // Writes bytes to the connected link now, in the given pieces.
  void senden(const QList<QByteArray>& teile) {
    for (const QByteArray& teil : teile) {
      if (!peer_) return;
      peer_->write(teil);
      peer_->flush();
      peer_->waitForBytesWritten(100);
      QCoreApplication::processEvents();
    }
  }

  QMap<QByteArray, QByteArray> antworten;  // command line -> reply bytes
  std::function<QList<QByteArray>(const QByteArray&)> stuecke = [](const QByteArray& b) {
    return QList<QByteArray>{b};
  };
  QList<QByteArray> befehle;

 private:
  void lesen(QTcpSocket* s) {
    offen_ += s->readAll();
    qsizetype ende;
    while ((ende = offen_.indexOf("\r\n")) >= 0) {
      const QByteArray zeile = offen_.left(ende);
      offen_.remove(0, ende + 2);
      befehle.append(zeile);
      if (antworten.contains(zeile)) senden(stuecke(antworten.value(zeile)));
    }
  }

  QTcpServer server_;
  QPointer<QTcpSocket> peer_;
  QByteArray offen_;
};

}  // namespace korvian::testing
