#pragma once

#include <QString>

#include <stdexcept>

namespace korvian::jet {

// A file that cannot be converted, with the reason in words.
class JetError : public std::runtime_error {
 public:
  explicit JetError(const QString& reason) : std::runtime_error(reason.toStdString()) {}
  QString reason() const { return QString::fromStdString(what()); }
};

}  // namespace korvian::jet
