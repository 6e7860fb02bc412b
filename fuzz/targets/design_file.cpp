// Design files, which users exchange and edit: a design is applied to the instrument window and
// its settings, then saved back.
#include "common/files/ini_file.h"
#include "fuzz/support/fuzz_input.h"
#include "fuzz/support/widget_application.h"
#include "main/designs/instrument/instrument_design.h"
#include "main/designs/testing/fake_design_host.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"


namespace {
struct Instrument {
  Instrument() {
    values().setProgrammPfad(korvian::fuzz::scratchFolder().path());
    korvian::takeDialogDefaults(values().settings);
  }
  korvian::ProgramValues& values() { return window.values(); }
  korvian::Registry::ScopedStoreFolder store{korvian::fuzz::scratchFolder().path()};
  korvian::testing::RecordingPrompts prompts;
  korvian::testing::FakeDesignHost host;
  korvian::GPSWindow window{&prompts};
  korvian::InstrumentDesign design{window, host};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    fuzz::widgetApplication();
    static Instrument instrument;
    const QString file = fuzz::scratchFile(QStringLiteral("Fuzz.kvd"), input.rest());
    instrument.design.files().DesignLaden(file);
    instrument.design.layout().OrdneControls();
    instrument.design.files().DesignSpeichern(fuzz::scratchFolder().filePath(QStringLiteral("Saved.kvd")), false);
    // Deleting the file also drops its parse from the INI cache, so the next input starts afresh.
    SystemAPI::INILoeschen(file, QString(), QString(), true);
  });
}
