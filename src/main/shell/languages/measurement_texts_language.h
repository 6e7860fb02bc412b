#pragma once

#include "main/shell/gps_values/measurement_texts.h"
#include "main/shell/languages/text_templates.h"

namespace korvian {

// The measurement texts from the language file: [Messages] 11 to 13 and the spoken record phrase.
class VorlagenMessTexte final : public MessTexte {
 public:
  explicit VorlagenMessTexte(const TemplateEnvironment& environment) : environment_(environment) {}

  QString beschleunigung(const QString& von, const QString& bis, const QString& sekunden) const override;
  QString steigung(int prozent, int meter) const override;
  QString gefaelle(int prozent, int meter) const override;
  QString neuerRekord() const override;

 private:
  QString meldung(int nummer, const QString& s1, const QString& s2, const QString& s3 = {}) const;

  const TemplateEnvironment& environment_;
};

}  // namespace korvian
