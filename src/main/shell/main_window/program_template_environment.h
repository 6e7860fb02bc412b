#pragma once

#include "main/shell/gps_values/gps_fix.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/program_values/program_values.h"

namespace korvian {

// The running program as the text templates see it: its name, texts and settings, the current
// fix and the time without the program's clock shift.
class ProgramTemplateEnvironment final : public TemplateEnvironment {
 public:
  ProgramTemplateEnvironment(const ProgramValues& values, const GpsFix& fix)
      : values_(values), fix_(fix) {}

  QString programName() const override { return values_.ProgrammName; }
  const LanguageTexts& texts() const override { return values_.texts; }
  bool milesPerHour() const override;
  TripValues tripValues() const override;
  QDateTime now() const override;
  std::optional<QDateTime> drivingStart() const override;

 private:
  const ProgramValues& values_;
  const GpsFix& fix_;
};

}  // namespace korvian
