/*
 * Joins the main window's values to the services that use them: saved traffic messages, the
 * position link, menus, sound volume and speedometer geometry. Settings are read from the window
 * at each call, so a change counts from the next call on. The welcome pages, the menu start and
 * the volume fall back to standIn while their pointer is null.
 */
#include "main/app/program_parts.h"

#include "common/vb_val.h"
#include "main/app/demoscreen_opener.h"
#include "main/app/stand_in.h"
#include "main/gps/clock_shift.h"
#include "main/shell/gps_window.h"
#include "main/shell/main_window_menus.h"
#include "main/shell/internet_connection.h"
#include "main/shell/program_template_environment.h"
#include "main/shell/sound_volume.h"
#include "main/traffic/tmc_temp_datei.h"
#include "platform/position_link.h"
#include "platform/single_instance.h"

namespace korvian {
namespace {

constexpr int kHinweisRadiusSetting = 244;

}  // namespace

// Without an instance object the answer is false.
bool ProgramParts::otherInstanceRunning() const {
  return instance_ != nullptr && instance_->otherInstanceRunning();
}

int ProgramParts::loadTrafficMessages() {
  const ProgramValues& values = window_.values();
  return TMCTempLaden(meldungen_, values.ProgrammPfad,
                      ProgramTemplateEnvironment(values, fix()).now());
}

void ProgramParts::saveTrafficMessages() {
  const ProgramValues& values = window_.values();
  // The list may be shorter than the index: with 244 entries or fewer the radius is 0, from 245 on
  // entry 244 is parsed by Val.
  const QStringList& stored = values.settings.EinstWerte[1];
  const double radius =
      stored.size() > kHinweisRadiusSetting ? Val(stored[kHinweisRadiusSetting]) : 0;
  TMCTempSpeichern(meldungen_, values.ProgrammPfad, ProgramTemplateEnvironment(values, fix()).now(),
                   radius);
}

void ProgramParts::writePositionLink() {
  const ProgramValues& values = window_.values();
  // Both the address and the file are needed; with either one empty nothing is done.
  if (values.positionsLink.url.isEmpty() || values.positionsLink.datei.isEmpty()) return;
  const ProgramTemplateEnvironment environment(values, fix());
  // The callback fills the template from the same environment that gives the time, so both rest on
  // one fix.
  SystemAPI::PositionsURL(values.positionsLink, fix().Breite, fix().Laenge, environment.now(),
                          [&](const QString& vorlage, const QString& breite, const QString& laenge,
                              const QString& zeit) {
                            return SystemAPI::TextVorlage(environment, vorlage, breite, laenge,
                                                          zeit);
                          });
}

void ProgramParts::MPOI_Click(int index) { window_.menus().click(MenuArray::MPOI, index); }

// The start-up goes on while the welcome pages show over the main window, so a termination
// signal or a second start is served meanwhile.
void ProgramParts::showWelcomePages() {
  if (demoscreens_ == nullptr) return standIn("showWelcomePages");
  demoscreens_->show(QString());
}

void ProgramParts::StarteMenu() {
  if (menus_ == nullptr) return standIn("StarteMenu");
  menus_->StarteMenu();
}
bool ProgramParts::InternetVerbunden() { return SystemAPI::InternetVerbunden(); }

void ProgramParts::SoundVol(int percent) {
  if (volume_ == nullptr) return standIn("SoundVol");
  volume_->SoundVol(0, percent);
}

// A 0 in the first place takes the factor of a fresh TachoSkala, not the one set before: {0, 5, 6,
// 7} gives the default factor with 5, 6 and 7.
void ProgramParts::setSpeedometerGeometry(const std::array<double, 4>& values) {
  // A divisor of 0 (the setting is not a number yet) keeps the default.
  design_.geometry = {values[0] != 0 ? values[0] : TachoSkala{}.VFak, values[1], values[2], values[3]};
}

std::array<double, 4> ProgramParts::speedometerGeometry() const {
  const TachoSkala& geometry = design_.geometry;
  return {geometry.VFak, geometry.VAnf, geometry.LLen, geometry.LAbs};
}

void ProgramParts::connectDesignDrawing() {
  WindowDrawing* drawing = &design_.drawing();  // lives as long as the window
  // The drawing is also the connection's context object, so Qt drops the connection when it is
  // destroyed and the captured pointer is not used afterwards.
  QObject::connect(&window_.timer(MainTimer::SplitterTimer), &QTimer::timeout, drawing,
                   [drawing] { drawing->GDIZeichnen(); });
}

}  // namespace korvian
