/*
 * Keeps a local copy of the state of the media players on a D-Bus connection and sends them
 * commands. Bus signals drive it: NameOwnerChanged adds or drops a player, a new one is asked for
 * its properties by GetAll, and PropertiesChanged brings later changes; both kinds of property
 * data end in take. order_ and players_ hold the same names and must change together. Requests to
 * the players are not waited for, so an entry exists before its properties arrive.
 */
#include "platform/sound/mpris_players.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace korvian {
namespace {

// The trailing dot keeps the bare root name from passing as a player.
const QString kPrefix = QStringLiteral("org.mpris.MediaPlayer2.");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// A value as it came over the bus: nested containers arrive still marshalled.
template <typename T>
T unpacked(const QVariant& value) {
  // A container such as Metadata is demarshalled here; a D-Bus variant is opened and its content
  // unpacked in turn. A missing value ends as T's default, for example an empty string.
  if (value.canConvert<QDBusArgument>()) return qdbus_cast<T>(value.value<QDBusArgument>());
  if (value.canConvert<QDBusVariant>()) return unpacked<T>(value.value<QDBusVariant>().variant());
  return value.value<T>();
}

PlaybackStatus statusOf(const QString& text) {
  if (text == QLatin1String("Playing")) return PlaybackStatus::Playing;
  if (text == QLatin1String("Paused")) return PlaybackStatus::Paused;
  return PlaybackStatus::Stopped;
}

}  // namespace

// At the start, before any window: the players on the bus are known at once.
MprisPlayers::MprisPlayers(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
  // Signals are hooked up before the names are listed, so that a player arriving in between is not
  // missed.
  if (!follow(true)) return;
  QDBusConnectionInterface* daemon = bus_.interface();
  const QStringList names = daemon->registeredServiceNames().value();
  for (const QString& name : names) {
    if (name.startsWith(kPrefix)) appeared(name, daemon->serviceOwner(name).value());
  }
}

void MprisPlayers::moveTo(QDBusConnection bus) {
  // Unhooked while bus_ still holds the old connection. The old players are cleared too, for no
  // signal from there would remove them any more.
  follow(false);
  bus_ = std::move(bus);
  order_.clear();
  players_.clear();
  if (!follow(true)) return;
  auto* watcher = new QDBusPendingCallWatcher(bus_.interface()->asyncCall(QStringLiteral("ListNames")), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    const QDBusPendingReply<QStringList> names = *done;
    if (names.isError()) return;
    for (const QString& name : names.value()) {
      if (name.startsWith(kPrefix)) appearedLater(name);
    }
  });
}

bool MprisPlayers::follow(bool connect) {
  if (!bus_.isConnected() || bus_.interface() == nullptr) return false;
  const QString busName = QStringLiteral("org.freedesktop.DBus");
  const auto hook = [&](const QString& service, const QString& path, const QString& interface, const QString& name,
                        const char* slot) {
    if (connect) {
      bus_.connect(service, path, interface, name, this, slot);
    } else {
      bus_.disconnect(service, path, interface, name, this, slot);
    }
  };
  hook(busName, QStringLiteral("/org/freedesktop/DBus"), busName, QStringLiteral("NameOwnerChanged"),
       SLOT(ownerChanged(QString, QString, QString)));
  // No service is named, so signals from every sender on this path arrive; propertiesChanged sorts
  // them by owner.
  hook(QString(), kPath, kProperties, QStringLiteral("PropertiesChanged"), SLOT(propertiesChanged(QDBusMessage)));
  return true;
}

void MprisPlayers::appearedLater(const QString& name) {
  auto* watcher =
      new QDBusPendingCallWatcher(bus_.interface()->asyncCall(QStringLiteral("GetNameOwner"), name), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, name](QDBusPendingCallWatcher* done) {
    done->deleteLater();
    const QDBusPendingReply<QString> owner = *done;
    if (!owner.isError()) appeared(name, owner.value());
  });
}

MediaPlayerInfo MprisPlayers::info(const QString& player) const {
  const auto it = players_.find(player);
  return it == players_.end() ? MediaPlayerInfo{} : it->second.info;
}

