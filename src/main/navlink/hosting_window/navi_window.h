#pragma once

#include "main/navlink/hosting_window/navi_window_close.h"
#include "main/navlink/hosting_window/navi_window_follow.h"
#include "main/navlink/hosting_window/navi_ziel_knoepfe.h"
#include "main/navlink/link/navi_tcp_link.h"
#include "platform/display/window_system.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QPushButton;

namespace korvian {

class NmeaPuffer;
class PlayerNotices;
class WindowPrompts;
struct ProgramValues;

// What the hosting window reaches outside itself: the program's values, the window layer, the
// main window, starting programs, the GPS port and the notices.
struct NaviFensterUmgebung {
  NaviFensterUmgebung(ProgramValues& werte, WindowSystem& fenster, WindowPrompts& fragen, NmeaPuffer& nmea,
                      PlayerNotices& hinweise, std::function<bool(quint16 port)> eigenerLauscher)
      : werte(werte), fenster(fenster), fragen(fragen), nmea(nmea), hinweise(hinweise),
        eigenerLauscher(std::move(eigenerLauscher)) {}

  ProgramValues& werte;
  WindowSystem& fenster;
  WindowPrompts& fragen;
  NmeaPuffer& nmea;
  PlayerNotices& hinweise;
  // Whether the listener on the remote-control port belongs to this user.
  std::function<bool(quint16 port)> eigenerLauscher;
  quint16 tcpPort = 4242;

  // The main window: its frame in pixels, whether its menu item "Vollbild" is ticked, the
  // taskbar height in pixels, the touch start menu, its caption and normal state given back
  // (embedded mode), its key handler, and the GPS status or speed shown in the title line.
  std::function<QRect()> hauptfenster;
  std::function<bool()> hauptVollbild;
  std::function<int()> taskleisteHoehe;
  std::function<void()> starteMenu;
  std::function<void()> hauptfensterZurueck;
  std::function<void(int keyCode, int shift)> tastendruck;
  std::function<QString()> gpsAnzeige;
  // Global hot keys (`MsgHookProc.AddHotKey`, `RemoveHotKeys`).
  std::function<void(int keyCode)> hotKeyHinzu;
  std::function<void()> hotKeysEntfernen;

  // Starting the stored command line: a Windows program through the prefix, any other as a
  // command; whether the prefix's server runs yet.
  std::function<bool(const QString& befehlszeile)> prefixStarten;
  std::function<bool(const QString& befehlszeile)> befehlStarten;
  std::function<bool()> prefixBereit;

