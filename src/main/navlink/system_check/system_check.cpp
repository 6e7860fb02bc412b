/*
 * Builds the dialog's rows and runs the check. The constructor creates all widgets first and then
 * loads stored paths and captions, which finds the widgets by object name. A run resets the shared
 * run state, looks at the receiver's port, brings up the port pair, lets the writers work on the
 * dialog in their fixed order and finally turns the run state into the report. The writers get the
 * dialog itself and reach state, rows and pictures through its accessors.
 */
#include "main/navlink/system_check/system_check.h"

#include "main/navlink/system_check/dialog_place.h"
#include "main/navlink/system_check/port_hinweise.h"
#include "platform/serial/serial_port_access.h"
#include "platform/settings/registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace korvian {
namespace {

struct Zeile {
  // Object names of the text and the picture; `label()` and `bild()` look the widgets up by them,
  // so a renamed row must be renamed at its users too.
  const char* label;
  const char* bild;
  const char* caption;
  bool nurWindows = false;  // a check that means nothing here: shown as not applicable
};

// The rows, top to bottom, with their design captions.
constexpr std::array<Zeile, 10> kZeilen{{
    {"LSsys", "Image7", "USB-GPS Treiberversion aktuell", true},
    {"VirenLabel", "Image1", "Korvian Verzeichnis im Defender ausgeschlossen", true},
    {"MapDir7Label", "Map7Image", "Mapfactor Navigator - ComPort Einstellung"},
    {"AutoMapaLabel", "AMImage", "AutoMapa - ComPort Einstellung"},
    {"NavLabel", "Image5", "Navigon - ComPort Einstellung"},
    {"GarminLabel", "GarminImage", "Garmin MobilePC - ComPort Einstellung"},
    {"RCWinLabel", "RCWinImage", "RC-Win - ComPort Einstellung"},
    {"TB5Label", "Image3", "Map&&Guide - ComPort Einstellung"},
    {"WarnLab", "WarnImage", "Warnhinweis aus / Lautstärke 40%"},
    {"StartMenuLabel", "IntImage", "Navi-Integration"},
}};

constexpr int kPortZeile = 182;         // [Text]: the caption of the receiver port's row
constexpr int kKonfigurationTitel = 60;  // [Messages]

// Opens the undo of the integration on a double click.
class DoppelklickLabel : public QLabel {
 public:
  // The class adds no signals, and `findChild<QLabel*>` finds it like a plain label.
  DoppelklickLabel(std::function<void()> aktion, QWidget* parent) : QLabel(parent), aktion_(std::move(aktion)) {}

 protected:
  void mouseDoubleClickEvent(QMouseEvent*) override { aktion_(); }

 private:
  std::function<void()> aktion_;
};

}  // namespace

SystemCheck::SystemCheck(SystemCheckTeile teile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      teile_(std::move(teile)) {
  setObjectName(QStringLiteral("SystemCheck"));
  // `laden` sets texts and states on widgets that `aufbauen` creates, so this order is required.
  aufbauen();
  laden();
}

void SystemCheck::showEvent(QShowEvent* ereignis) {
  QDialog::showEvent(ereignis);
  ueberHauptfensterZentrieren(*this);
}

void SystemCheck::aufbauen() {
  auto* layout = new QGridLayout(this);
  int reihe = 0;
  for (const Zeile& zeile : kZeilen) {
    auto* bild = new QLabel(this);
    bild->setObjectName(QString::fromLatin1(zeile.bild));
    QLabel* label = QString::fromLatin1(zeile.label) == u"StartMenuLabel"
                        ? new DoppelklickLabel([this] { IntegrationZuruecknehmen(); }, this)
                        : new QLabel(this);
    label->setObjectName(QString::fromLatin1(zeile.label));
    // A QLabel without a buddy shows each ampersand as it stands, so the doubled one in
    // "Map&&Guide" has to become "Map&Guide".
    label->setText(QString::fromUtf8(zeile.caption).replace(QStringLiteral("&&"), QStringLiteral("&")));
    // These rows get a dash and no "ok" property, since no check result belongs to them.
    if (zeile.nurWindows) {
      bild->setText(QStringLiteral("–"));
      bild->setAlignment(Qt::AlignCenter);
      label->setEnabled(false);
    } else {
      // A row starts with the error picture and keeps it until something reports it as OK.
      bildSetzen(bild, false);
    }
    layout->addWidget(bild, reihe, 0);
    layout->addWidget(label, reihe, 1, 1, 3);
    ++reihe;
  }
  {
    auto* bild = new QLabel(this);
    bild->setObjectName(QStringLiteral("PortImage"));
    auto* label = new QLabel(teile_.texte.text(kPortZeile, kTextColumn), this);
    label->setObjectName(QStringLiteral("PortLabel"));
    bildSetzen(bild, false);
    layout->addWidget(bild, reihe, 0);
    layout->addWidget(label, reihe, 1, 1, 3);
    ++reihe;
  }
  mapOhneSplitter_ = new QCheckBox(QStringLiteral("Mapfactor ohne Splitter/Software Port betreiben"), this);
  mapOhneSplitter_->setObjectName(QStringLiteral("MapOhneSplitter"));
  layout->addWidget(mapOhneSplitter_, reihe++, 0, 1, 4);
  wineLabel_ = new QLabel(this);
  wineLabel_->setObjectName(QStringLiteral("WineLabel"));
  layout->addWidget(wineLabel_, reihe++, 0, 1, 4);
  const auto knopf = [&](const char* name, const QString& text, int spalte, std::function<void()> aktion) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QString::fromLatin1(name));
    connect(button, &QPushButton::clicked, this, std::move(aktion));
    layout->addWidget(button, reihe, spalte);
  };
  knopf("NavPfad", QStringLiteral("Pfad einstellen"), 0, [this] { NavPfadClick(); });
  knopf("RCPfad", QStringLiteral("Pfad einstellen"), 1, [this] { RCPfadClick(); });
  knopf("Start", QStringLiteral("Prüfung starten"), 2, [this] { Pruefen(); });
  knopf("Beenden", QStringLiteral("&Schliessen"), 3, [this] { close(); });
}

