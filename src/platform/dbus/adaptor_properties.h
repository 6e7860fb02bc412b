#pragma once

#include <QDBusMessage>
#include <QObject>

namespace korvian::dbus {

// Answers a call of org.freedesktop.DBus.Properties (Get, Set, GetAll) with the properties the
// object's adaptors declare. Set takes only a value of the property's own D-Bus type.
QDBusMessage answerPropertiesCall(QObject& object, const QDBusMessage& call);

}  // namespace korvian::dbus
