#pragma once

#include <QString>

#include <stdexcept>

namespace korvian {

// A run-time error with the number, source and description the program reports: what the
// original raised as a numbered error (database errors keep their engine numbers, e.g. 3022).
// Thrown in a server slot it crosses the bus (platform/dbus/bus_errors.h); step runners trap it
// and go on.
class VbError : public std::runtime_error {
 public:
  VbError(int number, QString description, QString source = {})
      : std::runtime_error(description.toStdString()),
        number_(number),
        description_(std::move(description)),
        source_(std::move(source)) {}

  int number() const { return number_; }
  const QString& description() const { return description_; }
  const QString& source() const { return source_; }

 private:
  int number_;
  QString description_;
  QString source_;
};

}  // namespace korvian
