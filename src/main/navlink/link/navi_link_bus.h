#pragma once

#include "main/navlink/link/navi_link.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QHash>
#include <QList>
#include <QObject>

namespace korvian {

// The link's interface as peers see it on the bus; its slots run for the caller the bus object
// names.
class NaviLinkSchnittstelle : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.korvian.Korvian.NavLink")

 public:
  explicit NaviLinkSchnittstelle(NaviLink*& link) : link_(link) {}

  // The caller of the call being answered, and whether the link refused it.
  void setAbsender(const QString& absender) {
    absender_ = absender;
    abgelehnt_ = false;
  }
  bool abgelehnt() const { return abgelehnt_; }

 public Q_SLOTS:
  // The navigation program announces itself: its name on the bus is its window.
  void AnnounceNavigator();
  // A record to the program (a WM_COPYDATA to its main window).
  void CopyData(uint dwData, const QByteArray& data);

 Q_SIGNALS:
  void AnnounceServerToClient();
  void AnnounceClientToServer();

 private:
  NaviLink*& link_;
  QString absender_;
  bool abgelehnt_ = false;
};

// The link on the session bus: the object "/org/korvian/Korvian/NavLink" on the connection
// that owns the program's name, and the calls to the peers' objects "/org/korvian/NavLinkPeer".
// Every call must come from this user; the link decides who may send what. A caller's user is
// asked of the bus without waiting, its calls waiting in their order meanwhile. Peers are called
// without waiting (time-out 2 s), and a peer that leaves the bus is reported to the link.
class NaviLinkBus : public QDBusVirtualObject, public NaviLinkPeers {
 public:
  static inline const QString kPfad = QStringLiteral("/org/korvian/Korvian/NavLink");
  static inline const QString kSchnittstelle = QStringLiteral("org.korvian.Korvian.NavLink");
  static inline const QString kPeerPfad = QStringLiteral("/org/korvian/NavLinkPeer");
  static inline const QString kPeerSchnittstelle = QStringLiteral("org.korvian.NavLinkPeer");
  static constexpr int kPeerZeitMs = 2000;

  explicit NaviLinkBus(QDBusConnection bus);
  ~NaviLinkBus() override;

  // Puts the object on the bus for the link; false when the path is taken or there is no bus.
  bool anmelden(NaviLink& link);
  // Goes on with a new connection (the old one was closed): the object and the watch of the
  // peers move to it.
  void umziehen(QDBusConnection bus);

  // NaviLinkPeers
  void ankuendigen() override;
  void copyData(const QString& peer, quint32 dwData, const QByteArray& daten) override;
  void beobachten(const QString& peer) override;

  // QDBusVirtualObject
  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  void nutzerErfragen(const QString& absender);
  void beantworten(const QDBusMessage& message, bool vomEigenenNutzer);

  QDBusConnection bus_;
  NaviLink* link_ = nullptr;
  NaviLinkSchnittstelle schnittstelle_{link_};
  QDBusServiceWatcher peerWaechter_;
  QHash<QString, bool> nutzerGeprueft_;
  QHash<QString, QList<QDBusMessage>> wartend_;  // calls of callers whose user is being asked
  bool angemeldet_ = false;
};

}  // namespace korvian
