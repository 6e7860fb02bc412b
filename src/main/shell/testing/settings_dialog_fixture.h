/*
 * Prepares what tests of the settings dialog need: a real main window over recorded prompts, fake
 * dialog parts and pickers, and two temporary folders for the program files and the stored
 * settings. The constructor body then points the window's values at the program folder and writes
 * the files there.
 */
#pragma once

#include "common/testing/test_files.h"
#include "common/testing/widget_application.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/fake_settings_dialog_parts.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian::testing {

// A main window with default settings, a temporary store and a program folder holding a small
// language file and the bounds of values 221 (0..100) and 245 (87..108).
class SettingsDialogFixture : public ::testing::Test {
 protected:
  // The window already exists when this body runs, so the files written below can't have been read
  // while it was being built.
  SettingsDialogFixture() {
    ProgramValues& values = window_.values();
    values.setProgrammPfad(program_.path());
    takeDialogDefaults(values.settings);
    values.texts.ButtonTexte[2] = QStringLiteral("Ja");
    values.texts.ButtonTexte[3] = QStringLiteral("Nein");
    // The texts are marked as fixture texts, so a test can tell them from built-in ones. The bytes
    // C2 B5 are the UTF-8 form of the micro sign.
    writeFile(program_.path() + "/Data/Language/Standard.lng",
              "[General]\nLanguage=german\n"
              "[Speak_Messages_1]\nProfil=Eins\n[Speak_Messages_2]\nProfil=Zwei\n"
              "[Options_Values]\n0=Fixture line width\n"
              "[Options_Check]\n201=Fixture touch\n"
              "[Options_Frames]\n9=Fixture GPS\n"
              "[Options_Tabs]\n0=Fixture settings\n7=Fixture map\n"
              "[Help_Values]\n245=Frequency\xC2\xB5of #P\n257=Fixture password help\n"
              "[Help_Check]\n201=Fixture touch help\n");
    // Each bound stands under the number of its value, with minimum and maximum in separate
    // sections.
    writeFile(program_.path() + "/Korvian.ini",
              "[Min_Werte]\n221=0\n245=87\n[Max_Werte]\n221=100\n245=108\n");
  }

  SettingsArrays& settings() { return window_.values().settings; }

  QApplication& application_ = widgetApplication();
  QTemporaryDir program_;
  QTemporaryDir storeFolder_;
  // Declared before window_, so the store is already redirected to the temporary folder while the
  // window is built, and stays so until the window is gone.
  Registry::ScopedStoreFolder store_{storeFolder_.path()};
  RecordingPrompts prompts_;
  GPSWindow window_{&prompts_};
  FakeSettingsDialogParts parts_{window_.values().texts};
  FakeSettingsPickers pickers_;
};

}  // namespace korvian::testing