  // Waits, letting events run (`GPSWindow.Pause`).
  std::function<void(int ms)> pause;
  // `SystemAPI.Mausklick` at a screen point in twips.
  std::function<void(int button, int x, int y)> mausklick;
  // `W32Comms.ComSchliessen` and `ComOeffnen` on the GPS port.
  std::function<void()> gpsPortSchliessen;
  std::function<void()> gpsPortOeffnen;
  // The screens and frame metrics of the placement, and the pointer position in pixels.
  std::function<NaviFolgeMasse()> masse;
  std::function<QPoint()> zeiger;
  // The current GPS position, stored by "Home" and "Favorit".
  std::function<NaviZielKnoepfe::Position()> gpsPosition;
};

// `NaviWindow` (caption "Navigation"): starts the integrated navigation program, finds its main
// window and keeps it over the picture area `NaviPic`, which is cut out of the window's shape so
// the program is seen through the frame; full screen, back to the menu and closing by buttons
// and menu items; for the navigator with the TCP link its remote control, the destination
// buttons and the stop button. The window deletes itself when it unloads.
class NaviWindow final : public QMainWindow,
                         private NaviFolgeHost,
                         private NaviSchliessenHost,
                         private NaviTcpFenster {
 public:
  // The buttons of `CButton` and the number of items of `Menu`.
  enum Knopf { kStop = 0, kVollbild = 1, kSchliessen = 4, kHauptmenue = 5, kHome = 9, kFavorit = 16 };
  static constexpr int kMenuAnzahl = 9;

  explicit NaviWindow(NaviFensterUmgebung umgebung);
  ~NaviWindow() override;

  // Load: position, captions and fonts, the program started and found, the hot keys.
  void laden();
  void StartNaviProgramm();
  void HotKeys();
  // `NaviWindow.Send` of the remote control.
  bool Send(int info, const QString& msg, bool wait) { return tcp_.Send(info, msg, wait); }
  NaviTcpLink& tcp() { return tcp_; }

  // The window's tag: empty, "Menu" (opened from the touch start menu) or "Emb" (embedded).
  QString Tag;

  QPushButton* CButton(int index) const;
  QAction* Menu(int index) const { return menu_.at(static_cast<size_t>(index)); }
  QWidget& NaviPic() const { return *naviPic_; }
  NaviVollbild vollbild() const { return vollbild_; }
  WindowHandle programm() const { return folge_.programm(); }
  bool naviHatEmpfaenger() const { return tcp_.naviHatEmpfaenger(); }

  QTimer Timer_BringNaviTop;
  QTimer Timer_FormMove;
  QTimer Timer_Connect;
  QTimer Timer_MouseMove;

  void CButton_Click(int index);
  void CButton_RightDown(int index);
  void Menu_Click(int index);
  // Unload: hot keys given back, the position saved, the menu or the main window back; then
  // the window goes.
  void entladen() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A switch of the language: the buttons' and menu's texts again.
  void customEvent(QEvent* event) override;

 private:
  void knopfAnlegen(int index, const QString& text, int left, bool sichtbar);
  void positionLaden();
  void positionSpeichern() const;
  void anordnen();
  void ausschnittSetzen();
  void vollbildSchalten();
  void hauptmenue(bool vollbildVerlassen);
  void zielKnopf(ZielKnopf knopf);
  void connectTick();
  void mausTick();
  bool tcpNavigator() const;
  QString menuText(int nummer) const;
  void knopfTexte();

  // The window in twips: left and top of its frame, outer width and height.
  QRect rahmenTwips() const;
  void setRahmenTwips(const QRect& twips);

  // NaviFolgeHost
  QRect rahmen() const override { return rahmenTwips(); }
  QRect bild() const override;
  bool minimiert() const override { return isMinimized(); }
  bool imVordergrund() const override { return isActiveWindow(); }
  void mindestGroesse(int breite, int hoehe) override;
  bool nachVorneLaeuft() const override { return Timer_BringNaviTop.isActive(); }
  void nachVorneArmieren(int ms) override { Timer_BringNaviTop.start(ms); }

  // NaviSchliessenHost
  bool antwortAusstehend() const override { return tcp_.verbunden() && tcp_.antwortAusstehend(); }
  void pause(int ms) override { u_.pause(ms); }
  void timerAus() override;
  void schliessenKlick() override;
  void gpsPortOeffnen() override { u_.gpsPortOeffnen(); }

  // NaviTcpFenster
  void setCaption(const QString& caption) override { setWindowTitle(caption); }
  void stopKnopfZeigen(bool sichtbar) override;
  void verbindungSteht() override;
  void verbindungBereit() override;
  std::optional<QString> titelZeile() const override;
  int naviTyp() const override;

  NaviFensterUmgebung u_;
  QWidget* flaeche_;
  QWidget* naviPic_;
  std::map<int, QPushButton*> knoepfe_;
  std::array<QAction*, kMenuAnzahl> menu_{};
  NaviFensterFolge folge_;
  NaviTcpLink tcp_;
  NaviZielKnoepfe ziele_;
  NaviVollbild vollbild_ = NaviVollbild::Aus;
  int art_ = 0;
  qint64 startZeit_ = 0;
  QPoint letzterZeiger_;
  bool entladen_ = false;
};

}  // namespace korvian
