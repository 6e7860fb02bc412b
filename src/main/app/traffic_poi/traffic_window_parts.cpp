/*
 * Creates the traffic window on demand, shows it in one of three placements and passes the
 * program's calls on to it. fenster() builds it once and connects the caption and sorting
 * callbacks of TrafficParts; the object is then kept, even after entladen(). Calls that only
 * update or close the window do nothing before it exists, while zeigen(), bilder(), tempBild() and
 * setCommand8Caption() create it. Messages and traffic state live outside the window, so sorting
 * and reading internet traffic work without it.
 */
#include "main/app/traffic_poi/traffic_window_parts.h"

#include "main/app/traffic_poi/traffic_parts.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/main_window/window_control.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/reception/internet_tmc.h"
#include "main/traffic/window/hauptfenster_steuerwerte.h"
#include "main/traffic/window/meldungen_sortieren.h"
#include "main/traffic/window/tmc_info.h"

#include <QImage>
#include <QPushButton>
#include <QWindow>

namespace korvian {

namespace {

constexpr int kTextMenuZurueck = 81;
// An index into ButtonTexte, not a text number like the one above.
constexpr int kButtonSchliessen = 4;

}  // namespace

// The main window's menus, keys and embedded view as the traffic window reaches them.
class TrafficWindowParts::Hauptmenue final : public TmcHauptmenue {
 public:
  explicit Hauptmenue(TrafficWindowParts& teile) : t_(teile) {}

  void StarteMenu() override {
    // This callback and tastendruck are tested at each call, so they may be set after construction
    // or left empty.
    if (t_.starteMenu) t_.starteMenu();
  }
  // Only sets the tick and does not run the menu item. Item 3 is separate from item 2, which
  // stands for the warning window.
  void setMPOIHaken(bool on) override { t_.window_.menus().setTicked(MenuArray::MPOI, 3, on); }
  void MKarte_Click(int index) override { t_.window_.menus().click(MenuArray::MKarte, index); }
  void Form_KeyDown(int keyCode, int shift) override {
    if (t_.tastendruck) t_.tastendruck(keyCode, shift);
  }
  QString ProgrammName() const override { return t_.window_.values().ProgrammName; }
  bool EmbeddedModus() const override { return t_.window_.values().EmbeddedModus; }
  // Takes back what zeigen() does to the main window for the embedded placement: the "Embedded..."
  // title and the minimised state.
  void eingebettetBeenden() override {
    t_.window_.setWindowTitle(t_.window_.values().ProgrammName);
    t_.window_.showNormal();
  }

