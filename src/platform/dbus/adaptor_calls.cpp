/*
 * Turns a D-Bus method call into a call of a Qt slot and its outcome into the reply.
 * answerMethodCall looks through the exported interfaces for slots of the right name, and
 * argumentsFor tries to convert the bus arguments for each. The first slot they fit is run by
 * invoke. A failed conversion is no error in itself: the search goes on, and the error reply is
 * made after the last candidate.
 */
#include "platform/dbus/adaptor_calls.h"

#include "platform/dbus/adaptor_members.h"

#include <QDBusError>

#include <optional>
#include <vector>

namespace korvian::dbus {

namespace {

// The call's arguments as the slot's parameter values; none when they do not fit.
std::optional<std::vector<QVariant>> argumentsFor(const QMetaMethod& slot,
                                                  const QList<QVariant>& busArguments) {
  // By-reference parameters count too, so a slot f(int, QString&) needs two bus arguments,
  // although the second also comes back in the reply.
  if (slot.parameterCount() != busArguments.size()) return std::nullopt;
  std::vector<QVariant> arguments;
  for (int i = 0; i < slot.parameterCount(); ++i) {
    std::optional<QVariant> argument = valueAs(busArguments[i], parameterType(slot, i));
    if (!argument) return std::nullopt;
    arguments.push_back(std::move(*argument));
  }
  return arguments;
}

// Takes the arguments by value because the slot may write to the by-reference ones, which are read
// again for the reply.
QDBusMessage invoke(QObject& target, const QMetaMethod& slot,
                    std::vector<QVariant> arguments, const QDBusMessage& call) {
  const bool answersValue = slot.returnMetaType().id() != QMetaType::Void;
  // A default-made value of the return type gives the slot storage to write its result into.
  QVariant result = answersValue ? QVariant(slot.returnMetaType()) : QVariant();
  // The slot's return slot first, then one pointer per parameter.
  std::vector<void*> slotArguments{answersValue ? result.data() : nullptr};
  // These pointers lead into the vector's own elements, so it must not grow or shrink until the
  // call is over.
  for (QVariant& argument : arguments) slotArguments.push_back(argument.data());
  QMetaObject::metacall(&target, QMetaObject::InvokeMetaMethod, slot.methodIndex(),
                        slotArguments.data());
  // The return value, then the by-reference arguments as the slot left them.
  QList<QVariant> outputs;
  if (answersValue) outputs.append(result);
  for (int i = 0; i < slot.parameterCount(); ++i) {
    if (isByReference(slot, i)) outputs.append(arguments[static_cast<size_t>(i)]);
  }
  return call.createReply(outputs);
}

}  // namespace

QDBusMessage answerMethodCall(QObject& object, const QDBusMessage& call) {
  const QByteArray member = call.member().toLatin1();
  for (const ExportedInterface& exported : interfacesOf(object, call.interface())) {
    for (const QMetaMethod& slot : ownMethods(exported, QMetaMethod::Slot)) {
      if (slot.name() != member) continue;
      // An overload whose parameters do not fit is passed over, and a later one of the same name
      // can still take the call.
      if (auto arguments = argumentsFor(slot, call.arguments())) {
        return invoke(*exported.target, slot, std::move(*arguments), call);
      }
    }
  }
  return call.createErrorReply(QDBusError::UnknownMethod,
                               QStringLiteral("no method %1.%2 taking \"%3\" at %4")
                                   .arg(call.interface(), call.member(), call.signature(),
                                        call.path()));
}

}  // namespace korvian::dbus
