/*
 * Answers the standard Properties calls by looking the member up in kRequests, checking its
 * signature and running the matching handler. The handlers find properties through interfacesOf
 * and ownProperties and read or write them on the record's target, which may be an adaptor instead
 * of the object. A setter has no way to return an error through Qt's property system, so set
 * installs a RefusalScope that refuseValue reaches through a thread-local pointer. The scope has
 * to be in place before the write and be read after it.
 */
#include "platform/dbus/adaptor_properties.h"

#include "common/text/text_functions.h"
#include "platform/dbus/adaptor_members.h"

#include <QDBusError>
#include <QDBusVariant>

#include <optional>
#include <utility>

namespace korvian::dbus {

namespace {

// The reason a setter gave for refusing the value of the Set being answered on this thread.
thread_local QString* refusal = nullptr;

// Collects a refusal while a setter runs; a Set inside it (a setter that lets events run) has
// its own.
class RefusalScope {
 public:
  // Scopes nest like a stack: an inner Set points refusal at its own reason_, and its end points
  // it back at the outer one, or at null when there was none.
  RefusalScope() : outer_(std::exchange(refusal, &reason_)) {}
  ~RefusalScope() { refusal = outer_; }
  // refusal holds the address of this very reason_, and a copy's destructor would restore outer_ a
  // second time.
  RefusalScope(const RefusalScope&) = delete;
  RefusalScope& operator=(const RefusalScope&) = delete;
  const QString& reason() const { return reason_; }

 private:
  QString reason_;
  QString* outer_;
};

struct Property {
  QObject* target;
  QMetaProperty meta;
};

// An empty interface name searches all interfaces, and the first property of that name wins.
std::optional<Property> findProperty(const QObject& object, const QString& interfaceName,
                                     const QString& name) {
  const QByteArray wanted = name.toLatin1();
  for (const ExportedInterface& exported : interfacesOf(object, interfaceName)) {
    for (const QMetaProperty& property : ownProperties(exported)) {
      if (wanted == property.name()) return Property{exported.target, property};
    }
  }
  return std::nullopt;
}

// Indexing the arguments relies on the signature check in answerPropertiesCall: both "ss" and
// "ssv" guarantee the first two.
QDBusMessage unknownProperty(const QDBusMessage& call) {
  const QList<QVariant> arguments = call.arguments();
  return call.createErrorReply(
      QDBusError::UnknownProperty,
      QStringLiteral("no property %1.%2")
          .arg(textExcerpt(arguments[0].toString()), textExcerpt(arguments[1].toString())));
}

// Get(s interface, s name) -> v value
QDBusMessage get(QObject& object, const QDBusMessage& call) {
  const QList<QVariant> arguments = call.arguments();
  const auto property = findProperty(object, arguments[0].toString(), arguments[1].toString());
  // A property that can only be written is reported as unknown, too.
  if (!property || !property->meta.isReadable()) return unknownProperty(call);
  // The QDBusVariant wrapper makes the reply's signature "v"; without it an int property would go
  // out as a plain "i".
  return call.createReply(
      QVariant::fromValue(QDBusVariant(property->meta.read(property->target))));
}

// Set(s interface, s name, v value)
QDBusMessage set(QObject& object, const QDBusMessage& call) {
  const QList<QVariant> arguments = call.arguments();
  const auto property = findProperty(object, arguments[0].toString(), arguments[1].toString());
  if (!property) return unknownProperty(call);
  if (!property->meta.isWritable()) {
    return call.createErrorReply(QDBusError::PropertyReadOnly,
                                 QStringLiteral("property %1 is read-only")
                                     .arg(QLatin1String(property->meta.name())));
  }
  const QMetaType type = property->meta.metaType();
  // A property of D-Bus type "v" takes the variant itself.
  const QVariant busValue = type == QMetaType::fromType<QDBusVariant>()
                                ? arguments[2]
                                : qvariant_cast<QDBusVariant>(arguments[2]).variant();
  const std::optional<QVariant> value = valueAs(busValue, type);
  // An integer out of range ends here as well: 70000 for a Short property is answered with
  // InvalidSignature and the expected "n".
  if (!value) {
    return call.createErrorReply(QDBusError::InvalidSignature,
                                 QStringLiteral("property %1 takes \"%2\"")
                                     .arg(QLatin1String(property->meta.name()), signatureOf(type)));
  }
  // Checked before the setter runs, so an overlong text never reaches the object. 65536 UTF-16
  // units pass, 65537 do not.
  if (value->metaType() == QMetaType::fromType<QString>() &&
      value->toString().size() > kMaxPropertyTextChars) {
    return call.createErrorReply(QDBusError::InvalidArgs,
                                 QStringLiteral("property %1 takes at most %2 characters")
                                     .arg(QLatin1String(property->meta.name()))
                                     .arg(kMaxPropertyTextChars));
  }
  // Lives until the return, so reasons given during the write are collected; a refusal from work
  // the setter only queued comes too late for this reply.
  const RefusalScope scope;
  if (!property->meta.write(property->target, *value)) {
    return call.createErrorReply(QDBusError::Failed,
                                 QStringLiteral("property %1 was not written")
                                     .arg(QLatin1String(property->meta.name())));
  }
  // An empty reason counts as no refusal.
  if (!scope.reason().isEmpty()) return call.createErrorReply(QDBusError::InvalidArgs, scope.reason());
  return call.createReply();
}

// GetAll(s interface) -> a{sv} values
QDBusMessage getAll(QObject& object, const QDBusMessage& call) {
  const QString interfaceName = call.arguments().constFirst().toString();
  const auto interfaces = interfacesOf(object, interfaceName);
  // Only a missing interface is an error; one without readable properties gives an empty map.
  if (interfaces.empty()) {
    return call.createErrorReply(QDBusError::UnknownInterface,
                                 QStringLiteral("no interface %1").arg(textExcerpt(interfaceName)));
  }
  QVariantMap values;
  for (const ExportedInterface& exported : interfaces) {
    for (const QMetaProperty& property : ownProperties(exported)) {
      if (property.isReadable()) {
        values.insert(QLatin1String(property.name()), property.read(exported.target));
      }
    }
  }
  return call.createReply(QVariant::fromValue(values));
}

struct Request {
  const char* member;
  const char* signature;
  // Runs only after the call's signature has matched, so handlers read their arguments without
  // checking the count.
  QDBusMessage (*answer)(QObject&, const QDBusMessage&);
};

constexpr Request kRequests[] = {
    {"Get", "ss", &get},
    {"Set", "ssv", &set},
    {"GetAll", "s", &getAll},
};

}  // namespace

void refuseValue(const QString& reason) {
  // Outside a Set on this thread the pointer is null and the reason is dropped. When a setter
  // refuses twice, the last reason stands.
  if (refusal != nullptr) *refusal = reason;
}

QDBusMessage answerPropertiesCall(QObject& object, const QDBusMessage& call) {
  for (const Request& request : kRequests) {
    if (call.member() != QLatin1String(request.member)) continue;
    // The match is exact: a Set sent as "ssi", its value not wrapped in a variant, is refused
    // here.
    if (call.signature() != QLatin1String(request.signature)) {
      return call.createErrorReply(QDBusError::InvalidArgs,
                                   QStringLiteral("%1 takes \"%2\"")
                                       .arg(call.member(), QLatin1String(request.signature)));
    }
    return request.answer(object, call);
  }
  return call.createErrorReply(QDBusError::UnknownMethod,
                               QStringLiteral("no method %1 of %2")
                                   .arg(call.member(), call.interface()));
}

}  // namespace korvian::dbus
