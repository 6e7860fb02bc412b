#pragma once

#include <QString>

namespace korvian {

// The current user's login name and full name (the first field of the passwd comment), empty
// when unknown.
QString userLoginName();
QString userFullName();

// The name a greeting uses: the longer of login and full name; of equal length the full name.
QString greetingUserName(const QString& login, const QString& fullName);

}  // namespace korvian
