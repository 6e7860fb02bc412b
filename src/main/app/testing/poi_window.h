#pragma once

// The POI window of the running program driven as the user drives it: opened by its item of the
// POI menu, a file imported on its import page, the boxes it asks answered.

#include "common/testing/event_wait.h"
#include "common/testing/named_control.h"
#include "main/app/testing/program_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace korvian::testing {

// Items of the POI menu.
constexpr int kPoiImportItem = 6;
constexpr int kPoiSettingsItem = 7;

// Runs `step` on every tick of the event loops, nested modal ones included, while it lives.
class EveryTick {
 public:
  explicit EveryTick(std::function<void()> step) {
    timer_.setInterval(kTickMs);
    QObject::connect(&timer_, &QTimer::timeout, std::move(step));
    timer_.start();
  }

 private:
  static constexpr int kTickMs = 20;
  QTimer timer_;
};

// Answers the boxes the program asks while it lives: OK where offered, else No.
class BoxAnswerer {
 public:
  BoxAnswerer()
      : tick_([this] {
          auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
          if (box == nullptr) return;
          boxes_.append(box->windowTitle() + QStringLiteral(": ") + box->text());
          QAbstractButton* answer = box->button(QMessageBox::Ok);
          if (answer == nullptr) answer = box->button(QMessageBox::No);
          if (answer != nullptr) answer->click();
        }) {}

  // "title: text" of each box answered.
  const QStringList& boxes() const { return boxes_; }

 private:
  QStringList boxes_;
  EveryTick tick_;
};

// Opens the POI window by its menu item (the menu acts once its own loop has ended) and runs
// `use` on it once; the window is closed after. False when it did not open.
inline bool inPoiWindow(ProgramFixture& program, int menuItem, const std::function<void(QWidget&)>& use) {
  bool used = false;
  bool closed = false;
  const EveryTick driver([&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (used || modal == nullptr || modal->findChild<QPushButton*>(QStringLiteral("Export")) == nullptr) return;
    used = true;
    use(*modal);
    modal->close();
    closed = true;
  });
  program.choose(MenuArray::MPOI, menuItem);
  return waitUntil([&] { return closed && QApplication::activeModalWidget() == nullptr; });
}

// Imports `file` on the POI window's import page, as its file name typed and "now" clicked;
// `beforeImport` runs between the two, once the window has evaluated the file.
inline bool importPoiFile(ProgramFixture& program, const QString& file, const std::function<void()>& beforeImport = {}) {
  bool clicked = false;
  const bool opened = inPoiWindow(program, kPoiImportItem, [&](QWidget& window) {
    auto* name = control<QLineEdit>(window, "ImportFileTxt");
    auto* now = control<QPushButton>(window, "NowImport");
    if (name == nullptr || now == nullptr) return;
    name->setText(file);
    if (beforeImport) beforeImport();
    now->click();
    clicked = true;
  });
  return opened && clicked;
}

}  // namespace korvian::testing
