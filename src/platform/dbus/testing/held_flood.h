#pragma once

// A flood of large calls that a server's connection holds while a new client creates its object:
// for the tests of the servers and the measurement of CreateObject under such a flood.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QList>
#include <QString>

namespace korvian::dbus::testing {

// A property that a flood sets to a text. One that takes no text: the server reads each call whole
// and refuses it by its type, at once.
struct FloodTarget {
  QString service;
  QString path;
  QString interfaceName;
  QString property;
};

// A flood call's text: a little below the largest call a server takes.
inline constexpr qsizetype kFloodTextChars = 15 * 1024 * 1024;
// Calls the bus routes ahead of the new client's CreateObject, which the server reads and
// answers first, and behind it: more than a server's connection holds, so that the bus keeps the
// rest, an answer to the server among them, until the server has answered what it holds.
inline constexpr int kFloodCallsAhead = 2;
inline constexpr int kFloodCallsBehind = 3;

struct CreateUnderFlood {
  QDBusMessage reply;  // of CreateObject; none (invalid) when it did not come before the ceiling
  qint64 ms = -1;      // from the server's going on to the reply
  QList<QDBusPendingCall> flood;
};

// The new client's CreateObject of className, routed while the server process is stopped
// (SIGSTOP) between two parts of a flood that the flooder sends to the target; then the server
// goes on, and makes the object while the flood behind it is held. Waits (running events) for
// the reply up to ceilingMs.
CreateUnderFlood createUnderFlood(QDBusConnection newcomer, QDBusConnection flooder,
                                  const FloodTarget& target, const QString& className,
                                  int ceilingMs);

// What went wrong when a new client's object, made by createUnderFlood(), does not answer its
// client a Get of the target's property once the flood is answered; empty when it does.
QString objectMadeUnderFloodFails(QDBusConnection newcomer, QDBusConnection flooder,
                                  const FloodTarget& target, const QString& className,
                                  int ceilingMs);

// Runs events until every call is answered; false after ceilingMs.
bool allAnswered(const QList<QDBusPendingCall>& calls, int ceilingMs);

// A call of the member of the object at path; its answer, or none after ceilingMs.
QDBusMessage callObject(QDBusConnection client, const QString& service, const QString& path,
                        const QString& interfaceName, const QString& member,
                        const QList<QVariant>& arguments, int ceilingMs);

}  // namespace korvian::dbus::testing
