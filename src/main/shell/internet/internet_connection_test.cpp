/*
 * Checks the interface fallback on made-up lists, so the result does not depend on the network of
 * the machine that runs it.
 */
#include "main/shell/internet/internet_connection.h"

#include <gtest/gtest.h>

namespace korvian::SystemAPI {
namespace {

// The inner triples read up, loopback, has address. In the last case one entry that counts is
// enough beside two that do not.
TEST(InternetConnectionTest, OnlyAnInterfaceOtherThanLoopbackThatIsUpWithAnAddressCounts) {
  const struct {
    const char* name;
    QList<NetzSchnittstelle> interfaces;
    bool connected;
  } cases[] = {
      {"none", {}, false},
      {"loopback only", {{true, true, true}}, false},
      {"down", {{false, false, true}}, false},
      {"up without address", {{true, false, false}}, false},
      {"up with address", {{true, false, true}}, true},
      {"one of several", {{true, true, true}, {false, false, true}, {true, false, true}}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SchnittstelleVerbunden(c.interfaces), c.connected) << c.name;
  }
}

}  // namespace
}  // namespace korvian::SystemAPI
