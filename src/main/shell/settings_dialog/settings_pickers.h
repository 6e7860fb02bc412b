#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;

namespace korvian {

// The choosers behind the settings dialog's picker buttons; each answers nothing (or "") when
// the user cancels. Tests use a fake.
class SettingsPickers {
 public:
  virtual ~SettingsPickers() = default;
  virtual std::optional<QColor> chooseColour(QWidget* owner, const QColor& initial) = 0;
  virtual std::optional<QFont> chooseFont(QWidget* owner, const QFont& initial) = 0;
  // `filter` in Qt's form ("Sound (*.wav)"); executablesOnly lists only executable files.
  virtual QString chooseFile(QWidget* owner, const QString& file, const QString& filter,
                             const QString& folder, bool executablesOnly) = 0;
  virtual QString chooseFolder(QWidget* owner, const QString& title, const QString& folder) = 0;
};

// The Qt dialogs.
class QtSettingsPickers final : public SettingsPickers {
 public:
  std::optional<QColor> chooseColour(QWidget* owner, const QColor& initial) override;
  std::optional<QFont> chooseFont(QWidget* owner, const QFont& initial) override;
  QString chooseFile(QWidget* owner, const QString& file, const QString& filter,
                     const QString& folder, bool executablesOnly) override;
  QString chooseFolder(QWidget* owner, const QString& title, const QString& folder) override;
};

}  // namespace korvian
