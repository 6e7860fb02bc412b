/*
 * Forwards an object's signals to D-Bus as they are emitted: qt_metacall catches each one, send
 * builds its message, and keep logs it if it may have to go out later or again. The first signal
 * to find the transport closed sets holding_, and later ones then queue behind it even if the
 * transport reopens, which preserves their order. setConnection swaps the bus, and ownerFollowed
 * replays the log and ends the holding.
 */
#include "platform/dbus/signal_relay.h"

#include "platform/dbus/adaptor_members.h"
#include "platform/dbus/connection_open.h"
#include "platform/dbus/message_size.h"

#include <QDBusMessage>

namespace korvian::dbus {

SignalRelay::SignalRelay(const QObject& object, const QDBusConnection& bus, const QString& path,
                         const QString& owner)
    : bus_(bus), path_(path), owner_(owner) {
  const int firstSlot = QObject::staticMetaObject.methodCount();
  for (const ExportedInterface& exported : interfacesOf(object, QString())) {
    for (const QMetaMethod& signal : ownMethods(exported, QMetaMethod::Signal)) {
      // QObject::qt_metacall takes its own method count off the id, so a slot number arrives there
      // as an index into relayed_; numbering and push_back must stay in step.
      const int slot = firstSlot + static_cast<int>(relayed_.size());
      relayed_.push_back({exported.name, signal});
      QMetaObject::connect(exported.target, signal.methodIndex(), this, slot,
                           Qt::DirectConnection);
    }
  }
}

int SignalRelay::qt_metacall(QMetaObject::Call call, int id, void** arguments) {
  id = QObject::qt_metacall(call, id, arguments);
  if (id < 0 || call != QMetaObject::InvokeMetaMethod) return id;
  const int count = static_cast<int>(relayed_.size());
  if (id >= count) return id - count;
  send(relayed_[static_cast<size_t>(id)], arguments);
  return -1;
}

void SignalRelay::send(const Relayed& relayed, void** arguments) {
  const QString name = QString::fromLatin1(relayed.signal.name());
  QDBusMessage message =
      owner_.isEmpty()
          ? QDBusMessage::createSignal(path_, relayed.interfaceName, name)
          : QDBusMessage::createTargetedSignal(owner_, path_, relayed.interfaceName, name);
  // arguments[0] is the (unused) return value, the signal's parameters follow.
  for (int i = 0; i < relayed.signal.parameterCount(); ++i) {
    message << QVariant(relayed.signal.parameterMetaType(i), arguments[i + 1]);
  }
  const bool sent = !holding_ && transportOpen(bus_);
  if (sent) {
    bus_.send(message);
  } else {
    holding_ = true;
  }
  keep(message, sent);
}

void SignalRelay::keep(const QDBusMessage& message, bool sent) {
  // Signals to every listener are not counted by anybody: only held ones are kept.
  if (sent && owner_.isEmpty()) return;
  log_.push_back({message, emitted_[message.member()]++, estimatedSize(message), sent});
  if (sent) {
    ++sentInLog_;
    sentBytes_ += log_.back().bytes;
  }
  trimSent();
  // The oldest held entry sits right after the sent ones. Its bytes were never added to
  // sentBytes_, so none are taken off.
  if (log_.size() - sentInLog_ > kMaxHeld) log_.erase(log_.begin() + static_cast<std::ptrdiff_t>(sentInLog_));
}

// The sent ones come first: none is held while signals go.
void SignalRelay::trimSent() {
  while (sentInLog_ > kMaxResent || sentBytes_ > kMaxResentBytes) {
    sentBytes_ -= log_.front().bytes;
    --sentInLog_;
    log_.pop_front();
  }
}

void SignalRelay::setConnection(const QDBusConnection& bus) {
  bus_ = bus;
  holding_ = true;
  // Signals to every listener follow nobody: they go now.
  if (owner_.isEmpty()) ownerFollowed({});
}

void SignalRelay::ownerFollowed(const std::map<QString, quint32>& taken) {
  // With the transport closed, the log and holding_ stay untouched for a later call.
  if (!transportOpen(bus_)) return;
  holding_ = false;
  for (Logged& logged : log_) {
    const auto counted = taken.find(logged.message.member());
    // Ordinals start at 0 for each name: with 2 taken, ordinals 0 and 1 arrived and 2 is the first
    // missed. A name absent from taken is not sent again.
    const bool missed = counted != taken.end() && logged.ordinal >= counted->second;
    if (logged.sent && !missed) continue;
    bus_.send(logged.message);
    if (!logged.sent) {
      ++sentInLog_;
      sentBytes_ += logged.bytes;
    }
    logged.sent = true;
  }
  if (owner_.isEmpty()) {
    log_.clear();
    sentInLog_ = 0;
    sentBytes_ = 0;
  }
  // Trimming waits for the loop to end, since pop_front would invalidate its iterators.
  trimSent();
}

}  // namespace korvian::dbus
