/*
 * Starts the configured navigation program and keeps a frame window around it. The window is
 * constructed first, then laden places it, runs StartNaviProgramm and lays it out; the kind of
 * program found there decides which timers, buttons and menu items take part. Timer_FormMove and
 * Timer_BringNaviTop drive folge_, Timer_Connect drives tcp_ until verbindungSteht, and
 * Timer_MouseMove runs during full screen. Layout is reckoned in twips and converted to pixels for
 * the Qt calls. The close button goes through naviSchliessen and a close request through
 * closeEvent; both end in entladen, whose body runs once.
 */
#include "main/navlink/hosting_window/navi_window.h"

#include "common/vb/vb_rounding.h"
#include "main/gps/ui/dialog_font.h"
#include "main/navlink/hosting_window/navi_window_start.h"
#include "main/shell/languages/language_switch_event.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/window_services/virtual_keys.h"
#include "main/shell/window_services/window_search.h"
#include "platform/settings/registry.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>

namespace korvian {
namespace {

const QString kFensterKey = QStringLiteral("Software\\Korvian\\NaviWindow");
const QString kProgrammKey = QStringLiteral("Software\\Korvian\\Programm");

constexpr int kDialogTouchMenu = 20;
constexpr int kPicRand = 30;  // twips between `NaviPic`'s edge and the program's window
constexpr int kTcpRand = 15;
constexpr int kKnopfBreite = 1500;
constexpr int kKnopfHoehe = 450;
constexpr int kKnopfAbstandUnten = 550;
constexpr int kSchliessenAbstandRechts = 1580;
constexpr int kNachVorneMs = 300;
constexpr int kFormMoveMs = 150;
constexpr int kConnectMs = 500;
constexpr int kMausMs = 300;
constexpr int kEmpfaengerKlickNachMs = 3000;
constexpr int kEmpfaengerKlickPauseMs = 30000;
constexpr int kEmpfaengerKlickHoehe = 200;
constexpr int kSchliessenKlickHoehe = 500;
constexpr int kLinkeMaustaste = 1;
constexpr std::array<int, 3> kHotKeys = {117, 122, 123};  // F6, F11, F12

constexpr int kTextNavigation = 43;
constexpr int kTextVollbild = 74;
constexpr int kTextZurueck = 177;
constexpr int kTextHauptmenue = 81;
constexpr int kButtonSchliessen = 4;

const char* const kNichtGestartet =
    "Navigation konnte nicht gestartet werden. Bitte Einstellungen -> Systemcheck durchführen.";

int twips(int pixel) { return pixel * kTwipsPerPixel; }
// The result is a whole number of pixels, so a twips value that is no multiple of kTwipsPerPixel
// does not survive the way to pixels and back.
int pixel(double twips) { return CLng(twips / kTwipsPerPixel); }

// A rectangle given in twips, in pixels.
QRect inPixel(int left, int top, int breite, int hoehe) {
  return QRect(pixel(left), pixel(top), pixel(breite), pixel(hoehe));
}

}  // namespace

// Builds the widgets and sets the timers' intervals but starts nothing; that is left to laden.
// Members initialise in the order of their declaration, so u_ must stay declared before folge_,
// tcp_ and ziele_, which are built from it. The two lambdas read NaviTyp and the metrics afresh at
// each call, because NaviTyp changes once the program is found and again when it is closed.
NaviWindow::NaviWindow(NaviFensterUmgebung umgebung)
    : u_(std::move(umgebung)),
      flaeche_(new QWidget(this)),
      naviPic_(new QWidget(flaeche_)),
      folge_(u_.fenster, *this, [this] { return u_.werte.NaviTyp; }, [this] { return u_.masse(); }),
      tcp_({u_.werte.NaviStatus, u_.nmea, u_.hinweise, *u_.werte.clock, *this, u_.eigenerLauscher, u_.tcpPort}),
      ziele_(u_.werte.settings, u_.werte.texts, u_.fragen, u_.gpsPosition) {
  setWindowTitle(QStringLiteral("Navigation"));
  setCentralWidget(flaeche_);
  naviPic_->setObjectName(QStringLiteral("NaviPic"));
  naviPic_->setAutoFillBackground(true);
  QPalette schwarz = naviPic_->palette();
  schwarz.setColor(QPalette::Window, QColor(1, 1, 1));
  naviPic_->setPalette(schwarz);
  naviPic_->setGeometry(inPixel(90, 90, 9600, 6045));
  resize(pixel(9600 + 180), pixel(6045 + 700));

  // Each button starts one width plus a gap of 90 after the last: 90, 1680, 3270, 4860 and 6450
  // twips. The close button starts at 9600 - 1580 = 8020, and anordnen later ties it to the right
  // edge.
  knopfAnlegen(kVollbild, QStringLiteral("Vollbild"), 90, true);
  knopfAnlegen(kStop, QStringLiteral("Stop Navigation"), 90 + kKnopfBreite + 90, false);
  knopfAnlegen(kHome, QStringLiteral("Home"), 90 + 2 * (kKnopfBreite + 90), false);
  knopfAnlegen(kFavorit, QStringLiteral("Favorit"), 90 + 3 * (kKnopfBreite + 90), false);
  knopfAnlegen(kHauptmenue, QStringLiteral("Hauptmenü"), 90 + 4 * (kKnopfBreite + 90), false);
  knopfAnlegen(kSchliessen, QStringLiteral("Schliessen"), 9600 - kSchliessenAbstandRechts, false);
  // Home and Favorit stay disabled until verbindungSteht, since their destinations travel over the
  // TCP link.
  CButton(kHome)->setEnabled(false);
  CButton(kFavorit)->setEnabled(false);

  // The items form three groups of three, with the caption in the middle one (1, 4 and 7).
  // Menu_Click treats the blank neighbours like the captioned item, so the order here and the
  // index limits there belong together.
  static const std::array<const char*, kMenuAnzahl> kMenuTexte = {
      "        ", "Vollbild", "     ", "     ", "Schliessen", "     ", "   ", "Hauptmenü", "     "};
  for (int i = 0; i < kMenuAnzahl; ++i) {
    QAction* eintrag = menuBar()->addAction(QString::fromUtf8(kMenuTexte[static_cast<size_t>(i)]));
    eintrag->setVisible(false);
    connect(eintrag, &QAction::triggered, this, [this, i] { Menu_Click(i); });
    menu_[static_cast<size_t>(i)] = eintrag;
  }
  menuBar()->setVisible(false);

  Timer_BringNaviTop.setInterval(kNachVorneMs);
  Timer_BringNaviTop.setSingleShot(true);
  connect(&Timer_BringNaviTop, &QTimer::timeout, this, [this] {
    folge_.nachVorne();
    // nachVorneArmieren starts this timer with an interval of its own, and QTimer keeps that
    // value. Setting it back lets a later start() without an argument wait 300 ms again.
    Timer_BringNaviTop.setInterval(kNachVorneMs);
  });
  Timer_FormMove.setInterval(kFormMoveMs);
  connect(&Timer_FormMove, &QTimer::timeout, this, [this] { folge_.tick(vollbild_); });
  Timer_Connect.setInterval(kConnectMs);
  connect(&Timer_Connect, &QTimer::timeout, this, &NaviWindow::connectTick);
  Timer_MouseMove.setInterval(kMausMs);
  connect(&Timer_MouseMove, &QTimer::timeout, this, &NaviWindow::mausTick);
}

NaviWindow::~NaviWindow() = default;

void NaviWindow::knopfAnlegen(int index, const QString& text, int left, bool sichtbar) {
  auto* knopf = new QPushButton(text, flaeche_);
  knopf->setGeometry(inPixel(left, 6045 + 90 + 90, kKnopfBreite, kKnopfHoehe));
  knopf->setVisible(sichtbar);
  knopf->setFocusPolicy(Qt::NoFocus);
  // The filter catches the right mouse button, for which QPushButton emits no clicked signal.
  knopf->installEventFilter(this);
  connect(knopf, &QPushButton::clicked, this, [this, index] { CButton_Click(index); });
  knoepfe_[index] = knopf;
}

QPushButton* NaviWindow::CButton(int index) const {
  const auto it = knoepfe_.find(index);
  return it == knoepfe_.end() ? nullptr : it->second;
}

QString NaviWindow::menuText(int nummer) const { return u_.werte.texts.text(nummer, kMenuCaptionColumn); }

bool NaviWindow::tcpNavigator() const { return u_.werte.NavigationID == kNaviArtTcp; }

// Load ---------------------------------------------------------------------------------------

void NaviWindow::laden() {
  ProgramValues& werte = u_.werte;
  // The window exists on the display before it is placed, so its frame counts in the sizes.
  winId();
  if (werte.DialogParameter.toInt() != kDialogTouchMenu) {
    positionLaden();
    Tag.clear();
  } else {
    Tag = QStringLiteral("Menu");
    QRect haupt = u_.hauptfenster();
    // With the main window in full screen the taskbar's height is taken off, so this window ends
    // above the taskbar.
    if (u_.hauptVollbild()) haupt.setHeight(haupt.height() - u_.taskleisteHoehe());
    setRahmenTwips(QRect(twips(haupt.x()), twips(haupt.y()), twips(haupt.width()), twips(haupt.height())));
    CButton(kHauptmenue)->setVisible(true);
  }
  knopfTexte();
  // Even when hidden, this button must exist and be laid out: connectTick and schliessenKlick
  // reckon their click points from its position.
  CButton(kSchliessen)->setVisible(!tcpNavigator());
  vollbild_ = NaviVollbild::Aus;
  const QFont schrift =
      dialogSchrift(font(), werte.settings.EinstWerte[1].value(5), werte.settings.EinstWerte[1].value(6));
  for (const auto& [index, knopf] : knoepfe_) knopf->setFont(schrift);
  menuBar()->setFont(schrift);

  // Tag has to be set by now, because it decides how many menu items StartNaviProgramm shows. The
  // layout comes afterwards, since the kind of program found changes the picture area and the
  // visible buttons change the cut-out.
  StartNaviProgramm();
  anordnen();
  if (programm() != 0) {
    show();
  } else {
    u_.fragen.message(WindowPrompts::Icon::Critical, QStringLiteral("Navigation"), QString::fromUtf8(kNichtGestartet));
  }
  HotKeys();
}

void NaviWindow::knopfTexte() {
  const LanguageTexts& texte = u_.werte.texts;
  const QString schliessen = texte.ButtonTexte[kButtonSchliessen];
  Menu(4)->setText(schliessen);
  CButton(kSchliessen)->setText(schliessen);
  const QString hauptmenue = texte.text(kTextHauptmenue, kTextColumn);
  Menu(7)->setText(hauptmenue);
  CButton(kHauptmenue)->setText(hauptmenue);
}

void NaviWindow::customEvent(QEvent* event) {
  if (event->type() == languageSwitchedEvent()) {
    knopfTexte();
    // The full-screen button names its way back while the full screen is on.
    if (vollbild_ != NaviVollbild::Aus) {
      CButton(kVollbild)->setText(menuText(kTextVollbild) + QLatin1Char(' ') + menuText(kTextZurueck));
      Menu(1)->setText(CButton(kVollbild)->text());
    }
  }
  QMainWindow::customEvent(event);
}

// Reads the frame that positionSpeichern stored, in twips. The present frame supplies the default
// for each value, so a first start keeps the size set by the constructor.
void NaviWindow::positionLaden() {
  const QRect jetzt = rahmenTwips();
  auto lesen = [](const QString& name, int vorgabe) {
    return CLng(Registry::StringLesen(Registry::HKEY_CURRENT_USER, kFensterKey, name, vorgabe).toDouble());
  };
  setRahmenTwips(QRect(lesen(QStringLiteral("PosLeft"), jetzt.x()), lesen(QStringLiteral("PosTop"), jetzt.y()),
                       lesen(QStringLiteral("WinWidth"), jetzt.width()),
                       lesen(QStringLiteral("WinHeight"), jetzt.height())));
}

void NaviWindow::positionSpeichern() const {
  const QRect r = rahmenTwips();
  auto schreiben = [](const QString& name, int wert) {
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kFensterKey, name, QString::number(wert));
  };
  schreiben(QStringLiteral("PosTop"), r.y());
  schreiben(QStringLiteral("PosLeft"), r.x());
  schreiben(QStringLiteral("WinWidth"), r.width());
  schreiben(QStringLiteral("WinHeight"), r.height());
}

