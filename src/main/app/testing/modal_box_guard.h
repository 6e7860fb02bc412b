#pragma once

// Closes every modal box that shows up while it lives and keeps its title and text, so that a
// box nobody expected (a receiver outage, an error) fails the program-level test at once instead
// of holding the test's event loop until the test runner ends it.

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace korvian::testing {

class ModalBoxGuard {
 public:
  ModalBoxGuard() {
    QObject::connect(&watcher_, &QTimer::timeout, [this] { closeBox(); });
    watcher_.start(kWatchMs);
  }

  // "title: text" of each box closed so far.
  const QStringList& closed() const { return closed_; }

 private:
  static constexpr int kWatchMs = 50;

  void closeBox() {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr) return;
    QString seen = box->windowTitle();
    if (const auto* message = qobject_cast<const QMessageBox*>(box)) seen += QStringLiteral(": ") + message->text();
    closed_ << seen;
    if (auto* dialog = qobject_cast<QDialog*>(box)) {
      dialog->reject();
    } else {
      box->close();
    }
  }

  QStringList closed_;
  QTimer watcher_;
};

}  // namespace korvian::testing
