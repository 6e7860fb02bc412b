#pragma once

// A modal window of the running program opened by a menu item, looked at while it is shown.

#include "common/testing/event_wait.h"
#include "main/app/testing/small_screen_program.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/main_menus.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace korvian::testing {

// Opens the modal window of the type by the menu item; once it is on the screen and `ready`
// holds, `use` looks at it and closes it, and the click returns. Both run from within the
// window's own event loops, so neither may wait. With `boxes`, a message box on the way is
// closed and its "title: text" kept there.
template <class Dialog>
void withModalOfMenu(GPSWindow& window, MenuArray array, int index, const std::function<bool(Dialog&)>& ready,
                     const std::function<void(Dialog&)>& use, QStringList* boxes = nullptr) {
  bool used = false;
  const QDeadlineTimer deadline(eventWaitMs());
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (boxes != nullptr) {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        *boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
        box->reject();
        return;
      }
    }
    Dialog* dialog = visibleWindowOf<Dialog>();
    if (dialog == nullptr || used) return;
    if (deadline.hasExpired()) {
      ADD_FAILURE() << "the dialog never got ready";
      used = true;
      dialog->close();
      return;
    }
    if (dialog->windowHandle() == nullptr || !dialog->windowHandle()->isExposed() || !ready(*dialog)) return;
    used = true;
    poll.stop();
    use(*dialog);
  });
  poll.start();
  window.menus().click(array, index);
  EXPECT_TRUE(used) << "the menu showed no dialog";
}

}  // namespace korvian::testing
