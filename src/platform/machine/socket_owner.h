#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <vector>

namespace korvian {

// The owners (user ids) of the TCP sockets that listen on `port` and take connections to
// 127.0.0.1 (bound to a loopback or the wildcard address), read from the kernel's socket tables
// in the text form of /proc/net/tcp and /proc/net/tcp6. Lines that do not parse are skipped.
std::vector<uint> lauscherBesitzer(QByteArrayView tcp, QByteArrayView tcp6, quint16 port);

// Whether the listener behind 127.0.0.1:`port` belongs to this process's user: at least one
// listener was found and every one found is ours.
bool eigenerLauscher(quint16 port);

}  // namespace korvian
