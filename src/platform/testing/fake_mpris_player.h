#pragma once

// A media player on a session bus as player applications export it: the properties of the root
// and player interfaces (GetAll), the player's commands and PropertiesChanged after each one.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

namespace korvian::testing {

class FakeMprisPlayer final : public QDBusVirtualObject {
 public:
  // `bus`: a connection of the player's own; `name`: its bus name below org.mpris.MediaPlayer2.
  FakeMprisPlayer(QDBusConnection bus, const QString& name)
      : bus_(std::move(bus)), name_(QStringLiteral("org.mpris.MediaPlayer2.") + name) {}
  ~FakeMprisPlayer() override {
    bus_.unregisterService(name_);
    bus_.unregisterObject(kPath);
  }
  FakeMprisPlayer(const FakeMprisPlayer&) = delete;
  FakeMprisPlayer& operator=(const FakeMprisPlayer&) = delete;

  // Puts the player on the bus; false when the object or the name could not be had.
  bool publish() { return bus_.registerVirtualObject(kPath, this) && bus_.registerService(name_); }
  const QString& name() const { return name_; }

  QString status = QStringLiteral("Playing");
  QVariantMap metadata{{QStringLiteral("xesam:artist"), QStringList{QStringLiteral("Artist")}},
                       {QStringLiteral("xesam:title"), QStringLiteral("Song")}};
  // The commands the player got, in order.
  QStringList calls;

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QString interface = message.interface();
    const QString member = message.member();
    if (interface == QLatin1String("org.freedesktop.DBus.Properties") && member == QLatin1String("GetAll")) {
      const QString of = message.arguments().value(0).toString();
      connection.send(message.createReply(QVariant::fromValue(of == kPlayer ? playerProperties() : rootProperties())));
      return true;
    }
    if (interface == kPlayer || interface == QLatin1String("org.mpris.MediaPlayer2")) {
      calls.append(member);
      if (member == QLatin1String("Play")) changeStatus(QStringLiteral("Playing"));
      if (member == QLatin1String("Pause")) changeStatus(QStringLiteral("Paused"));
      if (member == QLatin1String("Stop")) changeStatus(QStringLiteral("Stopped"));
      connection.send(message.createReply());
      return true;
    }
    return false;
  }

 private:
  static inline const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
  static inline const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

  QVariantMap playerProperties() const {
    return {{QStringLiteral("PlaybackStatus"), status}, {QStringLiteral("Metadata"), metadata}};
  }
  static QVariantMap rootProperties() { return {{QStringLiteral("CanQuit"), true}}; }

  void changeStatus(const QString& changed) {
    status = changed;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << kPlayer << playerProperties() << QStringList();
    bus_.send(signal);
  }

  QDBusConnection bus_;
  QString name_;
};

}  // namespace korvian::testing
