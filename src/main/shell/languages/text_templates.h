#pragma once

#include "main/shell/languages/language_texts.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace korvian {

// Trip values the templates read (those of the GPS evaluation).
struct TripValues {
  double speedNow = 0;
  double speedMax = 0;
  double speedMean = 0;
  double altitudeNow = 0;
  double altitudeMax = 0;
  double altitudeMean = 0;
  double altitudeMin = 0;
  double kmDay = 0;
  double kmTotal = 0;
};

// What the templates take from the running program.
class TemplateEnvironment {
 public:
  virtual ~TemplateEnvironment() = default;
  virtual QString programName() const = 0;
  virtual const LanguageTexts& texts() const = 0;
  // "Miles/hour anstelle von km/h" (check setting 204).
  virtual bool milesPerHour() const = 0;
  virtual TripValues tripValues() const = 0;
  // Now, without the program's shift of the PC clock.
  virtual QDateTime now() const = 0;
  // Start of the driving time (FahrzeitStart); nullopt while none is running.
  virtual std::optional<QDateTime> drivingStart() const = 0;
};

namespace SystemAPI {

// Every "µ" replaced by CR LF.
QString Zeilenumbrueche(const QString& text);

// Fills a template: "#1".."#5" by the arguments, then "#P" by the program name; only when a "#"
// is left, the trip placeholders ("#kmtxt", "#spnow", "#spmax", "#spmid", "#hnow", "#hmax",
// "#hmid", "#hmin", "#kmday", "#kmall", "#date", "#time", "#drivetime") in this order.
QString TextVorlage(const TemplateEnvironment& environment, const QString& vorlage,
                    const QString& s1 = {}, const QString& s2 = {}, const QString& s3 = {},
                    const QString& s4 = {}, const QString& s5 = {});

// The driving-time text: spoken text 15 with hours and minutes, after 24 hour boundaries
// preceded by spoken text 16 with the number of midnights.
QString Fahrzeittext(const TemplateEnvironment& environment);

// englishName true: the English name of the system's language in lower case (sprachName when
// the system names none, as the C locale); false: the two-letter code of the system's locale
// ("" when none).
QString Systemsprache(bool englishName, const QString& sprachName,
                      const QLocale& system = QLocale::system());

}  // namespace SystemAPI
}  // namespace korvian