 private:
  TrafficWindowParts& t_;
};

// The menu adapter gets `*this` before construction has finished, which works because its
// constructor only stores the reference.
TrafficWindowParts::TrafficWindowParts(GPSWindow& window, TrafficParts& traffic, MeldungsListe& meldungen,
                                       const GpsFix& fix, const TemplateEnvironment& texte)
    : window_(window),
      traffic_(traffic),
      meldungen_(meldungen),
      fix_(fix),
      texte_(texte),
      menue_(std::make_unique<Hauptmenue>(*this)),
      steuerwerte_(std::make_unique<HauptfensterSteuerwerte>(window)) {}

// Both callbacks capture this object and use its window, and TrafficParts may still be called
// afterwards, so they are emptied before the members go.
TrafficWindowParts::~TrafficWindowParts() {
  traffic_.fensterTitel = {};
  traffic_.sortieren = {};
}

TMCInfo& TrafficWindowParts::fenster() {
  if (fenster_) return *fenster_;
  ProgramValues& values = window_.values();
  TmcInfoDienste d;
  d.programmPfad = values.ProgrammPfad;
  d.meldungen = &meldungen_;
  d.settings = &values.settings;
  d.texte = &texte_;
  d.internetIndex = &traffic_.zustand().empfang.internetIndex;
  // Called by the window when it needs the values, so it gets the current speed and RDS time and
  // not those from its creation.
  d.lage = [this] {
    AnzeigeLage lage;
    lage.geschwindigkeit = fix_.Geschwindigkeit;
    lage.rdsJetzt = traffic_.zustand().empfang.uhr.lokal();
    return lage;
  };
  // The neighbours are copied at this point, so they have to be complete before the first
  // fenster() call. The control values and the menu are then replaced by this object's own.
  d.nachbarn = nachbarn_;
  d.nachbarn.steuerwerte = steuerwerte_.get();
  d.nachbarn.menue = menue_.get();
  fenster_ = std::make_unique<TMCInfo>(d);
  // Connected only once fenster_ is set, because both lambdas use it without a check.
  traffic_.fensterTitel = [this](const QString& titel) { fenster_->setWindowTitle(titel); };
  traffic_.sortieren = [this] { fenster_->TMC_sortieren(); };
  return *fenster_;
}

const PicList& TrafficWindowParts::bilder() {
  TMCInfo& f = fenster();
  // Loads the pictures even if the window was never shown, and again after clearPicList(). If
  // nothing could be loaded, the next call tries again.
  if (f.picListEmpty()) f.INITForm();
  return f.picList();
}

TempBild& TrafficWindowParts::tempBild() { return fenster().tempBild(); }

// The same window object is reused for every placement, so the free one clears the Tag and resets
// the button text that an earlier touch menu placement may have left.
void TrafficWindowParts::zeigen(WindowPlacement placement) {
  TMCInfo& f = fenster();
  const ProgramValues& values = window_.values();
  QPushButton* schliessen = f.button(QStringLiteral("Command4"));
  switch (placement) {
    case WindowPlacement::Embedded:
      window_.setWindowTitle(QStringLiteral("Embedded..."));
      window_.showMinimized();
      f.Tag = QStringLiteral("Emb");
      f.INITForm();
      f.move(0, 0);
      break;
    case WindowPlacement::TouchMenu:
      f.Tag = QStringLiteral("Menu");
      // Lays the window exactly over the main window.
      f.setGeometry(window_.geometry());
      if (schliessen != nullptr) schliessen->setText(values.texts.text(kTextMenuZurueck, kTextColumn));
      f.INITForm();
      break;
    case WindowPlacement::Free:
      f.Tag.clear();
      if (schliessen != nullptr) schliessen->setText(values.texts.ButtonTexte[kButtonSchliessen]);
      break;
  }
  // Comes before the owner is set, because windowHandle() is null until the native window has been
  // created.
  f.show();
  // Owned by the main window except on its own.
  if (f.windowHandle() != nullptr) {
    f.windowHandle()->setTransientParent(placement == WindowPlacement::Free ? nullptr : window_.windowHandle());
  }
  f.raise();
}

void TrafficWindowParts::schliessen() {
  // Uses the close button's own handler, so closing from the program takes the same path as a
  // click.
  if (fenster_) fenster_->Command4_Click();
}

void TrafficWindowParts::senderLogoLoeschen() { traffic_.zustand().sender().piText.clear(); }

void TrafficWindowParts::normalisieren() {
  // showNormal() would also make a hidden window visible, so a window that is neither minimised
  // nor maximised is left alone.
  if (!fenster_ || !(fenster_->isMinimized() || fenster_->isMaximized())) return;
  fenster_->showNormal();
}

// Since fenster_ stays set, a later fenster() returns the same window with its callbacks still
// connected.
void TrafficWindowParts::entladen() {
  if (!fenster_) return;
  // The object stays: the main window keeps its controls among its stored objects.
  fenster_->Form_Unload();
  fenster_->close();
}

void TrafficWindowParts::INITForm() {
  if (fenster_) fenster_->INITForm();
}

void TrafficWindowParts::InternetTMCLesen() {
  ProgramValues& values = window_.values();
  InternetTmcUmgebung u{traffic_.zustand(), values.settings, *values.clockShift,
                        [this](const QString& text, int kategorie, bool ton, int sekunden) {
                          window_.Hinweis(text, kategorie, ton, sekunden);
                        },
                        values.ProgrammPfad};
  // The qualified name is needed: inside this class the plain name finds the member function,
  // which takes no argument.
  korvian::InternetTMCLesen(u);
}

void TrafficWindowParts::setCommand8Caption(const QString& caption) {
  // Creates the window if necessary, so a caption set early is not lost.
  if (QPushButton* anfrage = fenster().button(QStringLiteral("Command8"))) anfrage->setText(caption);
}

void TrafficWindowParts::clearPicList() {
  if (fenster_) fenster_->clearPicList();
}

bool TrafficWindowParts::sichtbar() const { return fenster_ && fenster_->isVisible(); }

// Counts a missing window as having no pictures, and unlike bilder() does not create it or load
// anything.
bool TrafficWindowParts::picListLeer() const { return !fenster_ || fenster_->picListEmpty(); }

QString TrafficWindowParts::titel() const { return fenster_ ? fenster_->windowTitle() : QString(); }

void TrafficWindowParts::setzeTitel(const QString& titel) {
  if (fenster_) fenster_->setWindowTitle(titel);
}

void TrafficWindowParts::meldungenAnzeigen() {
  if (fenster_) fenster_->TMC_Meldungen_anzeigen();
}

void TrafficWindowParts::sortieren() {
  if (fenster_) {
    fenster_->TMC_sortieren();
  } else {
    // Without a window the message table is sorted directly, with the fixed argument 1.
    TMC_sortieren(meldungen_, 1);
  }
}

void TrafficWindowParts::keineMeldungen(const QString& caption) {
  if (fenster_) fenster_->kopfSetzen(caption, QStringLiteral("TMC_Rot"));
}

void TrafficWindowParts::radioLogo(const QString& datei) {
  // A file that can't be read gives a null image, which is still passed to the window.
  if (fenster_) fenster_->setRadioLogo(QImage(datei));
}

void TrafficWindowParts::geschwindigkeit(const QString& text) {
  if (fenster_) fenster_->zeigeGeschwindigkeit(text);
}

int TrafficWindowParts::InternetTMCStatus() const { return traffic_.zustand().empfang.internetIndex; }

// Runs the form's load, the label layout and the filling of the list again on the existing window,
// so its labels are renewed without building a new one.
void TrafficWindowParts::beschriftungNeu() {
  if (!geladen()) return;
  fenster_->Form_Load();
  fenster_->beschriftungAuslegen();
  fenster_->TMC_Meldungen_anzeigen();
}

}  // namespace korvian
