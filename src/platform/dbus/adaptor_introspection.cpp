/*
 * Writes an object's exported interfaces as D-Bus introspection XML, one interface element after
 * another with no enclosing node element. Each interface lists its properties, then its slots as
 * methods, then its signals, unless its class brings a ready text. The order of a method's out
 * arguments has to match the replies answerMethodCall builds, or callers would misread them.
 */
#include "platform/dbus/adaptor_introspection.h"

#include "platform/dbus/adaptor_members.h"

namespace korvian::dbus {

namespace {

// An empty name or direction leaves that attribute out: return values have no name, signal
// arguments no direction.
QString argElement(const QByteArray& name, QMetaType type, const QString& direction) {
  QString element = QStringLiteral("      <arg");
  if (!name.isEmpty()) element += QStringLiteral(" name=\"%1\"").arg(QLatin1String(name));
  element += QStringLiteral(" type=\"%1\"").arg(signatureOf(type));
  if (!direction.isEmpty()) element += QStringLiteral(" direction=\"%1\"").arg(direction);
  return element + QStringLiteral("/>\n");
}

// A method (with directions) or a signal (without).
QString memberElement(const QMetaMethod& member) {
  const bool isSignal = member.methodType() == QMetaMethod::Signal;
  const QString tag = isSignal ? QStringLiteral("signal") : QStringLiteral("method");
  QString element = QStringLiteral("    <%1 name=\"%2\">\n").arg(tag, QLatin1String(member.name()));
  const QList<QByteArray> names = member.parameterNames();
  for (int i = 0; i < member.parameterCount(); ++i) {
    // value(i) yields an empty name where the list is too short, where indexing would go out of
    // range.
    element += argElement(names.value(i), parameterType(member, i),
                          isSignal ? QString() : QStringLiteral("in"));
  }
  if (!isSignal && member.returnMetaType().id() != QMetaType::Void) {
    element += argElement({}, member.returnMetaType(), QStringLiteral("out"));
  }
  // By-reference arguments come back after the return value.
  for (int i = 0; !isSignal && i < member.parameterCount(); ++i) {
    // Such a parameter is listed twice. For int f(int a, QString& b) the arguments are a in, b in,
    // the unnamed int out, then b out.
    if (isByReference(member, i)) {
      element += argElement(names.value(i), parameterType(member, i), QStringLiteral("out"));
    }
  }
  return element + QStringLiteral("    </%1>\n").arg(tag);
}

QString propertyElement(const QMetaProperty& property) {
  // Writability is tested first, so a property that cannot be written is given as "read" without
  // asking whether it is readable.
  const QString access = !property.isWritable() ? QStringLiteral("read")
                         : property.isReadable() ? QStringLiteral("readwrite")
                                                 : QStringLiteral("write");
  return QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\"/>\n")
      .arg(QLatin1String(property.name()), signatureOf(property.metaType()), access);
}

QString interfaceElement(const ExportedInterface& exported) {
  const QMetaObject& type = *exported.declaringClass;
  const int given = type.indexOfClassInfo("D-Bus Introspection");
  // The class's own text stands for the whole element, so none of its members are looked at.
  // indexOfClassInfo searches base classes as well, so an inherited text also counts.
  if (given >= 0) return QString::fromUtf8(type.classInfo(given).value());
  QString element = QStringLiteral("  <interface name=\"%1\">\n").arg(exported.name);
  for (const QMetaProperty& property : ownProperties(exported)) {
    element += propertyElement(property);
  }
  for (const auto kind : {QMetaMethod::Slot, QMetaMethod::Signal}) {
    for (const QMetaMethod& member : ownMethods(exported, kind)) {
      element += memberElement(member);
    }
  }
  return element + QStringLiteral("  </interface>\n");
}

}  // namespace

QString introspectAdaptors(const QObject& object) {
  QString interfaces;
  for (const ExportedInterface& exported : interfacesOf(object, QString())) {
    interfaces += interfaceElement(exported);
  }
  return interfaces;
}

}  // namespace korvian::dbus