void SystemCheck::bildSetzen(QLabel* bild, bool ok) {
  const QStyle::StandardPixmap icon = ok ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxCritical;
  bild->setPixmap(style()->standardIcon(icon).pixmap(16, 16));
  // Lets others read the state without comparing pixmaps.
  bild->setProperty("ok", ok);
}

bool SystemCheck::mapOhneSplitter() const { return mapOhneSplitter_->isChecked(); }

QLabel* SystemCheck::label(const QString& name) const { return findChild<QLabel*>(name); }
QLabel* SystemCheck::bild(const QString& name) const { return findChild<QLabel*>(name); }

void SystemCheck::SplitterPortCheck(int naviPort) {
  // Fetched anew on each call, so the port table is the one valid at that moment.
  const SystemCheckWerte werte = teile_.werte();
  lauf_.splitterFlag = false;
  // Slot 0 is not looked at. With 7 in slot 9 a navigation port of 7 sets the flag; a port of 0
  // never does, even though unused slots hold 0.
  for (int slot = 1; slot <= 9; ++slot) {
    const int port = werte.PortTabelle[static_cast<size_t>(slot)];
    if (port != 0 && port == naviPort) lauf_.splitterFlag = true;  // 0: an unused slot
  }
}

void SystemCheck::P_Port() {
  const int portNr = teile_.werte().GPSPortNr;
  // Without a port table or with a number outside 1 to 16 there is no device to ask about; picture
  // and tooltip then stay as they were.
  if (!teile_.portGeraet || portNr < 1 || portNr > 16) return;
  const QString geraet = teile_.portGeraet(portNr);
  const QStringList hinweise = portHinweise(serialPortZugang(geraet), portNr, geraet, teile_.vorlagen);
  const QString text = hinweise.join(QStringLiteral("\n\n"));
  bildSetzen(bild(QStringLiteral("PortImage")), hinweise.isEmpty());
  // The tooltip keeps the remedies readable after the message is closed, and an empty text removes
  // those of an earlier run.
  label(QStringLiteral("PortLabel"))->setToolTip(text);
  if (!hinweise.isEmpty()) {
    teile_.prompts.message(WindowPrompts::Icon::Information, teile_.texte.text(kKonfigurationTitel, kMessageColumn), text);
  }
}

void SystemCheck::Pruefen() {
  const SystemCheckWerte werte = teile_.werte();
  // Clears what an earlier run left, above all the splitter flag and the navigation findings,
  // before anything fills them again.
  lauf_ = SystemCheckLauf{};
  lauf_.gpsPortNutzbar = werte.GPSPortNr >= 1 && werte.GPSPortNr <= 16;
  // TMC counts as active only if the loop says so and at least one of the three settings is on.
  lauf_.tmcAktiv = werte.TMCAktiv && (werte.tmcEinstellung217 || werte.tmcEinstellung218 || werte.tmcEinstellung256);
  // The part before the first comma: "4800,n,8,1" gives "4800".
  lauf_.gpsBaud = werte.gpsEinstellung.section(u',', 0, 0);
  P_Port();
  // Lets the port row repaint before the writers start.
  QApplication::processEvents();
  // The writers see the pair the stored set-up describes, even before the loop's first connect.
  teile_.paar.hochfahren();
  for (const QString& name : NaviSchreiber::kReihenfolge) teile_.schreiber.ausfuehren(name, *this);

  // The port values come from the snapshot taken at the start of the run. The navigation fields
  // are not touched here, so they keep what the writers put there.
  SyscheckBefund& befund = lauf_.befund;
  befund.GPSPortNr = werte.GPSPortNr;
  befund.gpsEinstellung = werte.gpsEinstellung;
  befund.tmcAktiv = lauf_.tmcAktiv;
  befund.XPortNr = werte.XPortNr;
  befund.VirtPortNr = werte.VirtPortNr;
  befund.VirtGPSNr = werte.VirtGPSNr;
  befund.mapOhneSplitter = mapOhneSplitter_->isChecked();
  // The method gives the program folders inside the Wine prefix; the member of `teile_` with the
  // same name, used below, is the folder the report goes into.
  const QStringList windowsOrdner = programmOrdner();
  const QString programFiles = windowsOrdner.isEmpty() ? QString() : laufwerkspfad(windowsOrdner.first());
  syscheckSchreiben(teile_.programmOrdner, syscheckBericht(teile_.kopf(programFiles), befund));
}

BalanceErgebnis SystemCheck::Balance(int deviceId) {
  // The qualified name is needed because the method hides the free function. The comparison passes
  // on whether the program was started with "/balance".
  const BalanceErgebnis ergebnis =
      korvian::Balance(teile_.mixer, deviceId, teile_.werte().TagesKm == -999, teile_.prompts, teile_.texte);
  // Both results mean left and right are now equal. With any other result the picture stays as it
  // was.
  if (ergebnis == BalanceErgebnis::Gleich || ergebnis == BalanceErgebnis::Angeglichen) {
    bildSetzen(bild(QStringLiteral("WarnImage")), true);
  }
  return ergebnis;
}

}  // namespace korvian
