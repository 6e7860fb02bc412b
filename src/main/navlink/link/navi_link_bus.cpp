#include "main/navlink/link/navi_link_bus.h"

#include "platform/dbus/adaptor_calls.h"
#include "platform/dbus/adaptor_introspection.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusReply>

#include <unistd.h>

namespace korvian {
namespace {

constexpr char kIntrospectable[] = "org.freedesktop.DBus.Introspectable";

}  // namespace

void NaviLinkSchnittstelle::AnnounceNavigator() {
  if (link_) link_->AnnounceNavigator(absender_);
}

void NaviLinkSchnittstelle::CopyData(uint dwData, const QByteArray& data) {
  abgelehnt_ = link_ == nullptr || !link_->copyData(absender_, dwData, data);
}

NaviLinkBus::NaviLinkBus(QDBusConnection bus)
    : bus_(std::move(bus)), peerWaechter_(QString(), bus_, QDBusServiceWatcher::WatchForUnregistration) {
  QObject::connect(&peerWaechter_, &QDBusServiceWatcher::serviceUnregistered, &schnittstelle_,
                   [this](const QString& name) {
                     peerWaechter_.removeWatchedService(name);
                     if (link_) link_->peerGegangen(name);
                   });
}

NaviLinkBus::~NaviLinkBus() {
  if (angemeldet_) bus_.unregisterObject(kPfad);
}

bool NaviLinkBus::anmelden(NaviLink& link) {
  link_ = &link;
  angemeldet_ = bus_.isConnected() && bus_.registerVirtualObject(kPfad, this);
  return angemeldet_;
}

void NaviLinkBus::umziehen(QDBusConnection bus) {
  bus_ = std::move(bus);
  peerWaechter_.setConnection(bus_);
  if (angemeldet_) angemeldet_ = bus_.isConnected() && bus_.registerVirtualObject(kPfad, this);
}

void NaviLinkBus::ankuendigen() {
  for (const char* name : {"AnnounceServerToClient", "AnnounceClientToServer"}) {
    bus_.send(QDBusMessage::createSignal(kPfad, kSchnittstelle, QString::fromLatin1(name)));
  }
}

void NaviLinkBus::copyData(const QString& peer, quint32 dwData, const QByteArray& daten) {
  QDBusMessage aufruf = QDBusMessage::createMethodCall(peer, kPeerPfad, kPeerSchnittstelle, QStringLiteral("CopyData"));
  aufruf << dwData << daten;
  // The reply, if any, is of no interest; a peer that never answers holds nothing.
  bus_.asyncCall(aufruf, kPeerZeitMs);
}

void NaviLinkBus::beobachten(const QString& peer) {
  if (!peerWaechter_.watchedServices().contains(peer)) peerWaechter_.addWatchedService(peer);
}

QString NaviLinkBus::introspect(const QString&) const { return dbus::introspectAdaptors(schnittstelle_); }

bool NaviLinkBus::vomEigenenNutzer(const QString& absender) {
  auto gefunden = nutzerGeprueft_.constFind(absender);
  if (gefunden != nutzerGeprueft_.constEnd()) return *gefunden;
  const QDBusReply<uint> uid = bus_.interface()->serviceUid(absender);
  const bool eigen = uid.isValid() && uid.value() == ::getuid();
  nutzerGeprueft_.insert(absender, eigen);
  return eigen;
}

bool NaviLinkBus::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  if (message.interface() == QLatin1String(kIntrospectable)) return false;
  auto verweigern = [&](const QString& grund) {
    if (message.isReplyRequired()) connection.send(message.createErrorReply(QDBusError::AccessDenied, grund));
    return true;
  };
  if (!vomEigenenNutzer(message.service())) return verweigern(QStringLiteral("the link serves its own user only"));
  schnittstelle_.setAbsender(message.service());
  const QDBusMessage antwort = dbus::answerMethodCall(schnittstelle_, message);
  if (schnittstelle_.abgelehnt()) return verweigern(QStringLiteral("not the linked navigation or client program"));
  if (message.isReplyRequired()) connection.send(antwort);
  return true;
}

}  // namespace korvian
