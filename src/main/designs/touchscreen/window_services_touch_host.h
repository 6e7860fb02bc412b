#pragma once

#include "main/designs/touchscreen/touchscreen_host.h"

#include <functional>

namespace korvian {

class Abdunklung;
class GPSWindow;
class WindowServices;
class WindowSystem;

// The touch form's neighbours in the program: the window services over the display, the dimming
// window and the main window's keys. The start menu, the font dialog and the media players are
// the program's to give.
class WindowServicesTouchHost final : public TouchscreenHost {
 public:
  WindowServicesTouchHost(GPSWindow& window, WindowServices& services, WindowSystem& windows, Abdunklung& dimming);

  // `GPSWindow.StarteMenu` and `GPSWindow.MTMaus_Click(2)`; nothing while not given.
  std::function<void()> startMenu;
  std::function<void()> formatFont;
  // The media players: whether one runs, its song title and the user's pause; none while not
  // given.
  std::function<bool()> playerLaeuft;
  std::function<QString()> playerTitel;
  std::function<bool()> playerPause;
  // A window command to the Windows program's window of this title (through the message relay);
  // nothing while not given.
  std::function<void(const QString& titel, qint32 wert)> fensterBefehl;

  QRect screenArea() override;
  bool compositing() const override;
  void skipTaskbar(QWidget& form) override;
  void FensterAlpha(QWidget& form, qint32 colourKey, int alpha, int flags) override;
  void makeTopmost(QWidget& form) override;
  WindowHandle activeWindow() const override;
  bool ownWindow(WindowHandle window) const override;
  WindowHandle VordergrundFenster() const override;
  void setVordergrundFenster(WindowHandle window) override;
  void NaviVordergrund(int steps) override;
  WindowHandle FensterSuchen(const QString& pattern) override;
  void FensterBefehl(WindowHandle window, qint32 wert) override;
  WindowHandle NaviFenster() override;
  void activate(WindowHandle window) override;
  void TastenSenden(const QString& keys) override;
  void ProgrammStarten(const QString& command) override;
  void Form_KeyDown(int keyCode, int shift) override;
  void StarteMenu() override;
  void fontDialog() override;
  bool playerRunning() override { return playerLaeuft && playerLaeuft(); }
  QString PlayerTitel() const override { return playerTitel ? playerTitel() : QString(); }
  bool PlayerPause() const override { return playerPause && playerPause(); }
  QPixmap trayPicture() override;
  bool gpsLoopRuns() const override;
  void hideDimming() override;
  void startDimming() override;
  QString DateiBeschreibung(const QString& file) override;

 private:
  GPSWindow& window_;
  WindowServices& services_;
  WindowSystem& windows_;
  Abdunklung& dimming_;
};

}  // namespace korvian