QRect NaviWindow::rahmenTwips() const {
  const QRect r = frameGeometry();
  return QRect(twips(r.x()), twips(r.y()), twips(r.width()), twips(r.height()));
}

void NaviWindow::setRahmenTwips(const QRect& twipsRect) {
  // The rectangle describes the outer frame, and move() takes the frame's corner, but resize()
  // takes the inner size. The frame's share is therefore subtracted: 800 x 600 pixels outside with
  // a frame adding 10 x 40 gives resize(790, 560). The lower limit of 1 keeps a tiny stored size
  // from becoming zero or negative.
  const QSize rahmenZugabe = frameGeometry().size() - geometry().size();
  move(pixel(twipsRect.x()), pixel(twipsRect.y()));
  resize(std::max(1, pixel(twipsRect.width()) - rahmenZugabe.width()),
         std::max(1, pixel(twipsRect.height()) - rahmenZugabe.height()));
}

void NaviWindow::StartNaviProgramm() {
  ProgramValues& werte = u_.werte;
  QRect ort;
  if (tcpNavigator()) {
    const QString gps = Registry::StringLesen(Registry::HKEY_CURRENT_USER, kProgrammKey, QStringLiteral("MapFactorGPS"),
                                              QStringLiteral("0"));
    // Any value but "0" means the navigator uses the GPS receiver itself. The program then closes
    // its own GPS port before the navigator starts, and naviSchliessen opens it again through
    // naviHatEmpfaenger.
    if (gps.trimmed() != QLatin1String("0")) {
      tcp_.setNaviHatEmpfaenger(true);
      u_.gpsPortSchliessen();
    }
    const QRect r = rahmenTwips();
    const QRect pic = bild();
    // Only the TCP navigator gets a target rectangle; for other programs ort stays a null QRect.
    // It is the picture area in screen pixels, moved in by the frame, the caption and kPicRand.
    ort = QRect(pixel(r.x() + pic.x() + werte.RahmenBreite + kPicRand),
                pixel(r.y() + pic.y() + werte.RahmenBreite + werte.CaptionHoehe + kPicRand),
                pixel(pic.width() - kPicRand), pixel(pic.height() - kPicRand));
  }
  const QString befehl = naviBefehlszeile(werte.NavigationEXE, werte.NavigationID, ort);
  const bool ueberPrefix = naviUeberPrefix(befehl);
  if (ueberPrefix) {
    u_.prefixStarten(befehl);
  } else {
    u_.befehlStarten(befehl);
  }
  // The readiness check is handed over only for a program started through the prefix; otherwise
  // the search gets an empty function.
  const NaviFund fund =
      naviFensterSuchen(u_.fenster, u_.pause, ueberPrefix ? u_.prefixBereit : std::function<bool()>());
  // The kinds part here. Kind 7 loses its own frame, which naviSchliessen gives back. The TCP
  // navigator first runs only Timer_Connect, and its follow timers wait for verbindungBereit. Any
  // other kind is followed at once and is operated from the menu bar in place of the full-screen
  // and close buttons. If no window was found, none of these timers starts.
  if (fund.fenster != 0) {
    werte.NaviTyp = fund.art;
    art_ = fund.art;
    folge_.setProgramm(fund.fenster, fund.art);
    if (art_ == 7) {
      u_.fenster.setDecorated(fund.fenster, false);
    } else if (art_ == kNaviArtTcp) {
      CButton(kHome)->setVisible(true);
      CButton(kFavorit)->setVisible(true);
      Timer_Connect.start();
    } else {
      Timer_BringNaviTop.start();
      Timer_FormMove.start();
      CButton(kSchliessen)->setVisible(false);
      CButton(kVollbild)->setVisible(false);
      // The last three items lead to the main menu and are shown only when the window was opened
      // from there: items 0 to 8 with the tag "Menu", otherwise 0 to 5.
      const int letztes = Tag == QLatin1String("Menu") ? kMenuAnzahl - 1 : 5;
      for (int i = 0; i <= letztes; ++i) Menu(i)->setVisible(true);
      menuBar()->setVisible(true);
    }
  }
  startZeit_ = werte.clock->tickMs();
}

