#pragma once

#include "main/shell/languages/text_templates.h"

namespace korvian::testing {

// The templates' view of a program for tests: the texts a test sets, the name "Korvian", no
// trip values and no clock.
class FesteVorlagen final : public TemplateEnvironment {
 public:
  QString programName() const override { return QStringLiteral("Korvian"); }
  const LanguageTexts& texts() const override { return texte; }
  bool milesPerHour() const override { return false; }
  TripValues tripValues() const override { return {}; }
  QDateTime now() const override { return {}; }
  std::optional<QDateTime> drivingStart() const override { return std::nullopt; }

  LanguageTexts texte;
};

}  // namespace korvian::testing
