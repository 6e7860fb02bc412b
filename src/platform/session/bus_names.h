#pragma once

#include <QDBusConnection>
#include <QString>

namespace korvian {

// Whether the name has an owner on the bus, asked with the caller's time-out instead of the bus's
// 25 s: for services whose answer the caller needs at once. False without a bus or an answer.
bool nameHasOwner(const QDBusConnection& bus, const QString& name, int timeoutMs);

}  // namespace korvian