void NaviWindow::HotKeys() {
  for (const int taste : kHotKeys) u_.hotKeyHinzu(taste);
}

// Layout -------------------------------------------------------------------------------------

QRect NaviWindow::bild() const {
  const QRect pic = naviPic_->geometry();
  return QRect(twips(pic.x()), twips(pic.y()), twips(pic.width()), twips(pic.height()));
}

void NaviWindow::mindestGroesse(int breite, int hoehe) {
  const QRect r = rahmenTwips();
  setRahmenTwips(QRect(r.x(), r.y(), breite, hoehe));
  // Laid out directly, because Qt holds back the resize event of a hidden window until it is
  // shown.
  anordnen();
}

void NaviWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // While minimised the last layout stays, so bild() goes on returning the picture area of the
  // restored window.
  if (!isMinimized()) anordnen();
}

void NaviWindow::anordnen() {
  const int breite = twips(flaeche_->width());
  const int hoehe = twips(flaeche_->height());
  // Before a program is found art_ is still 0, so the configured kind decides. The TCP navigator's
  // picture fills the area up to 15 twips from each edge; for the others 700 twips of height are
  // kept free for the margin and the button row.
  if (art_ == kNaviArtTcp || (u_.werte.NaviTyp == 0 && tcpNavigator())) {
    naviPic_->setGeometry(inPixel(kTcpRand, kTcpRand, breite - 2 * kTcpRand, hoehe - 2 * kTcpRand));
  } else {
    naviPic_->setGeometry(inPixel(90, 90, breite - 180, hoehe - 700));
  }
  // Only the height follows the window: a button 450 twips high placed 550 above the lower edge
  // leaves 100 below it. Hidden buttons move too, so they are in place when shown.
  for (const auto& [index, knopf] : knoepfe_) knopf->move(knopf->x(), pixel(hoehe - kKnopfAbstandUnten));
  QPushButton* schliessen = CButton(kSchliessen);
  schliessen->move(pixel(breite - kSchliessenAbstandRechts), schliessen->y());
  ausschnittSetzen();
}

