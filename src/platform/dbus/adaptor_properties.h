#pragma once

#include <QDBusMessage>
#include <QObject>

namespace korvian::dbus {

// The longest text a property takes: more than any path, address or message a client sets, and
// a bound on what one client makes a server keep.
inline constexpr qsizetype kMaxPropertyTextChars = 64 * 1024;

// Answers a call of org.freedesktop.DBus.Properties (Get, Set, GetAll) with the properties the
// object's exported interfaces declare. Set takes a value of the property's own D-Bus type, or
// an integer of another width that fits.
QDBusMessage answerPropertiesCall(QObject& object, const QDBusMessage& call);

// For a property's setter that refuses a value (one longer than it can mean): when the setter
// runs for a client's Properties.Set, that Set is answered with
// org.freedesktop.DBus.Error.InvalidArgs and the reason instead of success. The setter does what
// it does besides (the reason in the object's error text, its event); called in-process this
// does nothing.
void refuseValue(const QString& reason);

}  // namespace korvian::dbus
