/*
 * Looks up the current user in the passwd database and picks the name for a greeting.
 */
#include "platform/machine/user_names.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace korvian {
namespace {

// The passwd entry's field of the current user, empty when there is none.
QString passwdField(char* passwd::*field) {
  // sysconf answers -1 when the system names no limit; 16384 bytes are used then.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || entry.*field == nullptr) {
    return QString();
  }
  // The entry's pointers lead into the local buffer, so the text must be copied before returning.
  return QString::fromLocal8Bit(entry.*field);
}

}  // namespace

QString userLoginName() { return passwdField(&passwd::pw_name); }

QString userFullName() { return passwdField(&passwd::pw_gecos).section(u',', 0, 0).trimmed(); }

QString greetingUserName(const QString& login, const QString& fullName) {
  return login.size() > fullName.size() ? login : fullName;
}

}  // namespace korvian
