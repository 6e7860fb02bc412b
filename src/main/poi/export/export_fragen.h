#pragma once

#include "main/poi/export/export_dienste.h"
#include "main/poi/store/poi_prompts.h"

#include <functional>

class QWidget;

namespace korvian {

// The export's boxes and file dialog over a window; the RC-Win category comes from the
// program's category window.
class WidgetPoiExportFragen final : public PoiExportFragen {
 public:
  WidgetPoiExportFragen(QWidget* parent, std::function<int(const QString&)> kategorie)
      : parent_(parent), prompts_(parent), kategorie_(std::move(kategorie)) {}
  void meldung(const QString& titel, const QString& text) override;
  bool frage(const QString& titel, const QString& text) override;
  bool okAbbrechen(const QString& titel, const QString& text) override;
  QString dateiWaehlen(const QString& startOrdner, const QString& filter) override;
  int rcwinKategorie(const QString& gruppenText) override { return kategorie_ ? kategorie_(gruppenText) : 0; }

 private:
  QWidget* parent_;
  WidgetPoiPrompts prompts_;
  std::function<int(const QString&)> kategorie_;
};

}  // namespace korvian
