#pragma once

#include <QDBusAbstractAdaptor>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace korvian::dbus {

// The D-Bus side of an exported object: its adaptor children and the members they declare
// themselves (the adaptor base class's members are never exported).

// The interface an adaptor exports (its "D-Bus Interface" class info).
QString interfaceOf(const QDBusAbstractAdaptor& adaptor);

// The object's adaptors for interfaceName; all of them for an empty name.
std::vector<QDBusAbstractAdaptor*> adaptorsOf(const QObject& object, const QString& interfaceName);

// The public slots (kind Slot) or the signals (kind Signal) an adaptor class declares. Slots
// take their arguments by value or const reference, or by plain reference for an in/out pair
// (the value comes with the call and goes back in the reply); a slot with a parameter of a type
// that cannot cross the bus is left out.
std::vector<QMetaMethod> ownMethods(const QMetaObject& adaptorClass, QMetaMethod::MethodType kind);

std::vector<QMetaProperty> ownProperties(const QMetaObject& adaptorClass);

// The type of a method's parameter, a by-reference one's included.
QMetaType parameterType(const QMetaMethod& method, int index);
bool isByReference(const QMetaMethod& method, int index);

// The D-Bus signature of a Qt type; empty when the type cannot cross the bus.
QString signatureOf(QMetaType type);

// A value as it came off the bus (a basic type or a QDBusArgument) as a value of type; none when
// it carries another D-Bus type. Integers of another width or sign are taken when they fit.
std::optional<QVariant> valueAs(const QVariant& busValue, QMetaType type);

}  // namespace korvian::dbus
