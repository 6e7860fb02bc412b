#pragma once

#include "common/run/step_runner.h"
#include "main/shell/start_end/command_line.h"
#include "platform/sound/speech_voice.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

namespace korvian {

class GPSWindow;
class NoticeChannel;
class SingleInstance;
class StartParts;
class TrackPoint;

// The main window hook: power events (suspend and resume) while it is installed.
class MainWindowHook {
 public:
  virtual ~MainWindowHook() = default;
  virtual void HookMain() = 0;
  virtual void UnhookMain() = 0;
};

// A new speech voice, or none with the reason.
struct VoiceCreation {
  std::unique_ptr<SpeechVoice> voice;
  bool notInstalled = false;  // the speech engine's data is missing
  QString error;
  int errorNumber = 0;
};

// The program's own services the start-up uses.
struct StartServices {
  SingleInstance* instance = nullptr;  // nullptr: the program runs alone
  NoticeChannel* notices = nullptr;    // `GPSWindow.Hinweis` and the voice
  MainWindowHook* hook = nullptr;
  std::function<VoiceCreation()> createVoice;
  QString templateFolder;  // the shipped data that seeds the program folder
  QString userName;        // the name the greeting uses
};

// The program's life: the start-up (the main window's Load), the orderly end, the close and
// unload handling. Owns the track store object.
class ProgramLifecycle {
 public:
  enum class Outcome { Running, Ended };

  ProgramLifecycle(GPSWindow& window, StartParts& parts, StartServices services);
  ~ProgramLifecycle();
  ProgramLifecycle(const ProgramLifecycle&) = delete;
  ProgramLifecycle& operator=(const ProgramLifecycle&) = delete;

  // The start-up; Ended when the program is to end (another instance runs, the language file
  // is missing, a service switch did its job).
  Outcome Load(const CommandLine& commandLine);

  // Creates the track store object (DLLNr 0 or 1); always 0.
  int InitDLLs(int DLLNr);

  // The orderly end (`Menu_Click(16)`). With `confirmed` the confirmation counts as Yes (a
  // signal cannot be answered). Ended once everything is saved; Running after a "No".
  Outcome Beenden(bool confirmed = false);

  // A close request: mode 0 the user, 1 the program itself, above 1 the session ends. True
  // when the window may close now (mode 1, or the orderly end ran).
  bool QueryUnload(int UnloadMode);

  // The window goes away: the hook is removed.
  void Unload();

  bool ended() const { return ended_; }
  TrackPoint* trackStore() const { return track_.get(); }

 private:
  bool claimInstance(const CommandLine& commandLine);
  void findProgramFolder();
  void measureWindow();
  // The frame's metrics as the window manager has framed the window, once it has; the saved
  // metrics let the next start take the frame off the saved outer size.
  void measureFrameWhenKnown();
  void centreWindow(int lowerBy);
  bool languageFilePresent();
  void setLabelCaptions();
  void loadAutomaticDesign();
  void showWindow();
  void applyStartView(const CommandLine& commandLine);
  void createVoice();
  // A notice naming the settings files found damaged since the last one (at the end of the
  // start-up, then every second for files read later, such as a design).
  void showDamagedFiles();
  void firstStart();
  void greet();
  void runFinalSteps(const CommandLine& commandLine);
  QString spokenTemplate(const QString& text, const QString& s3 = {}, const QString& s4 = {},
                         const QString& s5 = {}) const;

  GPSWindow& window_;
  StartParts& parts_;
  StartServices services_;
  StepRunner runner_;
  std::unique_ptr<TrackPoint> track_;
  QTimer damagedFilesTimer_;
  int rememberedInnerWidth_ = 0;
  bool ended_ = false;
};

}  // namespace korvian
