#include "platform/dbus/adaptor_members.h"

#include <QDBusArgument>
#include <QDBusMetaType>

#include <algorithm>

namespace korvian::dbus {

namespace {

bool isCallableSlot(const QMetaMethod& slot) {
  if (slot.access() != QMetaMethod::Public) return false;
  const QList<QByteArray> types = slot.parameterTypes();
  return std::none_of(types.begin(), types.end(),
                      [](const QByteArray& type) { return type.endsWith('&'); });
}

}  // namespace

QString interfaceOf(const QDBusAbstractAdaptor& adaptor) {
  const QMetaObject* adaptorClass = adaptor.metaObject();
  const int info = adaptorClass->indexOfClassInfo("D-Bus Interface");
  return info < 0 ? QString() : QString::fromLatin1(adaptorClass->classInfo(info).value());
}

std::vector<QDBusAbstractAdaptor*> adaptorsOf(const QObject& object,
                                              const QString& interfaceName) {
  std::vector<QDBusAbstractAdaptor*> adaptors;
  for (QDBusAbstractAdaptor* adaptor :
       object.findChildren<QDBusAbstractAdaptor*>(Qt::FindDirectChildrenOnly)) {
    const QString name = interfaceOf(*adaptor);
    if (!name.isEmpty() && (interfaceName.isEmpty() || name == interfaceName)) {
      adaptors.push_back(adaptor);
    }
  }
  return adaptors;
}

std::vector<QMetaMethod> ownMethods(const QMetaObject& adaptorClass,
                                    QMetaMethod::MethodType kind) {
  std::vector<QMetaMethod> methods;
  for (int i = QDBusAbstractAdaptor::staticMetaObject.methodCount();
       i < adaptorClass.methodCount(); ++i) {
    const QMetaMethod method = adaptorClass.method(i);
    if (method.methodType() == kind &&
        (kind == QMetaMethod::Signal || isCallableSlot(method))) {
      methods.push_back(method);
    }
  }
  return methods;
}

std::vector<QMetaProperty> ownProperties(const QMetaObject& adaptorClass) {
  std::vector<QMetaProperty> properties;
  for (int i = QDBusAbstractAdaptor::staticMetaObject.propertyCount();
       i < adaptorClass.propertyCount(); ++i) {
    properties.push_back(adaptorClass.property(i));
  }
  return properties;
}

QString signatureOf(QMetaType type) {
  return QString::fromLatin1(QDBusMetaType::typeToSignature(type));
}

std::optional<QVariant> valueAs(const QVariant& busValue, QMetaType type) {
  if (busValue.metaType() == type) return busValue;
  if (busValue.metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
  QVariant value(type);
  if (!QDBusMetaType::demarshall(qvariant_cast<QDBusArgument>(busValue), type, value.data())) {
    return std::nullopt;
  }
  return value;
}

}  // namespace korvian::dbus
