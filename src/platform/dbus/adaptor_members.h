#pragma once

#include <QDBusAbstractAdaptor>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace korvian::dbus {

// The D-Bus side of an exported object. An interface is exported by
// - a class of the object's own line of classes that declares "D-Bus Interface" class info
//   itself (an interface class both server class and proxy derive from): the members that class
//   declares, called on the object;
// - an adaptor child with that class info: the members its class adds to QDBusAbstractAdaptor,
//   called on the adaptor.
struct ExportedInterface {
  QString name;
  QObject* target;
  const QMetaObject* declaringClass;
  int firstMethod;
  int firstProperty;
};

// The object's interfaces named interfaceName; all of them for an empty name.
std::vector<ExportedInterface> interfacesOf(const QObject& object, const QString& interfaceName);

// The public slots (kind Slot) or the signals (kind Signal) an interface declares. Slots
// take their arguments by value or const reference, or by plain reference for an in/out pair
// (the value comes with the call and goes back in the reply); a slot with a parameter of a type
// that cannot cross the bus is left out.
std::vector<QMetaMethod> ownMethods(const ExportedInterface& exported,
                                    QMetaMethod::MethodType kind);

std::vector<QMetaProperty> ownProperties(const ExportedInterface& exported);

// The type of a method's parameter, a by-reference one's included.
QMetaType parameterType(const QMetaMethod& method, int index);
bool isByReference(const QMetaMethod& method, int index);

// The D-Bus signature of a Qt type; empty when the type cannot cross the bus.
QString signatureOf(QMetaType type);

// A value as it came off the bus (a basic type or a QDBusArgument) as a value of type; none when
// it carries another D-Bus type. Integers of another width or sign are taken when they fit.
std::optional<QVariant> valueAs(const QVariant& busValue, QMetaType type);

}  // namespace korvian::dbus
