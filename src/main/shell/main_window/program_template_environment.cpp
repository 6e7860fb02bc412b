/*
 * Answers the template questions from program values and a fix held by reference, so a call sees
 * their state at that moment.
 */
#include "main/shell/main_window/program_template_environment.h"

#include "common/vb/vb_dates.h"
#include "main/shell/gps_values/clock_shift.h"

namespace korvian {

bool ProgramTemplateEnvironment::milesPerHour() const {
  return isSet(values_.settings.EinstCheck, 204);
}

TripValues ProgramTemplateEnvironment::tripValues() const {
  TripValues trip;
  trip.speedNow = fix_.Geschwindigkeit;
  trip.altitudeNow = fix_.Hoehe;
  trip.kmDay = fix_.Tageskm;
  trip.kmTotal = fix_.Gesamtkm;
  return trip;
}

QDateTime ProgramTemplateEnvironment::now() const {
  // The plain clock is used just when no clock shift is set, and must then exist.
  return values_.clockShift != nullptr ? values_.clockShift->ZeitJetzt() : values_.clock->now();
}

std::optional<QDateTime> ProgramTemplateEnvironment::drivingStart() const {
  // 0 means that no driving start is recorded.
  if (values_.FahrzeitStart == 0) return std::nullopt;
  return fromDateSerial(values_.FahrzeitStart);
}

}  // namespace korvian
