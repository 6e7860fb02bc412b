#pragma once

#include "platform/sound/media_players.h"

#include <QDBusConnection>
#include <QObject>

#include <map>

class QDBusMessage;

namespace korvian {

// The media players of the session bus that follow the MPRIS interface
// ("org.mpris.MediaPlayer2.*" on "/org/mpris/MediaPlayer2"). Players are found when they
// appear on the bus and dropped when they leave; their state comes from the properties they
// publish and their change signals.
class MprisPlayers final : public QObject, public MediaPlayers {
  Q_OBJECT

 public:
  explicit MprisPlayers(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

  bool available() const override { return bus_.isConnected(); }
  QStringList players() const override { return order_; }
  MediaPlayerInfo info(const QString& player) const override;

  // Follows the players on a new connection (the old one was closed): they are found again
  // as the bus answers, without waiting for it.
  void moveTo(QDBusConnection bus);

  void Play(const QString& player) override;
  void Pause(const QString& player) override;
  void Stop(const QString& player) override;
  void Next(const QString& player) override;
  void Previous(const QString& player) override;
  void Quit(const QString& player) override;

 private slots:
  void ownerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
  void propertiesChanged(const QDBusMessage& message);

 private:
  struct Player {
    QString owner;  // unique name of the connection that owns the player's name
    MediaPlayerInfo info;
  };

  // Connects the change signals of the bus and of the players; false without a bus.
  bool follow(bool connect);
  void appearedLater(const QString& name);
  void appeared(const QString& name, const QString& owner);
  void readAll(const QString& name, const QString& interface);
  void take(const QString& name, const QVariantMap& properties);
  void command(const QString& player, const QString& interface, const QString& method);

  QDBusConnection bus_;
  QStringList order_;
  std::map<QString, Player> players_;
};

}  // namespace korvian
