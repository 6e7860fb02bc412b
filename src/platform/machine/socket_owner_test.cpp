/*
 * Tests the table parser on fixed rows and then the whole ownership check on a real listener. Each
 * sample row has its own user id, so the expected lists show exactly which rows were accepted.
 */
#include "platform/machine/socket_owner.h"

#include <QTcpServer>

#include <unistd.h>

namespace korvian {
namespace {

// Rows as the kernel writes them (x86: each address word in little-endian order).
const QByteArray kTcp =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 0100007F:1092 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 1 1 0\n"
    "   1: 00000000:1092 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1001        0 2 1 0\n"
    "   2: 0100007F:1092 0100007F:9C40 01 00000000:00000000 00:00000000 00000000  1002        0 3 1 0\n"
    "   3: 0501A8C0:1092 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1003        0 4 1 0\n"
    "   4: 0100007F:1093 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1004        0 5 1 0\n"
    "   5: broken\n";
const QByteArray kTcp6 =
    "  sl  local_address                         remote_address                        st tx_queue rx_queue tr tm->when retrnsmt   uid\n"
    "   0: 00000000000000000000000000000000:1092 00000000000000000000000000000000:0000 0A 00000000:00000000 00:00000000 00000000  2000\n"
    "   1: 00000000000000000000000001000000:1092 00000000000000000000000000000000:0000 0A 00000000:00000000 00:00000000 00000000  2001\n"
    "   2: 0000000000000000FFFF00000100007F:1092 00000000000000000000000000000000:0000 0A 00000000:00000000 00:00000000 00000000  2002\n"
    "   3: 000080FE00000000FF00000001000000:1092 00000000000000000000000000000000:0000 0A 00000000:00000000 00:00000000 00000000  2003\n";

TEST(SocketOwner, ListenersThatTakeLoopbackConnections) {
  // Loopback and wildcard listeners count; a connected socket, another address and another
  // port do not.
  EXPECT_EQ(lauscherBesitzer(kTcp, {}, 4242), (std::vector<uint>{1000, 1001}));
  // 2001 is missing because ::1 does not take connections made to 127.0.0.1.
  EXPECT_EQ(lauscherBesitzer({}, kTcp6, 4242), (std::vector<uint>{2000, 2002}));
  // Only the IPv4 table has a row for 0x1093, so the IPv6 table adds nothing.
  EXPECT_EQ(lauscherBesitzer(kTcp, kTcp6, 4243), (std::vector<uint>{1004}));
  EXPECT_TRUE(lauscherBesitzer(kTcp, kTcp6, 1).empty());
}

TEST(SocketOwner, OwnListenerOnThisMachine) {
  QTcpServer server;
  // Port 0 lets the system pick a free port, so the test does not collide with a service already
  // running.
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  EXPECT_TRUE(eigenerLauscher(server.serverPort()));
  // Read before close(), after which the server no longer reports the port.
  const quint16 port = server.serverPort();
  server.close();
  // With the listener gone no row matches, and an empty result must not count as ownership.
  EXPECT_FALSE(eigenerLauscher(port));
}

}  // namespace
}  // namespace korvian
