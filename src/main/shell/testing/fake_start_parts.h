/*
 * Stands in for the rest of the program in tests of code that works through StartParts. Calls that
 * matter to a test pass through record(), which appends one line to a shared list, so a test can
 * check which calls came, in what order and with what argument. Queries answer from public members
 * that a test sets beforehand, while some answers are fixed and some calls do nothing and leave no
 * trace. An upload also keeps the file's name and content, and the GPS fix is one object shared by
 * the test and the code under test.
 */
#pragma once

#include "main/shell/start_end/start_parts.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace korvian::testing {

// The other parts of the program as the start-up, the orderly end and the switches see them:
// every call is recorded by name (with its argument where it has one); answers are settable.
class FakeStartParts final : public StartParts {
 public:
  // Hands out the same object as currentFix(), so what the code under test writes here shows up in
  // later reads and in the test's own look at fixValue.
  GpsFix& fix() override { return fixValue; }
  const GpsFix& currentFix() const override { return fixValue; }
  bool otherInstanceRunning() const override { return otherInstance; }
  void switchTransparency() override {}
  void arrangeControls() override {}
  void drawGdiParts() override {}
  bool nightDesignLoaded() const override { return false; }
  void unloadDimmingWindow() override {}
  void restartGpsLoop() override {}
  void stopInternetTrafficReplay() override {}
  void unloadTouchBar() override {}
  void setSpeedometerGeometry(const std::array<double, 4>&) override {}
  void gdiInit() override {}
  void leaveTray() override {}
  void normaliseTrafficWindow() override {}
  void loadNormalDesignBack() override {}
  void endEmbeddedView() override {}
  void releaseLocationService() override {}
  std::array<double, 4> speedometerGeometry() const override { return {}; }
  void saveTrafficMessages() override { record("saveTrafficMessages"); }
  bool roadRunnerWindowExists() override { return roadRunner; }
  void DesignLaden(const QString& file) override { record("DesignLaden", file); }
  void OrdneControls() override { record("OrdneControls"); }
  void MOber_Click(int index) override { record("MOber_Click", index); }
  void EmbView(bool on) override { record("EmbView", on); }
  void housekeepingTick() override { record("housekeepingTick"); }
  void TouchscreenZeigen() override { record("TouchscreenZeigen"); }
  void MPOI_Click(int index) override { record("MPOI_Click", index); }
  bool GDIBereit() const override { return gdiReady; }
  void showWelcomePages() override { record("showWelcomePages"); }
  bool InternetVerbunden() override { return online; }
  void fetchUpdateFile(const QString&) override { record("fetchUpdateFile"); }
  // The comma operator records the call first and then yields the answer, here a fixed 0 messages.
  int loadTrafficMessages() override { return record("loadTrafficMessages"), 0; }
  void showSpeedCameraHint() override { record("showSpeedCameraHint"); }
  void StarteMenu() override { record("StarteMenu"); }
  void MGPS_Click(int index) override { record("MGPS_Click", index); }
  void writePositionLink() override { record("writePositionLink"); }
  // Both flags go into one argument as digits: upload on and final off is recorded as
  // "GPS_Tracking(1,0)".
  void GPS_Tracking(bool upload, bool final) override {
    record("GPS_Tracking", QStringLiteral("%1,%2").arg(upload).arg(final));
  }
  bool logRecording() const override { return recording; }
  void MLOG_Click(int index) override { record("MLOG_Click", index); }
  void quitMediaPlayers() override { record("quitMediaPlayers"); }
  void playerTick() override { record("playerTick"); }
  void SoundVol(int percent) override { record("SoundVol", percent); }
  void unloadOtherWindows() override { record("unloadOtherWindows"); }
  void resetTouchInterface() override { record("resetTouchInterface"); }
  void gpsEmpfangUnterbrochen() override { record("gpsEmpfangUnterbrochen"); }
  bool mapWindowLoaded() const override { return mapLoaded; }
  void mapWindowAwake(bool awake) override { record("mapWindowAwake", awake); }
  bool InternetUpdate(int mode) override { return record("InternetUpdate", mode), reachable; }
  // Records the folder but not the file's path. The content is read during the call, so a test can
  // still check it if the caller deletes or rewrites the file afterwards. If the file can't be
  // opened, uploadedBytes keeps what it held before, and the answer is still uploadSucceeds.
  bool DateiHochladen(const QString& file, const QString& folder) override {
    record("DateiHochladen", folder);
    uploadedName = QFileInfo(file).fileName();
    QFile opened(file);
    if (opened.open(QIODevice::ReadOnly)) uploadedBytes = opened.readAll();
    return uploadSucceeds;
  }
  // Takes Tageskm at the moment of the call, which shows whether it ran before or after a change
  // of that value: device 1 with a Tageskm of 12 gives "Balance(1 km 12)".
  void Balance(int device) override {
    record("Balance", QStringLiteral("%1 km %2").arg(device).arg(fixValue.Tageskm));
  }
  bool ComPortAuto() override { return record("ComPortAuto"), portFound; }
  void reprogramReceiver(bool sirf) override { record("reprogramReceiver", sirf); }
  void unloadTrafficWindow() override { record("unloadTrafficWindow"); }
  void loadTrafficWindow() override {}

  void record(const QString& name) { calls.append(name); }
  // The argument is written as QVariant turns it into text: index 3 gives "MOber_Click(3)", and a
  // bool gives "true" or "false", as in "EmbView(true)".
  void record(const QString& name, const QVariant& argument) {
    calls.append(name + u'(' + argument.toString() + u')');
  }

  // Grows in call order and is not emptied here; a test that looks at a later phase has to clear
  // it itself.
  QStringList calls;
  GpsFix fixValue;
  bool otherInstance = false;
  bool roadRunner = false;
  bool gdiReady = false;
  bool online = false;
  bool recording = false;
  bool mapLoaded = false;
  bool reachable = false;
  bool portFound = false;
  // Unlike the other answers, this one starts as true, so a test of a failing upload must switch
  // it off.
  bool uploadSucceeds = true;
  // What the upload was given: the file's name and its content at the time.
  QString uploadedName;
  QByteArray uploadedBytes;
};

}  // namespace korvian::testing

