#pragma once

#include <QDialog>

#include <functional>
#include <utility>

class QGroupBox;
class QLabel;
class QPushButton;

namespace korvian {

class GPSWindow;
class TemplateEnvironment;

// The about box `Form2`: program picture, title with the version, disclaimer and system
// information; "Info" leads to the intro pages.
class AboutBox : public QDialog {
  Q_OBJECT

 public:
  // `showIntroPages` shows the welcome window's intro pages modally.
  AboutBox(GPSWindow& window, const TemplateEnvironment& templates,
           std::function<void()> showIntroPages);

  // The system-information line the Info menu fills.
  void setSystemInformation(const QString& text);

  QLabel& lblTitle() const { return *title_; }
  QLabel& lblDisclaimer() const { return *disclaimer_; }
  QGroupBox& Frame1() const { return *frame_; }
  QPushButton& Command1() const { return *close_; }
  QPushButton& Command2() const { return *info_; }

 protected:
  void showEvent(QShowEvent* event) override;
  // A switch of the language: the texts again in the new one.
  void customEvent(QEvent* event) override;

 private:
  // The texts and the place the box takes each time it is activated.
  void activate();
  void beschriften();
  void showInfo();

  GPSWindow& window_;
  const TemplateEnvironment& templates_;
  std::function<void()> showIntroPages_;
  QLabel* title_;
  QLabel* systemInformation_;
  QLabel* disclaimer_;
  QGroupBox* frame_;
  QPushButton* close_;
  QPushButton* info_;
};

// The program picture of the about box, drawn at the given edge length in pixels.
QPixmap programPicture(int size);

}  // namespace korvian
