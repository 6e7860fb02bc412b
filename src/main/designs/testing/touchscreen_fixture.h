/*
 * Sets up everything the touch form needs, but leaves loading it to the test through loader_.
 * Clicks on the listed menus end in `clicks_` instead of starting program functions, and requests
 * to the system end in the host. A test normally writes a layout or changes settings first, loads
 * the form, and then compares the recorded lists.
 */
#pragma once

#include "common/testing/widget_application.h"
#include "main/designs/testing/fake_touchscreen_host.h"
#include "main/designs/touchscreen/touchscreen.h"
#include "main/designs/touchscreen/touchscreen_loader.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace korvian::testing {

// The touch form over the real main window in a fresh program folder and settings store, an
// 800 x 480 monitor of a recording host and recording dispatchers on every menu.
class TouchscreenFixture : public ::testing::Test {
 protected:
  TouchscreenFixture() {
    ProgramValues& values = window_.values();
    values.setProgrammPfad(program_.path());
    takeDialogDefaults(values.settings);
    values.settings.EinstWerte[1][213] = QStringLiteral("6");
    // The program folder is empty and no language file is read here, so the texts are entered by
    // hand.
    values.texts.ButtonTexte[4] = QStringLiteral("Schließen");
    values.texts.SprachTexte[81][1] = QStringLiteral("Hauptmenü");
    values.texts.SprachTexte[80][1] = QStringLiteral("Nächste Meldung");
    values.texts.SprachTexte[32][0] = QStringLiteral("POI Anzeige");
    values.texts.SprachTexte[42][0] = QStringLiteral("Karte");
    values.texts.SprachTexte[192][0] = QStringLiteral("Schriftart");
    values.texts.SprachTexte[22][0] = QStringLiteral("&Verbinden");
    values.texts.SprachTexte[23][0] = QStringLiteral("&Trennen");
    for (MenuArray array : {MenuArray::Menu, MenuArray::MGPS, MenuArray::MPOI, MenuArray::MKarte, MenuArray::MLog,
                            MenuArray::MOber, MenuArray::MEinst, MenuArray::MExtra, MenuArray::Minfo,
                            MenuArray::MTMaus}) {
      // `array` is captured by value because the handler outlives the loop. The click is recorded
      // before onClick_ runs, so a hook already finds it in the list.
      window_.menus().setClickHandler(array, [this, array](int index) {
        clicks_.append(QStringLiteral("%1 %2").arg(static_cast<int>(array)).arg(index));
        if (onClick_) onClick_(array, index);
      });
    }
    // A main window of 640 x 400 pixels at 20, 20 on the monitor.
    window_.MoveWindow(300, 300, 9600, 6000);
  }

  ~TouchscreenFixture() override {
    loader_.unload();
    // Objects handed to deleteLater normally wait for an event loop, which is not running here.
    // Sending the pending deletions now destroys them while window_ and host_ still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Builds the same text as the recording handler, for comparison with `clicks_`.
  QString click(MenuArray array, int index) const {
    return QStringLiteral("%1 %2").arg(static_cast<int>(array)).arg(index);
  }
  void writeLayout(const QString& text) {
    QFile file(touchLayoutFile(program_.path()));
    // A failure leaves only this helper, not the calling test, which goes on after the call.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QTextStream(&file) << text;
  }
  QStringList& values() { return window_.values().settings.EinstWerte[1]; }
  void setCheck(int number, bool on) { window_.values().settings.EinstCheck[number] = on; }
  // Dereferences the loader's pointer, so the form has to be loaded first.
  Touchscreen& form() { return *loader_.form(); }
  TouchZustand& zustand() { return loader_.zustand(); }
  // The visible menu buttons by index.
  QList<int> shownButtons() {
    QList<int> shown;
    for (int index : form().Lab().indexes()) {
      // Visibility is read from the tag: "X" marks a button that is not shown.
      if (form().Lab().at(index)->Tag() != QLatin1String("X")) shown.append(index);
    }
    return shown;
  }

  QApplication& application_ = widgetApplication();
  QTemporaryDir storeFolder_;
  Registry::ScopedStoreFolder scopedStore_{storeFolder_.path()};
  QTemporaryDir program_;
  RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
  FakeTouchscreenHost host_;
  // Declared after the window and the host it refers to, so it is also destroyed before them.
  TouchscreenLoader loader_{window_, host_};
  QStringList clicks_;
  std::function<void(MenuArray, int)> onClick_;
};

}  // namespace korvian::testing
