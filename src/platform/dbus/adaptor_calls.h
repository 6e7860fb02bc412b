#pragma once

#include <QDBusMessage>
#include <QObject>

namespace korvian::dbus {

// Answers a method call on the object's exported interfaces: the public slot whose name and
// argument types match the call runs; the reply holds its return value (if any) followed by its
// by-reference arguments. A call no slot takes gets UnknownMethod.
QDBusMessage answerMethodCall(QObject& object, const QDBusMessage& call);

}  // namespace korvian::dbus
