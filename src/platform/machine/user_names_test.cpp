/*
 * Checks the greeting rule by length, including a tie and an empty full name; the last check needs
 * a passwd entry for the user running it.
 */
#include "platform/machine/user_names.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

TEST(UserNamesTest, GreetingTakesTheLongerNameAndTheFullNameOnATie) {
  EXPECT_EQ(greetingUserName("erika", "Erika Mustermann"), "Erika Mustermann");
  EXPECT_EQ(greetingUserName("administrator", "Ed"), "administrator");
  EXPECT_EQ(greetingUserName("erika", "Erika"), "Erika");
  EXPECT_EQ(greetingUserName("erika", ""), "erika");
  EXPECT_FALSE(userLoginName().isEmpty());
}

}  // namespace
}  // namespace korvian
