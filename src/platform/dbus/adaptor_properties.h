#pragma once

#include <QDBusMessage>
#include <QObject>

namespace korvian::dbus {

// Answers a call of org.freedesktop.DBus.Properties (Get, Set, GetAll) with the properties the
// object's exported interfaces declare. Set takes a value of the property's own D-Bus type, or
// an integer of another width that fits.
QDBusMessage answerPropertiesCall(QObject& object, const QDBusMessage& call);

}  // namespace korvian::dbus