// The program's window shows through `NaviPic`: its rectangle is cut out of the window's shape,
// except where the buttons stand over it.
void NaviWindow::ausschnittSetzen() {
  QRegion loch(QRect(naviPic_->mapTo(this, QPoint(0, 0)), naviPic_->size()));
  for (const auto& [index, knopf] : knoepfe_) {
    // isVisibleTo also counts a button as visible while the window itself is still hidden, which
    // laden needs because it lays out before show(). After a button is shown or hidden the mask
    // must be computed again, as stopKnopfZeigen does.
    if (knopf->isVisibleTo(this)) loch -= QRect(knopf->mapTo(this, QPoint(0, 0)), knopf->size());
  }
  setMask(QRegion(rect()).subtracted(loch));
}

// Buttons and menus --------------------------------------------------------------------------

void NaviWindow::CButton_Click(int index) {
  switch (index) {
    case kStop: tcp_.navigationStoppen(); return;
    case kVollbild: return vollbildSchalten();
    case kSchliessen:
      // NaviTyp and NaviStatus go in by reference and are reset there. The call ends in entladen,
      // so the window is hidden and due for deletion when it returns.
      naviSchliessen(u_.fenster, programm(), art_, tcp_.naviHatEmpfaenger(), *this, u_.werte.NaviTyp,
                     u_.werte.NaviStatus);
      return;
    case kHauptmenue: return hauptmenue(true);
    case kHome:
      // Home does nothing unless the window search reports the TCP navigator at this moment.
      if (SystemAPI::NaviFensterSuchen(u_.fenster, 0) != kNaviArtTcp) return;
      return zielKnopf(ZielKnopf::Home);
    case kFavorit: return zielKnopf(ZielKnopf::Favorit);
    default: return;
  }
}

