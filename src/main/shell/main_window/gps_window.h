#pragma once

#include "main/shell/languages/open_language.h"
#include "main/shell/main_window/control_array.h"
#include "main/shell/main_window/control_values.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/main_window/window_control.h"
#include "main/shell/program_values/program_values.h"

#include <QMainWindow>
#include <QTimer>

#include <map>
#include <memory>

namespace korvian {

class NoticeSink;
class WindowPrompts;

// The timers of the main window; their ticks are connected by the parts that own them.
enum class MainTimer { CommTimer, AblaufTimer, SplitterTimer, WorkTimer, PlayerTimer, Maustimer };

// The instrument window: its labels, instrument boxes and hidden boxes, its menus and timers,
// and the program-wide values. It is also the host of a language load.
class GPSWindow : public QMainWindow, public LanguageHost {
  Q_OBJECT

 public:
  // Message boxes go through `prompts` (a recording fake in tests; nullptr: real boxes).
  explicit GPSWindow(WindowPrompts* prompts = nullptr, QWidget* parent = nullptr);
  ~GPSWindow() override;

  ProgramValues& values() { return values_; }
  const ProgramValues& values() const { return values_; }
  MainMenus& menus() { return *menus_; }
  const MainMenus& menus() const { return *menus_; }
  WindowPrompts& prompts() { return *prompts_; }

  // A control by its name; nullptr for an unknown name.
  WindowControl* control(const QString& name) const;
  // Every label and box in tab order.
  const QList<WindowControl*>& controls() const { return controls_; }
  // The area the controls lie on: the window below its menu bar.
  QWidget& instrumentArea() const { return *area_; }

  QTimer& timer(MainTimer which) { return *timers_.at(which); }

  // Window geometry in twips; the inner size is the area below the menu bar.
  int WinLeft() const;
  int WinTop() const;
  int WinWidth() const;
  int WinHeight() const;
  int ScaleWidth() const;
  int ScaleHeight() const;
  void MoveWindow(int left, int top, int width, int height);

  // The window's own stored values: font, colours, outer position and size (twips).
  ControlValues windowValues() const;
  void applyWindowValues(const ControlValues& values);

  // The picture behind the controls (the window's Picture), shown tiled until a layout or a
  // drawing shows it otherwise.
  void setBackgroundPicture(const QPixmap& picture);
  const QPixmap& Picture() const { return picture_; }
  // Shows an image behind the controls without changing the Picture (a drawn or stretched one).
  void showBackground(const QPixmap& shown);

  // Sets the title unless the program runs embedded.
  void SetzeCaption(const QString& caption);

  // The notices component plugs in here (`Hinweis`); without one notices are dropped.
  void setNoticeSink(NoticeSink* sink) { noticeSink_ = sink; }
  void Hinweis(const QString& text, int category, bool withSound, int seconds);

  // Objects of other windows whose per-control values the start reads and the save writes.
  void registerStoredObject(StoredControlObject* object) { storedObjects_.append(object); }
  const QList<StoredControlObject*>& storedObjects() const { return storedObjects_; }

  // The traffic window's caption reload on a language load, once that window is registered.
  void setTrafficCaptionReload(std::function<void()> reload) { trafficReload_ = std::move(reload); }

  // LanguageHost
  bool askGoOnWithOldLanguageFile(const QString& title, const QString& question) override;
  void showMenuKeyWarning(const QString& warning) override;
  int menuUpperIndex(MenuArray array) const override;
  std::optional<QString> menuCaption(MenuArray array, int index) const override;
  void setMenuCaption(MenuArray array, int index, const QString& caption) override;
  void setMenuVisible(MenuArray array, int index, bool visible) override;
  void setLanguageMenu(const QList<LanguageMenuEntry>& entries) override;
  void reloadTrafficWindowCaptions() override;

 private:
  void createControls();
  void createTimers();

  ProgramValues values_;
  std::unique_ptr<WindowPrompts> ownPrompts_;
  WindowPrompts* prompts_;
  QWidget* area_;
  MainMenus* menus_;
  QList<WindowControl*> controls_;
  std::map<MainTimer, QTimer*> timers_;
  QPixmap picture_;
  QString fontName_ = QStringLiteral("Arial");
  qint32 foreColor_ = 0xFFFFFF;
  NoticeSink* noticeSink_ = nullptr;
  QList<StoredControlObject*> storedObjects_;
  std::function<void()> trafficReload_;
};

}  // namespace korvian
