#pragma once

#include <QString>

namespace korvian::dao::detail {

// A database password as stored in the file: PBKDF2-SHA256 with a random salt.
QString hashPassword(const QString& password);
bool passwordMatches(const QString& password, const QString& stored);

}  // namespace korvian::dao::detail
