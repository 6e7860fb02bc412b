/*
 * Carries the link over D-Bus: incoming calls pass handleMessage(), the check of the caller's user
 * and beantworten() before they reach a slot of schnittstelle_ and through it the link. A caller's
 * first call starts the user query and is queued in wartend_ with those that follow; the answer is
 * remembered by bus name, so later calls run at once. anmelden() must come first, as it sets the
 * link the slots use.
 */
#include "main/navlink/link/navi_link_bus.h"

#include "platform/dbus/adaptor_calls.h"
#include "platform/dbus/adaptor_introspection.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <unistd.h>

namespace korvian {
namespace {

constexpr char kIntrospectable[] = "org.freedesktop.DBus.Introspectable";

}  // namespace

void NaviLinkSchnittstelle::AnnounceNavigator() {
  if (link_) link_->AnnounceNavigator(absender_);
}

void NaviLinkSchnittstelle::CopyData(uint dwData, const QByteArray& data) {
  // The slot returns nothing over the bus, so a refusal is left in abgelehnt_ for beantworten() to
  // turn into an error.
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
  // Without a registration of its own, the path may belong to another object and is left alone.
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
    // Built as messages because schnittstelle_ is not itself registered on the bus; emitting its
    // signals would reach no peer.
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

void NaviLinkBus::nutzerErfragen(const QString& absender) {
  // Owned by schnittstelle_, which is also the context of the connection, so no answer runs the
  // lambda after this object is gone.
  auto* frage = new QDBusPendingCallWatcher(
      bus_.interface()->asyncCall(QStringLiteral("GetConnectionUnixUser"), absender), &schnittstelle_);
  QObject::connect(frage, &QDBusPendingCallWatcher::finished, &schnittstelle_,
                   [this, absender](QDBusPendingCallWatcher* fertig) {
                     fertig->deleteLater();
                     const QDBusPendingReply<uint> uid = *fertig;
                     // A failed query yields the value 0, which would match getuid() for root,
                     // hence the test of isValid() first.
                     const bool eigen = uid.isValid() && uid.value() == ::getuid();
                     // Without an answer (a caller gone, a closed connection) the next call asks again.
                     if (uid.isValid()) nutzerGeprueft_.insert(absender, eigen);
                     // Taking the list out ends the queueing; after a failed query the next call
                     // then starts a fresh list and a new query.
                     const QList<QDBusMessage> aufrufe = wartend_.take(absender);
                     for (const QDBusMessage& aufruf : aufrufe) beantworten(aufruf, eigen);
                   });
}

void NaviLinkBus::beantworten(const QDBusMessage& message, bool vomEigenenNutzer) {
  auto verweigern = [&](const QString& grund) {
    if (message.isReplyRequired()) bus_.send(message.createErrorReply(QDBusError::AccessDenied, grund));
  };
  if (!vomEigenenNutzer) {
    verweigern(QStringLiteral("the link serves its own user only"));
    return;
  }
  // Also clears the refusal of the call before, which AnnounceNavigator() would otherwise inherit,
  // as it never sets the flag.
  schnittstelle_.setAbsender(message.service());
  const QDBusMessage antwort = dbus::answerMethodCall(schnittstelle_, message);
  if (schnittstelle_.abgelehnt()) {
    verweigern(QStringLiteral("not the linked navigation or client program"));
    return;
  }
  if (message.isReplyRequired()) bus_.send(antwort);
}

bool NaviLinkBus::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  // Qt then answers introspection itself from introspect().
  if (message.interface() == QLatin1String(kIntrospectable)) return false;
  const QString absender = message.service();
  const auto geprueft = nutzerGeprueft_.constFind(absender);
  if (geprueft != nutzerGeprueft_.constEnd() && !wartend_.contains(absender)) {
    beantworten(message, *geprueft);
    return true;
  }
  QList<QDBusMessage>& aufrufe = wartend_[absender];
  aufrufe.append(message);
  // Three calls in a row bring the list to 1, 2 and 3, and only the first asks the bus.
  if (aufrufe.size() == 1) nutzerErfragen(absender);
  return true;
}

}  // namespace korvian
