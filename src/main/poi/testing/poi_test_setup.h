#pragma once

// A temporary program folder with its own registry store, the shipped English texts and a
// template environment over them, for the tests of POI management.

#include "common/run/clock.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/poi/import/poi_import.h"
#include "main/shell/languages/language_file.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/languages/text_templates.h"
#include "platform/settings/registry.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace korvian::testing {

class PoiTestTemplates : public TemplateEnvironment {
 public:
  LanguageTexts languageTexts;
  bool miles = false;
  QDateTime jetzt;
  QString programName() const override { return QStringLiteral("Korvian"); }
  const LanguageTexts& texts() const override { return languageTexts; }
  bool milesPerHour() const override { return miles; }
  TripValues tripValues() const override { return {}; }
  QDateTime now() const override { return jetzt; }
  std::optional<QDateTime> drivingStart() const override { return std::nullopt; }
};

// Program folder `folder.path()`, settings arrays with POI warnings off, English texts.
struct PoiTestInstallation {
  QTemporaryDir folder;
  std::unique_ptr<Registry::ScopedStoreFolder> registry =
      std::make_unique<Registry::ScopedStoreFolder>(folder.filePath(QStringLiteral("config")));
  PoiTestTemplates templates;
  SettingsArrays settings;
  ManualClock clock{QDateTime(QDate(2026, 5, 4), QTime(10, 0), Qt::LocalTime)};
  UnavailableClockSetter setter;
  ClockShift clockShift{clock, setter};

  PoiTestInstallation() {
    settings.EinstCheck = QList<bool>(300, false);
    loadLanguageTexts(QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR "/Data/Language/english.lng"), templates.languageTexts);
    templates.jetzt = clock.now();
  }
  QString path() const { return folder.path(); }

  // The import's services over this installation (no notices, no converter, no pump).
  PoiImportDienste importDienste(PoiPrompts& prompts) {
    PoiImportDienste dienste;
    dienste.programmPfad = path();
    dienste.templates = &templates;
    dienste.settings = &settings;
    dienste.prompts = &prompts;
    dienste.clock = &clock;
    dienste.importTitel = QStringLiteral("Import...");
    return dienste;
  }
  QString file(const QString& relative) const { return folder.filePath(relative); }
};

}  // namespace korvian::testing
