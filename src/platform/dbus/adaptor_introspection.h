#pragma once

#include <QObject>
#include <QString>

namespace korvian::dbus {

// The introspection data of the object's exported interfaces (adaptor_members.h): one
// <interface> element each, taken from its class's "D-Bus Introspection" class info when it has
// one, else made from its slots, signals and properties.
QString introspectAdaptors(const QObject& object);

}  // namespace korvian::dbus
