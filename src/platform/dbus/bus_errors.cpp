/*
 * Translates exceptions into D-Bus error replies and numbered replies back into VbError. The two
 * functions must agree on the error name and on where the number sits among the arguments.
 */
#include "platform/dbus/bus_errors.h"

namespace korvian::dbus {

QDBusMessage errorReplyFor(const QDBusMessage& call, const std::exception_ptr& raised) {
  try {
    std::rethrow_exception(raised);
  } catch (const VbError& error) {
    QDBusMessage reply =
        call.createErrorReply(QString::fromLatin1(kNumberedErrorName), error.description());
    // The description is already the first argument of an error reply, so the number lands at
    // index 1, where numberedErrorOf reads it.
    reply << error.number();
    return reply;
  } catch (const std::exception& error) {
    return call.createErrorReply(QString::fromLatin1(kFailedErrorName),
                                 QString::fromUtf8(error.what()));
  } catch (...) {
    return call.createErrorReply(QString::fromLatin1(kFailedErrorName),
                                 QStringLiteral("unknown exception in %1").arg(call.member()));
  }
}

std::optional<VbError> numberedErrorOf(const QDBusMessage& reply) {
  if (reply.type() != QDBusMessage::ErrorMessage ||
      reply.errorName() != QLatin1String(kNumberedErrorName)) {
    return std::nullopt;
  }
  const QList<QVariant> arguments = reply.arguments();
  // A missing or non-numeric second argument gives number 0.
  const int number = arguments.size() > 1 ? arguments[1].toInt() : 0;
  return VbError(number, reply.errorMessage());
}

}  // namespace korvian::dbus
