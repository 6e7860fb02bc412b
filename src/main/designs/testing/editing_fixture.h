#pragma once

#include "main/designs/instrument/design_menu.h"
#include "main/designs/instrument/design_switch.h"
#include "main/designs/instrument/format_menu.h"
#include "main/designs/instrument/layout_editing.h"
#include "main/designs/testing/design_fixture.h"
#include "main/designs/testing/design_load_parts.h"
#include "main/designs/testing/fake_design_editing_host.h"
#include "main/designs/testing/shipped_designs.h"
#include "main/shell/languages/language_file.h"
#include "main/shell/main_window/settings_loading.h"
#include "main/shell/notices/notice_sink.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

namespace korvian::testing {

// Records the notices of the main window.
class RecordingNotices : public NoticeSink {
 public:
  void Hinweis(const QString& text, int category, bool withSound, int seconds) override {
    notices.append(QStringLiteral("%1|%2|%3|%4").arg(text).arg(category).arg(withSound ? 1 : 0).arg(seconds));
  }
  QStringList notices;
};

// A shown instrument window with the shipped designs in its program folder and `Korvian.kvd` in
// use (plain drawing, so the labels are controls), with the mouse editing, the format popup
// and the design menu over a recording host.
class EditingFixture : public DesignFixture {
 protected:
  EditingFixture() {
    const QString data = QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR);
    copyShippedDesigns(data, program_.path());
    ProgramValues& values = window().values();
    loadLanguageTexts(data + QStringLiteral("/Data/Language/Standard.lng"), values.texts);
    values.GrafikModus = 10;
    values.settings.EinstCheck[201] = false;  // mouse operation unless a test says otherwise
    window().setNoticeSink(&notices_);
    editing_.loadSettings = [this](const QString& file) {
      DesignLoadParts parts(design());
      INILaden(window(), parts, file, 3);
    };
    format_.connect();
    menu_.connect();
    host_.screen = QRect(0, 0, 1920 * 15, 1080 * 15);
    window().show();
    QApplication::processEvents();
    loadDesign(QStringLiteral("Korvian"));
    window().MoveWindow(kLeft, kTop, window().WinWidth(), window().WinHeight());
    QApplication::processEvents();
  }

  static constexpr int kLeft = 3000;
  static constexpr int kTop = 1800;

  // The boxes shown, without the applied settings' request to restart in plain drawing (the
  // tests draw plainly on a locked design).
  QStringList boxes() const {
    QStringList shown = prompts_.boxes;
    shown.removeIf([](const QString& box) { return box.startsWith(QStringLiteral("info|Neustart")); });
    return shown;
  }

  QString designFile(const QString& name) const { return path(QStringLiteral("Design/%1.kvd").arg(name)); }

  void loadDesign(const QString& name) {
    design().files().DesignLaden(designFile(name));
    editing_.loadDesignSettings(designFile(name));
    design().layout().OrdneControls();
    QApplication::processEvents();
    editing_.calls.clear();
    host_.calls.clear();
    prompts_.boxes.clear();
  }

  void setCheck(int number, bool on) { window().values().settings.EinstCheck[number] = on; }
  void unlock() {
    if (window().menus().ticked(MenuArray::MOber, DesignMenu::kLocked)) menu_.MOber_Click(DesignMenu::kLocked);
  }

  // A mouse event with explicit buttons held (pixels of the widget).
  static void mouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button, QPoint at,
                    Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Qt::MouseButtons held = button;
    if (type == QEvent::MouseButtonRelease) held = Qt::NoButton;
    QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, keys);
    QApplication::sendEvent(&widget, &event);
  }
  // Press, move to `to`, release.
  static void drag(QWidget& widget, Qt::MouseButton button, QPoint from, QPoint to,
                   Qt::KeyboardModifiers keys = Qt::NoModifier) {
    mouse(widget, QEvent::MouseButtonPress, button, from, keys);
    mouse(widget, QEvent::MouseMove, button, to, keys);
    mouse(widget, QEvent::MouseButtonRelease, button, to, keys);
  }

  RecordingNotices notices_;
  FakeDesignEditingHost editing_;
  QPointer<QWidget> editControl_;
  FormatMenu format_{window(), design(), editing_, editControl_};
  LayoutEditing layoutEditing_{window(), design(), editing_, format_, editControl_};
  DesignSwitch switch_{window(), design(), editing_};
  DesignMenu menu_{window(), design(), editing_, switch_};
};

}  // namespace korvian::testing