void NaviWindow::CButton_RightDown(int index) {
  if (index == kHome) ziele_.loeschen(ZielKnopf::Home);
  if (index == kFavorit) ziele_.loeschen(ZielKnopf::Favorit);
}

void NaviWindow::Menu_Click(int index) {
  // Items 0 to 2 switch the full screen, 3 to 5 close and 6 to 8 go to the main menu. Item 1
  // copies the button's new caption, since vollbildSchalten changes only the button.
  if (index <= 2) {
    vollbildSchalten();
    Menu(1)->setText(CButton(kVollbild)->text());
  } else if (index <= 5) {
    CButton_Click(kSchliessen);
  } else {
    hauptmenue(false);
  }
}

bool NaviWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    for (const auto& [index, knopf] : knoepfe_) {
      if (knopf == watched) CButton_RightDown(index);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void NaviWindow::zielKnopf(ZielKnopf knopf) {
  const std::optional<GespeichertesZiel> ziel = ziele_.klick(knopf);
  // Without a destination from klick nothing is sent and ZielText keeps its value.
  if (!ziel) return;
  u_.werte.NaviStatus.ZielText = ziel->name;
  tcp_.zielSenden(ziel->breite, ziel->laenge);
}

void NaviWindow::vollbildSchalten() {
  QPushButton* knopf = CButton(kVollbild);
  if (vollbild_ == NaviVollbild::Aus) {
    knopf->setText(menuText(kTextVollbild) + QLatin1Char(' ') + menuText(kTextZurueck));
    QPalette aktiv = knopf->palette();
    aktiv.setColor(QPalette::Button, palette().color(QPalette::Active, QPalette::Highlight));
    knopf->setPalette(aktiv);
    // The pointer is noted before the timer starts, so the first mausTick compares with the place
    // where the full screen was switched on.
    letzterZeiger_ = u_.zeiger();
    vollbild_ = NaviVollbild::Pause;
    folge_.positionVergessen();
    showMaximized();
    // The interval is given again because mausTick may have left a different one from the last
    // full screen.
    Timer_MouseMove.start(kMausMs);
  } else {
    Timer_MouseMove.stop();
    vollbild_ = NaviVollbild::Aus;
    knopf->setText(menuText(kTextVollbild));
    // An empty palette removes the highlight colour, and the button takes its inherited colours
    // again.
    knopf->setPalette(QPalette());
    folge_.positionVergessen();
    showNormal();
    show();
  }
}

// Gathers the pointer positions and carries out what naviMausTick decides: show or hide this
// window, the next state and the next interval. An interval of 0 leaves the timer running as it
// is. As in vollbildSchalten, folge_ forgets its position whenever the window's display changes.
void NaviWindow::mausTick() {
  const QPoint zeiger = u_.zeiger();
  const NaviMausSchritt schritt = naviMausTick(vollbild_, zeiger, letzterZeiger_);
  if (schritt.zeigen) show();
  if (schritt.verbergen) hide();
  if (schritt.zeigen || schritt.verbergen) folge_.positionVergessen();
  vollbild_ = schritt.zustand;
  if (schritt.intervallMs != 0) Timer_MouseMove.start(schritt.intervallMs);
  letzterZeiger_ = zeiger;
}

// Minimises the window without ending the program. The pending nachVorne is cancelled so that it
// does not fire over the menu. A window with an empty tag is only minimised.
void NaviWindow::hauptmenue(bool vollbildVerlassen) {
  if (vollbildVerlassen && vollbild_ != NaviVollbild::Aus) vollbildSchalten();
  showMinimized();
  Timer_BringNaviTop.stop();
  if (Tag == QLatin1String("Menu")) {
    u_.starteMenu();
  } else if (Tag == QLatin1String("Emb")) {
    u_.hauptfensterZurueck();
  }
}

void NaviWindow::connectTick() {
  tcp_.verbinden();
  folge_.nachVorne();
  const qint64 jetzt = u_.werte.clock->tickMs();
  if (jetzt - startZeit_ > kEmpfaengerKlickNachMs && tcp_.naviHatEmpfaenger()) {
    const QRect r = rahmenTwips();
    const QPoint knopf = CButton(kSchliessen)->pos();
    u_.mausklick(kLinkeMaustaste, r.x() + twips(knopf.x()), r.y() + twips(knopf.y()) - kEmpfaengerKlickHoehe);
    // Moving the start time ahead spaces the clicks about 33 s apart: after one at 10000 ms it
    // becomes 40000, and the next needs a time above 43000. They end when verbindungSteht stops
    // this timer.
    startZeit_ = jetzt + kEmpfaengerKlickPauseMs;
  }
}

// Closing and unloading ----------------------------------------------------------------------

void NaviWindow::timerAus() {
  // Timer_BringNaviTop is left running here; entladen stops it.
  tcp_.infoAbfrage().stop();
  Timer_FormMove.stop();
  Timer_Connect.stop();
  Timer_MouseMove.stop();
}

void NaviWindow::schliessenKlick() {
  const QRect r = rahmenTwips();
  const QPoint knopf = CButton(kSchliessen)->pos();
  u_.mausklick(kLinkeMaustaste, r.x() + twips(knopf.x()), r.y() + twips(knopf.y()) - kSchliessenKlickHoehe);
}

void NaviWindow::closeEvent(QCloseEvent* event) {
  // Once entladen has run, a further close request is simply accepted. The first one is ignored,
  // because entladen hides the window and arranges its deletion itself.
  if (entladen_) return event->accept();
  // QueryUnload: a hosted program other than the connected navigator keeps running; the
  // window goes back to the menu first.
  if (u_.werte.NaviTyp > 0 && tcp_.letzterBefehl() != kTcpBefehlEinstellen) hauptmenue(true);
  event->ignore();
  entladen();
}

void NaviWindow::entladen() {
  if (entladen_) return;
  entladen_ = true;
  u_.hotKeysEntfernen();
  // Only a normal, untagged window is saved. A maximised or minimised frame would spoil the next
  // start, and with the tag "Menu" the frame was copied from the main window.
  if (windowState() == Qt::WindowNoState && Tag.isEmpty()) positionSpeichern();
  if (Tag == QLatin1String("Menu")) {
    u_.starteMenu();
  } else if (Tag == QLatin1String("Emb")) {
    u_.hauptfensterZurueck();
  }
  // The window lives on until the event loop deletes it, so the timers must be off: a late
  // connectTick would call verbinden again after the link was cut.
  timerAus();
  Timer_BringNaviTop.stop();
  tcp_.trennen();
  hide();
  deleteLater();
}

void NaviWindow::keyPressEvent(QKeyEvent* event) {
  const std::optional<int> code = virtualKeyOf(event->key(), event->modifiers());
  // tastendruck may be left unset; calling an empty std::function would throw.
  if (code && u_.tastendruck) u_.tastendruck(*code, shiftStateOf(event->modifiers()));
}

// Remote control -----------------------------------------------------------------------------

void NaviWindow::stopKnopfZeigen(bool sichtbar) {
  CButton(kStop)->setVisible(sichtbar);
  ausschnittSetzen();
}

// Ends the connection attempts and, with them, the receiver clicks of connectTick, then opens the
// destination buttons.
void NaviWindow::verbindungSteht() {
  Timer_Connect.stop();
  CButton(kHome)->setEnabled(true);
  CButton(kFavorit)->setEnabled(true);
}

// For the TCP navigator the following of its window begins here, not in StartNaviProgramm.
void NaviWindow::verbindungBereit() {
  Timer_BringNaviTop.start();
  Timer_FormMove.start();
}

std::optional<QString> NaviWindow::titelZeile() const {
  // In embedded mode there is no title line to offer, which the empty optional tells the caller.
  if (u_.werte.EmbeddedModus) return std::nullopt;
  return menuText(kTextNavigation) + QStringLiteral(" / ") + u_.gpsAnzeige();
}

int NaviWindow::naviTyp() const { return u_.werte.NaviTyp; }

}  // namespace korvian
