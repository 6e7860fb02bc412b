#pragma once

#include "main/designs/touchscreen/touch_layout.h"
#include "main/designs/touchscreen/touch_menu_pages.h"
#include "main/designs/touchscreen/touch_state.h"
#include "main/shell/main_window/control_array.h"
#include "main/shell/main_window/window_control.h"

#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

namespace korvian {

class GPSWindow;
class TouchscreenHost;

// The touch form `Touchscreen`: open, the full-screen touch menu that mirrors the main window's
// menus as large buttons; collapsed, a slim control bar (drag handle, open button, player
// buttons and title, user buttons) or only the program symbol. A frameless, stay-on-top tool
// window; places are twips as in the main window. The form is made by its loader and unloads
// itself through `unload` (closing, a tap on the symbol without the touch menu).
class Touchscreen : public QWidget {
 public:
  using Unload = std::function<void()>;
  // The start page.
  static constexpr int kStartPage = kTouchStartPage;

  Touchscreen(GPSWindow& window, TouchscreenHost& host, TouchZustand& zustand, Unload unload);
  ~Touchscreen() override;

  // Form_Load: reads the layout, opens the menu (collapsed at once in start modes 2 and 3) and
  // shows the form.
  void Form_Load();
  // Form_Unload: stops the upkeep and resets the start mode.
  void Form_Unload();

  // Touchmenu.ini into the form (the layout sections while `INIActive` is "1").
  void Einst_Laden();
  // Places the open menu: the monitor, the main window's inside or 80 % of the monitor.
  void SetzeForm();
  // Row spacing, the bar's title labels and the separator line.
  void Buttonsetzen();
  // Collapses to the bar or the program symbol.
  void T_Minim_Click();
  // Opens the menu from the bar.
  void T_Maxm_Click();
  // Rebuilds and draws the menu for `TouchMenuLinks` and `TouchMenuRechts`.
  void Menu_Anzeigen();
  // A press on menu button `Index`.
  void Lab_Click(int Index);
  void HauptMenu_Click();
  // Fades the form out and unloads it.
  void Beenden_Click();
  // The player buttons, the user buttons (1..3) and a double click on stop.
  void T_PlayControl_Click() { playerKey(kPlayKey); }
  void T_PauseControl_Click() { playerKey(kPauseKey); }
  void T_StopControl_Click() { playerKey(kStopKey); }
  void T_FWDControl_Click() { playerKey(kNextKey); }
  void T_Extra_Click(int n);
  void T_StopControl_DblClick();
  // The one-second upkeep.
  void Autoexit_Timer();

  // Controls.
  WindowControl& T_Move() const { return *move_; }
  WindowControl& T_Maxm() const { return *maxm_; }
  WindowControl& T_Minim() const { return *minim_; }
  WindowControl& T_StopControl() const { return *stop_; }
  WindowControl& T_PauseControl() const { return *pause_; }
  WindowControl& T_PlayControl() const { return *play_; }
  WindowControl& T_FWDControl() const { return *next_; }
  WindowControl& T_SongText() const { return *songText_; }
  WindowControl& T_SongLabel(int n) const { return *songLabels_.at(static_cast<size_t>(n - 1)); }
  WindowControl& T_Extra(int n) const { return *extras_.at(static_cast<size_t>(n - 1)); }
  WindowControl& T_ProgSymbol() const { return *symbol_; }
  WindowControl& HauptMenu() const { return *hauptMenu_; }
  WindowControl& Beenden() const { return *beenden_; }
  const ControlArray<WindowControl>& Lab() const { return lab_; }
  QTimer& Autoexit() { return autoexit_; }

