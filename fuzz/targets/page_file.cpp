// Page files of the welcome pages, the wizard and the start menu, which designs and settings
// packages bring: each input is drawn as the page file of all three modes, and every control
// of every page is pressed.
#include "common/files/ini_file.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/widget_application.h"
#include "main/designs/start_pages/demoscreen.h"
#include "main/designs/start_pages/demoscreen_host.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"

#include <QDir>
#include <QImage>

namespace {
class QuietHost : public korvian::DemoscreenHost {
 public:
  QRect screenArea() override { return {0, 0, 800, 480}; }
  void Form_KeyDown(int, int) override {}
  double kilometresToday() const override { return 0; }
  void showTouchHint() override {}
  const korvian::TemplateEnvironment& templates() const override { return templates_; }
  korvian::testing::FesteVorlagen templates_;
};

struct Program {
  Program() {
    const QDir folder(korvian::fuzz::scratchFolder().path());
    window.values().setProgrammPfad(folder.path());
    korvian::takeDialogDefaults(window.values().settings);
    window.setGeometry(0, 0, 320, 200);
    for (const char* mode : {"Intro", "Wizard", "Menu"}) {
      folder.mkpath(QStringLiteral("Data/") + QLatin1String(mode));
      QImage picture(8, 6, QImage::Format_RGB32);
      picture.fill(Qt::darkBlue);
      picture.save(folder.filePath(QStringLiteral("Data/%1/background.jpg").arg(QLatin1String(mode))));
      picture.save(folder.filePath(QStringLiteral("Data/%1/a.jpg").arg(QLatin1String(mode))));
    }
  }
  korvian::Registry::ScopedStoreFolder store{korvian::fuzz::scratchFolder().path()};
  korvian::testing::RecordingPrompts prompts;
  korvian::GPSWindow window{&prompts};
  QuietHost host;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    fuzz::widgetApplication();
    static Program program;
    const QByteArray bytes = input.rest();
    for (const auto& [parameter, file] : {std::pair{0, "Data/Intro/Intro.ini"}, std::pair{1, "Data/Wizard/Wizard.ini"},
                                          std::pair{2, "Data/Menu/Menu.ini"}}) {
      const QString path = fuzz::scratchFile(QLatin1String(file), bytes);
      program.window.values().DialogParameter = parameter;
      Demoscreen screen(program.window, program.host);
      // Pages and presses; menu commands press the main window's menus, which only tick here.
      for (int index = 0; index < Demoscreen::kHitAreas && !screen.failed(); ++index) screen.DImage_Click(index);
      SystemAPI::INILoeschen(path, QString(), QString(), true);
    }
  });
}
