#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>

namespace korvian {

class DemoscreenHost;
class GPSWindow;
enum class MenuArray;

// A start-menu command: the item of a main-window menu.
struct MenuCommand {
  MenuArray array;
  int index;
  bool operator==(const MenuCommand&) const = default;
};
// The menu item a start-menu value from 21 on presses; none for other values.
std::optional<MenuCommand> menuCommandOf(int value);

// Pages drawn from page files (`Demoscreen`): the welcome pages ("Intro"), the set-up wizard
// ("Wizard", `DialogParameter` 1) and the start menu ("Menu", `DialogParameter` 2). A folder
// `Data/<mode>` of the program holds the page file `<mode>.ini`, `background.jpg` and the
// pictures the file names.
class Demoscreen : public QWidget {
 public:
  enum class Mode { Intro, Wizard, Menu };
  // A transparent control over the page: a hit area or the place of a drawn button.
  struct HitArea {
    QRect rect;
    bool visible = false;
    bool border = false;
    QString tag;  // "Next" or "End" on the wizard's forward button
  };
  static constexpr int kHitAreas = 13;
  static constexpr int kLastPage = 7;
  // The controls 8..12: "Start" or "Zurück", "Weiter" or "Fertig", "Schließen", and the
  // wizard's hit areas of its pictures 1 ("on") and 2 ("off").
  static constexpr int kStartButton = 8;
  static constexpr int kNextButton = 9;
  static constexpr int kCloseButton = 10;
  static constexpr int kOnPicture = 11;
  static constexpr int kOffPicture = 12;

  // Reads the mode from `DialogParameter`, checks the page file and background, places the
  // window and draws the first page.
  Demoscreen(GPSWindow& window, DemoscreenHost& host);

  // The page file or the background was missing: the window must not appear.
  bool failed() const { return failed_; }
  Mode mode() const { return mode_; }
  const QString& modeWord() const { return modeWord_; }
  int page() const { return page_; }
  const HitArea& DImage(int index) const { return areas_.at(static_cast<size_t>(index)); }
  // What the window shows, without the hit areas' borders, at the pages' own size.
  const QImage& canvas() const { return canvas_; }
  // The shown size over the pages' own: below 1 on a screen smaller than the pages.
  double shownScale() const { return scale_; }
  QTimer& Timer_Weiter() { return timerWeiter_; }
  // The scale of the background picture on the last page drawn (fx, fy) and of menu pictures (f).
  double fx() const { return fx_; }
  double fy() const { return fy_; }
  double f() const { return f_; }

  // A colour of the page file: "&H00FFFF&" (hex with the Long suffix) is 32-bit, other texts
  // read as Val does.
  static qint32 colour(const QString& text);

  // Draws page `Index` of the current mode.
  void ShowButton(int Index);
  // A text button on the place of the control `DLabel`.
  void DrawButton(int DLabel, const QString& DText, const QString& FName, int FSize, bool Underline);
  // A press on control `Index` by the user.
  void DImage_Click(int Index);
  void Timer_Weiter_Timer();

 protected:
  // After a switch of the interface's language the page is drawn again: the start menu's captions
  // that name language texts take the new language.
  void customEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString pageFile() const;
  QString read(int section, const QString& key, const QString& fallback) const;
  QString general(const QString& key, const QString& fallback) const;
  // A number of the page file kept within low..high; a text beyond a Double reads as low.
  static double limited(const QString& text, double low, double high);
  QString folderFile(const QString& name) const;
  void place();
  void press(int Index);
  void pressWizardPicture(int value, bool on);
  void runMenuCommand(int value);
  // The control under a point of the window (shown, possibly scaled).
  int hitAt(QPoint shown) const;
  void clearBorders();
  bool switchOn(int value) const;
  bool pageExists(int page) const;

  void drawPictures(QPainter& painter, double clientWidth, double clientHeight, QSizeF background);
  void drawPageText(QPainter& painter);
  void drawWizardButtons();
  void drawIntroButtons();
  void drawCaption(QImage& picture, int n) const;

  GPSWindow& window_;
  DemoscreenHost& host_;
  Mode mode_ = Mode::Intro;
  QString modeWord_;
  bool failed_ = false;
  int page_ = 0;
  int boundValue_ = 0;
  QImage canvas_;
  QSize pageSize_;
  double scale_ = 1;
  std::array<HitArea, kHitAreas> areas_{};
  QTimer timerWeiter_;
  QPoint dragStart_;
  bool dragging_ = false;
  int pressedArea_ = -1;
  double fx_ = 1;
  double fy_ = 1;
  double f_ = 1;
};

}  // namespace korvian