// Covers arrival, departure and a change of owner alike: the old entry goes, and a new owner
// starts afresh at the end. With order_ holding a, b, a new owner of a gives b, a.
void MprisPlayers::ownerChanged(const QString& name, const QString&, const QString& newOwner) {
  if (!name.startsWith(kPrefix)) return;
  order_.removeAll(name);
  players_.erase(name);
  if (!newOwner.isEmpty()) appeared(name, newOwner);
}

void MprisPlayers::appeared(const QString& name, const QString& owner) {
  // A name can be reported twice, by the listing and by NameOwnerChanged; the second report must
  // not add it to order_ again.
  if (players_.contains(name)) return;
  order_.append(name);
  players_[name].owner = owner;
  readAll(name, kPlayer);
  readAll(name, kRoot);
}

void MprisPlayers::readAll(const QString& name, const QString& interface) {
  QDBusMessage call = QDBusMessage::createMethodCall(name, kPath, kProperties, QStringLiteral("GetAll"));
  call << interface;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, name](QDBusPendingCallWatcher* done) {
    const QDBusPendingReply<QVariantMap> reply = *done;
    if (!reply.isError()) take(name, reply.value());
    done->deleteLater();
  });
}

// A signal carries the sender's unique name, not the player's well-known one, hence the comparison
// with owner. Argument 0 is the interface, argument 1 holds the changed values. take adds and
// removes no entries, so the loop over the map stays valid.
void MprisPlayers::propertiesChanged(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  if (arguments.size() < 2) return;
  for (auto& [name, player] : players_) {
    if (player.owner == message.service()) take(name, unpacked<QVariantMap>(arguments[1]));
  }
}

// Merges a full or partial set of properties: a missing key leaves the stored value as it is.
// Metadata is replaced as a whole, so a song without xesam:artist clears the artists of the one
// before. A late answer for a player that has gone is dropped.
void MprisPlayers::take(const QString& name, const QVariantMap& properties) {
  const auto it = players_.find(name);
  if (it == players_.end()) return;
  MediaPlayerInfo& info = it->second.info;
  if (properties.contains(QStringLiteral("PlaybackStatus"))) {
    info.status = statusOf(unpacked<QString>(properties.value(QStringLiteral("PlaybackStatus"))));
  }
  if (properties.contains(QStringLiteral("CanQuit"))) {
    info.canQuit = unpacked<bool>(properties.value(QStringLiteral("CanQuit")));
  }
  if (properties.contains(QStringLiteral("Metadata"))) {
    const QVariantMap metadata = unpacked<QVariantMap>(properties.value(QStringLiteral("Metadata")));
    info.artists = unpacked<QStringList>(metadata.value(QStringLiteral("xesam:artist")));
    info.title = unpacked<QString>(metadata.value(QStringLiteral("xesam:title")));
  }
}

void MprisPlayers::command(const QString& player, const QString& interface, const QString& method) {
  if (!players_.contains(player)) return;
  bus_.asyncCall(QDBusMessage::createMethodCall(player, kPath, interface, method));
}

void MprisPlayers::Play(const QString& player) {
  command(player, kPlayer, QStringLiteral("Play"));
  // Set ahead of the player's own report, which later overwrites it. The check is needed because
  // operator[] would add an entry that order_ lacks.
  if (players_.contains(player)) players_[player].info.status = PlaybackStatus::Playing;
}

void MprisPlayers::Pause(const QString& player) {
  command(player, kPlayer, QStringLiteral("Pause"));
  if (players_.contains(player)) players_[player].info.status = PlaybackStatus::Paused;
}

void MprisPlayers::Stop(const QString& player) {
  command(player, kPlayer, QStringLiteral("Stop"));
  if (players_.contains(player)) players_[player].info.status = PlaybackStatus::Stopped;
}

// The copy stays as it is: a new song comes with the player's next PropertiesChanged.
void MprisPlayers::Next(const QString& player) { command(player, kPlayer, QStringLiteral("Next")); }

void MprisPlayers::Previous(const QString& player) {
  command(player, kPlayer, QStringLiteral("Previous"));
}

void MprisPlayers::Quit(const QString& player) {
  // canQuit is false for an unknown player and until the root interface's properties have arrived,
  // so nothing is sent in those cases.
  if (info(player).canQuit) command(player, kRoot, QStringLiteral("Quit"));
}

}  // namespace korvian
