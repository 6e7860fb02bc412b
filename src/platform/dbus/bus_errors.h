#pragma once

#include "common/vb/vb_error.h"

#include <QDBusMessage>
#include <QString>

#include <exception>
#include <optional>

namespace korvian::dbus {

// A numbered error crossing the bus: a slot throws VbError, the reply carries this name, the
// description as its message and the number as a second argument; the client side turns it
// back into the same VbError.
inline constexpr char kNumberedErrorName[] = "org.korvian.Error.Err";
// Any other exception in a slot.
inline constexpr char kFailedErrorName[] = "org.korvian.Error.Failed";
// A reply over the bus's message size limit, refused by the server.
inline constexpr char kTooLargeErrorName[] = "org.korvian.Error.TooLarge";
// A long member called on a client's object while the client awaits another long member of it.
inline constexpr char kBusyErrorName[] = "org.korvian.Error.Busy";
// A call on an object whose server has ended.
inline constexpr char kServerGoneErrorName[] = "org.korvian.Error.ServerGone";
// Collect of a call whose reply the object neither awaits nor kept (client_object.h).
inline constexpr char kNoReplyKeptErrorName[] = "org.korvian.Error.NoReplyKept";
// A call cut off with the server's connection whose answer is lost: it never reached the object,
// or its reply went as the connection closed. Whether it ran is not known.
inline constexpr char kCallLostErrorName[] = "org.korvian.Error.CallLost";

// The error reply to call for an exception a slot raised.
QDBusMessage errorReplyFor(const QDBusMessage& call, const std::exception_ptr& raised);

// The numbered error an error reply carries; none for any other message.
std::optional<VbError> numberedErrorOf(const QDBusMessage& reply);

}  // namespace korvian::dbus
