#pragma once

#include <QDBusConnection>
#include <QMetaMethod>
#include <QObject>
#include <QString>

#include <vector>

namespace korvian::dbus {

// Sends the signals of an object's exported interfaces from its path while it lives, addressed to
// its owner alone (to every listener when the owner is empty).
// Each such signal is connected to a slot index of its own past QObject's methods, caught in
// qt_metacall (there is no slot per signature to connect to).
class SignalRelay : public QObject {
 public:
  SignalRelay(const QObject& object, const QDBusConnection& bus, const QString& path,
              const QString& owner);

  void setConnection(const QDBusConnection& bus) { bus_ = bus; }

  int qt_metacall(QMetaObject::Call call, int id, void** arguments) override;

 private:
  struct Relayed {
    QString interfaceName;
    QMetaMethod signal;
  };

  void send(const Relayed& relayed, void** arguments) const;

  QDBusConnection bus_;
  QString path_;
  QString owner_;
  std::vector<Relayed> relayed_;
};

}  // namespace korvian::dbus
