/*
 * Simulates the desktop around the touch form with window handles, player state and file
 * descriptions held in public members. A test sets these, drives the form and compares `calls`.
 * The foreground window is live state: the form can change it, and later requests record the
 * handle they would have reached. No real window is searched for, activated or sent keys.
 */
#pragma once

#include "main/designs/touchscreen/touchscreen_host.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace korvian::testing {

// Records what the touch form asks of the window services, the players and the main window.
class FakeTouchscreenHost : public TouchscreenHost {
 public:
  // In twips, like the main window's own measures: 12000 x 7200 at 15 to the pixel.
  QRect screenArea() override { return screen; }
  bool compositing() const override { return compositor; }
  void skipTaskbar(QWidget&) override { calls.append(QStringLiteral("skipTaskbar")); }
  // Transparency is kept out of `calls`: the alpha values form a list, so a fade can be checked
  // step by step, while only the last colour key and flags remain.
  void FensterAlpha(QWidget&, qint32 colourKey, int alpha, int flags) override {
    alphas.append(alpha);
    lastKey = colourKey;
    lastFlags = flags;
  }
  void makeTopmost(QWidget&) override { calls.append(QStringLiteral("topmost")); }
  WindowHandle activeWindow() const override { return front; }
  // Both handles start at 0, so until a test sets `own`, window 0 counts as the program's own.
  bool ownWindow(WindowHandle window) const override { return window == own; }
  WindowHandle VordergrundFenster() const override { return vordergrund; }
  void setVordergrundFenster(WindowHandle window) override { vordergrund = window; }
  void NaviVordergrund(int steps) override {
    // The handle is read at the moment of the call: after setVordergrundFenster(7), two steps give
    // "NaviVordergrund 2 -> 7".
    calls.append(QStringLiteral("NaviVordergrund %1 -> %2").arg(steps).arg(vordergrund));
  }
  WindowHandle FensterSuchen(const QString& pattern) override {
    calls.append(QStringLiteral("FensterSuchen ") + pattern);
    // The pattern is compared as plain text, without wildcards; any other pattern finds nothing
    // and yields 0.
    return pattern == matchingPattern ? matchingWindow : 0;
  }
  WindowHandle NaviFenster() override { return naviWindow; }
  void FensterBefehl(WindowHandle window, qint32 wert) override {
    calls.append(QStringLiteral("FensterBefehl %1 %2").arg(window).arg(wert));
  }
  void activate(WindowHandle window) override { calls.append(QStringLiteral("activate %1").arg(window)); }
  void TastenSenden(const QString& keys) override {
    calls.append(QStringLiteral("TastenSenden %1 -> %2").arg(keys).arg(vordergrund));
  }
  void ProgrammStarten(const QString& command) override { calls.append(QStringLiteral("start ") + command); }
  void Form_KeyDown(int keyCode, int shift) override {
    calls.append(QStringLiteral("Form_KeyDown %1 %2").arg(keyCode).arg(shift));
  }
  void StarteMenu() override { calls.append(QStringLiteral("StarteMenu")); }
  void fontDialog() override {
    calls.append(QStringLiteral("MTMaus_Click 2"));
    // Stands for the user's choice in the dialog, made before the call returns.
    if (fontChange) fontChange();
  }
  bool playerRunning() override { return player; }
  QString PlayerTitel() const override { return title; }
  bool PlayerPause() const override { return paused; }
  QPixmap trayPicture() override { return {}; }
  bool gpsLoopRuns() const override { return loop; }
  void hideDimming() override { calls.append(QStringLiteral("hideDimming")); }
  void startDimming() override { calls.append(QStringLiteral("startDimming")); }
  // A file without an entry gets an empty description.
  QString DateiBeschreibung(const QString& file) override { return descriptions.value(file); }

  // An 800 x 480 monitor.
  QRect screen{0, 0, 12000, 7200};
  bool compositor = true;
  WindowHandle front = 0;
  WindowHandle own = 0;
  WindowHandle vordergrund = 0;
  WindowHandle naviWindow = 0;
  QString matchingPattern;
  WindowHandle matchingWindow = 0;
  bool player = false;
  QString title;
  bool paused = false;
  bool loop = false;
  QMap<QString, QString> descriptions;
  std::function<void()> fontChange;
  QList<int> alphas;
  qint32 lastKey = 0;
  int lastFlags = 0;
  QStringList calls;
};

}  // namespace korvian::testing