  // Values kept by the form.
  int transparency() const { return general_.transparency; }
  double buttonFontSize() const { return buttonFontSize_; }
  int rows() const { return general_.rows; }
  bool iniLayout() const { return general_.layout; }
  qint32 highlightColour() const { return highlight_; }
  int barHeight() const { return barHeight_; }
  int rowSpacing() const { return rowSpacing_; }
  int countdown() const { return countdown_; }
  // The form's look (Windows colours) and font.
  qint32 BackColor() const { return backColor_; }
  qint32 ForeColor() const { return foreColor_; }
  QString FontName() const { return fontName_; }
  bool FontBold() const { return fontBold_; }
  // What the form shows besides its controls: the menu's drawing and the separator line.
  const QImage& canvas() const { return canvas_; }

  // Twips.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void Move(int left, int top, int width, int height);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  // After a switch of the interface's language the open menu is built again in the new language.
  void customEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  static constexpr int kPlayKey = 88;   // "X"
  static constexpr int kPauseKey = 67;  // "C"
  static constexpr int kStopKey = 86;   // "V"
  static constexpr int kNextKey = 66;   // "B"

  WindowControl* addControl(const char* name, WindowControl::Kind kind, int left, int top, int width,
                            int height, const QString& picture = {});
  WindowControl& label(int index);
  int labIndexOf(const WindowControl* control) const;
  void applyLayout(WindowControl& control);
  void applyFormLayout();
  void setFormFont(const QString& name, bool bold);

  // The form's look around the bar and the menu.
  void setBackColor(qint32 colour);
  void clearCanvas();
  void drawSeparator();
  void alpha(qint32 colourKey, int value, int flags);
  void makeTopmost();
  void showForm();
  bool mainMenuHidden() const;
  bool fullScreen() const;
  bool check(int number) const;
  QString value(int number) const;
  int countdownStart() const;

  // Drags of the bar, the title and the program symbol.
  void dragStart(WindowControl& control, QPoint position);
  void dragMove(WindowControl& control, QPoint position);
  void dragEnd(WindowControl& control);
  void symbolTapped();
  // The program symbol shows the tray icon's picture.
  void showTrayPicture();
  void playerKey(int keyCode);
  void moveMainWindowWithForm();

  // The menu's parts.
  void placeEndButtons();
  void layOutPages(bool mainHidden);
  void drawMenu();
  void countdownDisplay();
  void pressFeedback(WindowControl& control, bool pressed);
  void dispatch(int page, int Index, bool mainHidden);
  // Button 209: the font dialog on the form, kept in the registry without the layout file.
  void chooseFont();

  GPSWindow& window_;
  TouchscreenHost& host_;
  TouchZustand& zustand_;
  Unload unload_;
  TouchGeneral general_;
  double buttonFontSize_ = 20;
  qint32 highlight_ = 65535;
  int barHeight_ = 800;
  int rowSpacing_ = 0;
  int countdown_ = 0;
  bool firstActivation_ = true;
  QPoint dragFrom_;
  bool symbolMoved_ = false;
  bool dragging_ = false;
  bool unloaded_ = false;

  qint32 backColor_ = 0;
  qint32 foreColor_ = 0xFFFFFF;
  QString fontName_ = QStringLiteral("Arial");
  bool fontBold_ = true;
  bool fontItalic_ = false;
  QImage canvas_;
  QPixmap picture_;

  WindowControl* move_ = nullptr;
  WindowControl* maxm_ = nullptr;
  WindowControl* minim_ = nullptr;
  WindowControl* stop_ = nullptr;
  WindowControl* pause_ = nullptr;
  WindowControl* play_ = nullptr;
  WindowControl* next_ = nullptr;
  WindowControl* songText_ = nullptr;
  std::array<WindowControl*, 4> songLabels_{};
  std::array<WindowControl*, 3> extras_{};
  WindowControl* symbol_ = nullptr;
  WindowControl* hauptMenu_ = nullptr;
  WindowControl* beenden_ = nullptr;
  ControlArray<WindowControl> lab_;
  QList<WindowControl*> controls_;
  QTimer autoexit_;
};

}  // namespace korvian
