/*
 * Puts the language file's texts on labels of the GPS window and can run again after each switch
 * of the language. Each label remembers in a property the caption it was last given, so a text
 * that differs from it is known to come from elsewhere and stays. The design's caption is kept
 * apart for the way back to German.
 */
#include "main/shell/main_window/instrument_captions.h"

#include "main/shell/languages/text_templates.h"
#include "main/shell/main_window/gps_window.h"

namespace korvian {
namespace {

// Kept on each label: the caption set last and the design's caption.
constexpr char kShownCaption[] = "languageCaption";
constexpr char kDesignCaption[] = "designCaption";

}  // namespace

void applyInstrumentCaptions(GPSWindow& window, const TemplateEnvironment& templates) {
  const ProgramValues& values = window.values();
  const LanguageTexts& texts = values.texts;
  const auto set = [](WindowControl& label, const QString& caption) {
    const QVariant shown = label.property(kShownCaption);
    // On the first run the property is missing, so the caption is set whatever the label shows.
    if (shown.isValid() && label.text() != shown.toString()) return;
    label.setText(caption);
    label.setProperty(kShownCaption, caption);
  };
  if (WindowControl* status = window.control(QStringLiteral("GPS_Status")); status != nullptr && !values.GPSAktiv) {
    set(*status, texts.text(34, kTextColumn));
  }
  const std::pair<QString, QString> translated[] = {
      {QStringLiteral("Uhrzeit"), texts.text(49, kTextColumn)},
      {QStringLiteral("RDS_Info"), texts.text(137, kTextColumn) + QStringLiteral("\r\n") +
                                       SystemAPI::TextVorlage(templates, texts.text(15, kMessageColumn), QString())},
      {QStringLiteral("GPS_Daten"), texts.text(171, kTextColumn)}};
  for (const auto& [name, caption] : translated) {
    WindowControl* label = window.control(name);
    if (label == nullptr) continue;
    // Must come before `set`, which overwrites the design's text, and only once, or a translation
    // would be stored as the design.
    if (!label->property(kDesignCaption).isValid()) label->setProperty(kDesignCaption, label->text());
    set(*label, texts.german() ? label->property(kDesignCaption).toString() : caption);
  }
}

}  // namespace korvian
