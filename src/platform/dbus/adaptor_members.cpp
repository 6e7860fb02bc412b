/*
 * Turns an object's Qt metadata into D-Bus interfaces and bus values into the Qt types its members
 * declare. interfacesOf fills records with a target, a class and the first method and property
 * index; ownMethods and ownProperties then walk from those indexes to the end of the class's
 * tables, so what they return depends on how the record was filled. valueAs works apart from them,
 * on single values. Nothing is cached: the metadata is walked again on each call.
 */
#include "platform/dbus/adaptor_members.h"

#include <QDBusArgument>
#include <QDBusMetaType>

#include <algorithm>
#include <iterator>
#include <limits>

namespace korvian::dbus {

namespace {

bool isCallableSlot(const QMetaMethod& slot) {
  if (slot.access() != QMetaMethod::Public) return false;
  // One parameter without a signature rules out the whole slot; a slot without parameters passes.
  for (int i = 0; i < slot.parameterCount(); ++i) {
    if (signatureOf(parameterType(slot, i)).isEmpty()) return false;
  }
  return true;
}

// min is signed and max unsigned so that one row type can hold both the lowest LongLong and the
// highest ULongLong.
struct IntegerRange {
  QMetaType::Type type;
  qlonglong min;
  qulonglong max;
};

// Types without a row, bool and double among them, are not converted by integerAs.
constexpr IntegerRange kIntegerRanges[] = {
    {QMetaType::UChar, 0, 0xff},
    {QMetaType::Short, -0x8000, 0x7fff},
    {QMetaType::UShort, 0, 0xffff},
    {QMetaType::Int, -0x7fffffffLL - 1, 0x7fffffff},
    {QMetaType::UInt, 0, 0xffffffffULL},
    {QMetaType::LongLong, std::numeric_limits<qlonglong>::min(),
     std::numeric_limits<qlonglong>::max()},
    {QMetaType::ULongLong, 0, std::numeric_limits<qulonglong>::max()},
};

const IntegerRange* integerRangeOf(QMetaType type) {
  const auto range = std::find_if(std::begin(kIntegerRanges), std::end(kIntegerRanges),
                                  [&](const IntegerRange& r) { return r.type == type.id(); });
  return range == std::end(kIntegerRanges) ? nullptr : range;
}

// An integer of another width or sign, when its value fits the type.
std::optional<QVariant> integerAs(const QVariant& busValue, QMetaType type) {
  const IntegerRange* source = integerRangeOf(busValue.metaType());
  const IntegerRange* target = integerRangeOf(type);
  if (!source || !target) return std::nullopt;
  // A negative value is checked against min alone, any other against max alone: Int -1 for UChar
  // fails as -1 < 0, UInt 300 fails as 300 > 255. Testing source->min first keeps a ULongLong
  // above the LongLong maximum from being read as negative.
  const bool fits = source->min < 0 && busValue.toLongLong() < 0
                        ? busValue.toLongLong() >= target->min
                        : busValue.toULongLong() <= target->max;
  if (!fits) return std::nullopt;
  QVariant value = busValue;
  if (!value.convert(type)) return std::nullopt;
  return value;
}

// The interface a class of the object's line declares itself; empty when it declares none (an
// adaptor class is found as a child, not here).
QString interfaceNameOf(const QMetaObject& type) {
  if (type.inherits(&QDBusAbstractAdaptor::staticMetaObject)) return {};
  const int info = type.indexOfClassInfo("D-Bus Interface");
  // indexOfClassInfo also finds info inherited from a superclass. An index below the class's own
  // offset, -1 for none included, is no declaration of this class; without the check a derived
  // class would export its base's interface a second time.
  if (info < type.classInfoOffset()) return {};
  return QString::fromLatin1(type.classInfo(info).value());
}

}  // namespace

QMetaType parameterType(const QMetaMethod& method, int index) {
  if (!isByReference(method, index)) return method.parameterMetaType(index);
  // "int&" is looked up as "int". A name the meta-type system does not know gives an invalid type
  // with no signature, so isCallableSlot drops the slot.
  return QMetaType::fromName(method.parameterTypes().at(index).chopped(1));
}

bool isByReference(const QMetaMethod& method, int index) {
  // Qt's normalized signatures write "const T&" as "T", so only a non-const reference still ends
  // in '&'.
  return method.parameterTypes().at(index).endsWith('&');
}

// The order counts for callers that take the first match: the most derived class comes first, then
// its bases, then the adaptors.
std::vector<ExportedInterface> interfacesOf(const QObject& object,
                                            const QString& interfaceName) {
  std::vector<ExportedInterface> interfaces;
  const auto add = [&](const QString& name, QObject* target, const QMetaObject* declaringClass,
                       int firstMethod, int firstProperty) {
    if (interfaceName.isEmpty() || name == interfaceName) {
      interfaces.push_back({name, target, declaringClass, firstMethod, firstProperty});
    }
  };
  auto* target = const_cast<QObject*>(&object);
  for (const QMetaObject* type = object.metaObject(); type; type = type->superClass()) {
    const QString name = interfaceNameOf(*type);
    if (!name.isEmpty()) add(name, target, type, type->methodOffset(), type->propertyOffset());
  }
  for (QDBusAbstractAdaptor* adaptor :
       object.findChildren<QDBusAbstractAdaptor*>(Qt::FindDirectChildrenOnly)) {
    const QMetaObject* type = adaptor->metaObject();
    const int info = type->indexOfClassInfo("D-Bus Interface");
    if (info < 0) continue;
    // Counting from the end of QDBusAbstractAdaptor's own members takes in those of classes
    // between it and the adaptor's class, unlike the offsets above, which keep to one class.
    add(QString::fromLatin1(type->classInfo(info).value()), adaptor, type,
        QDBusAbstractAdaptor::staticMetaObject.methodCount(),
        QDBusAbstractAdaptor::staticMetaObject.propertyCount());
  }
  return interfaces;
}

std::vector<QMetaMethod> ownMethods(const ExportedInterface& exported,
                                    QMetaMethod::MethodType kind) {
  std::vector<QMetaMethod> methods;
  const QMetaObject& type = *exported.declaringClass;
  // methodCount includes inherited methods, so firstMethod alone keeps those out.
  for (int i = exported.firstMethod; i < type.methodCount(); ++i) {
    const QMetaMethod method = type.method(i);
    if (method.methodType() == kind &&
        (kind == QMetaMethod::Signal || isCallableSlot(method))) {
      methods.push_back(method);
    }
  }
  return methods;
}

std::vector<QMetaProperty> ownProperties(const ExportedInterface& exported) {
  std::vector<QMetaProperty> properties;
  const QMetaObject& type = *exported.declaringClass;
  for (int i = exported.firstProperty; i < type.propertyCount(); ++i) {
    properties.push_back(type.property(i));
  }
  return properties;
}

QString signatureOf(QMetaType type) {
  return QString::fromLatin1(QDBusMetaType::typeToSignature(type));
}

std::optional<QVariant> valueAs(const QVariant& busValue, QMetaType type) {
  if (busValue.metaType() == type) return busValue;
  if (auto integer = integerAs(busValue, type)) return integer;
  if (busValue.metaType() != QMetaType::fromType<QDBusArgument>()) return std::nullopt;
  // demarshall writes into an existing object, so a default-constructed one of the type is made
  // first.
  QVariant value(type);
  if (!QDBusMetaType::demarshall(qvariant_cast<QDBusArgument>(busValue), type, value.data())) {
    return std::nullopt;
  }
  return value;
}

}  // namespace korvian::dbus
