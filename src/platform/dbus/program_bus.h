#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>

namespace korvian::dbus {

// The program's session connection, which it replaces when libdbus has closed it while the bus
// is still there (a message at the protocol's edge arrives longer than libdbus takes, and it
// drops the stream). Qt never connects a closed connection again, and every copy of it stays
// closed: users take connection() when they make something on the bus, and do again what they
// did on the bus (export objects, take names, follow signals) when `replaced` comes. Every
// connection it makes reads every message (connection_limits.h).
class ProgramBus : public QObject {
  Q_OBJECT

 public:
  // How often it looks whether the connection is still open, and tries to connect again.
  static constexpr int kCheckIntervalMs = 500;

  // Holds `first`; a first connection that is not open is never replaced: without a session bus
  // at the start the program runs alone. Replacements connect to the session bus the
  // environment names at the time (DBUS_SESSION_BUS_ADDRESS).
  explicit ProgramBus(QDBusConnection first, QObject* parent = nullptr);
  ~ProgramBus() override;
  ProgramBus(const ProgramBus&) = delete;
  ProgramBus& operator=(const ProgramBus&) = delete;

  const QDBusConnection& connection() const { return connection_; }
  // How many times the connection was replaced.
  int replacements() const { return replacements_; }

  // The program's first session connection: a named one of its own, not Qt's shared default.
  static QDBusConnection connectSession();

 signals:
  // A new connection holds the program's place on the bus; the closed one is let go after this.
  void replaced(const QDBusConnection& connection);

 private:
  void check();

  QDBusConnection connection_;
  QString ownName_;  // name of the connection this made, empty for the first
  int replacements_ = 0;
  QTimer checkTimer_;
};

}  // namespace korvian::dbus
