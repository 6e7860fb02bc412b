#pragma once

#include "main/shell/player/player_control.h"

#include <QObject>
#include <QString>

class QEvent;

namespace korvian {

class DebugLog;
class GPSWindow;
class TemplateEnvironment;

// What the keys reach besides the main window's menus: the touch bar, the navigation window's
// transparency, the speech queue, live tracking, the traffic records, command texts, the media
// players and the playback speed of the GPS loop. The program fills it; tests record the calls.
class KeyTargets {
 public:
  virtual ~KeyTargets() = default;
  virtual bool touchBarShown() const = 0;
  virtual void TouchscreenZeigen(bool show) = 0;
  // The running navigation program's window gets the alpha 150.
  virtual void navigationWindowAlpha() = 0;
  // Queues the last announcement again (while the program speaks at all).
  virtual void repeatLastAnnouncement() = 0;
  virtual void GPS_Tracking(bool upload, bool final) = 0;
  // The emulated receiver records are sent again and a linked navigation program announced.
  virtual void announceNavigationAgain() = 0;
  // Starts a user's command text through the media players' command start (never a shell).
  virtual void startCommand(const QString& command) = 0;
  virtual void playerKey(PlayerTaste taste) = 0;
  // The log playback speed step 0..20 of the GPS loop.
  virtual int WiedergabeFaktor() const = 0;
  virtual void setWiedergabeFaktor(int step) = 0;
};

// The keyboard shortcuts of the main program (`GPSWindow.Form_KeyDown`): a table of rules tested
// in order on every key-down, several of which may fire for one key. Key codes are virtual key
// codes; shift is 0 none, 1 Shift, 2 Ctrl (other combinations match no rule that asks for one).
class KeyRules {
 public:
  KeyRules(GPSWindow& window, KeyTargets& targets, const TemplateEnvironment& templates, DebugLog& log);

  void Form_KeyDown(int keyCode, int shift);
  void Form_KeyUp() { ShiftFrei = true; }

  // False right after a key-down with exactly Shift, until the next key-up; the window's value,
  // which its resize reads.
  bool& ShiftFrei;

  static constexpr int kMaxFaktor = 20;

 private:
  struct Rule;
  static const Rule kRules[];

  void debugUmschalten();
  void programmStarten(int n);
  void wertSprechen(int n);
  void escape();
  void wiedergabeFaktor(int schritt);

  GPSWindow& window_;
  KeyTargets& targets_;
  const TemplateEnvironment& templates_;
  DebugLog& log_;
};

// Hands every key press of the main window and its controls to the rules before the controls
// see it (a key with a virtual key code stays with the rules), and every key release to the
// key-up.
class MainWindowKeys : public QObject {
 public:
  MainWindowKeys(GPSWindow& window, KeyRules& rules);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  GPSWindow& window_;
  KeyRules& rules_;
};

}  // namespace korvian
