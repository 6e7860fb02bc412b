#pragma once

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

namespace korvian::testing {

// The file dialog the next action opens is answered with `path`, typed into its file name field
// as a user does: Qt's selectFile leaves that field alone while it has the focus, and the
// dialog then has nothing to accept. The answer waits for the dialog's own event loop: a
// notice's pause lets events run while the dialog is being shown, and a dialog accepted before
// its loop runs is hidden while that loop goes on waiting.
// A modal window the dialog opens from (`opener`) is left alone.
class FileDialogAnswer {
 public:
  explicit FileDialogAnswer(QString path, const QWidget* opener = nullptr)
      : path_(std::move(path)), loopLevel_(QThread::currentThread()->loopLevel()) {
    QObject::connect(&watcher_, &QTimer::timeout, [this, opener] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || modal == opener) return;
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) {
        // Any other box fails the row instead of holding it.
        const auto* box = qobject_cast<const QMessageBox*>(modal);
        others_ << modal->windowTitle() + (box != nullptr ? QStringLiteral(": ") + box->text() : QString());
        modal->close();
        return;
      }
      if (QThread::currentThread()->loopLevel() <= loopLevel_) return;
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (name == nullptr) return;
      name->setText(path_);
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, which is protected there
      answered_ = true;
    });
    watcher_.start(kWatchMs);
  }
  bool answered() const { return answered_; }
  // The other boxes that showed up, closed.
  const QStringList& others() const { return others_; }

 private:
  static constexpr int kWatchMs = 50;
  QString path_;
  int loopLevel_;
  QTimer watcher_;
  QStringList others_;
  bool answered_ = false;
};

}  // namespace korvian::testing
