#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace korvian {

// The boxes and file dialogs of the POI management window; tests answer them.
class PoiPrompts {
 public:
  virtual ~PoiPrompts() = default;
  // A warning with OK and Cancel; true for OK.
  virtual bool askOkCancel(const QString& title, const QString& text) = 0;
  // A box with Yes and No; true for Yes.
  virtual bool askYesNo(const QString& title, const QString& question) = 0;
  // Files to open (several when `multiple`); empty when cancelled. filter: "Name (*.x)|*.x|...".
  virtual QStringList chooseFiles(const QString& filter, const QString& startPath, bool multiple) = 0;
};

// The real boxes and dialogs over a window.
class WidgetPoiPrompts : public PoiPrompts {
 public:
  explicit WidgetPoiPrompts(QWidget* parent) : parent_(parent) {}
  bool askOkCancel(const QString& title, const QString& text) override;
  bool askYesNo(const QString& title, const QString& question) override;
  QStringList chooseFiles(const QString& filter, const QString& startPath, bool multiple) override;

 private:
  QWidget* parent_;
};

}  // namespace korvian
