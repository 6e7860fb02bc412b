/*
 * Builds the dialog for the virtual port pair and carries out its actions. The constructor makes
 * the widgets and then fills both port lists from the stored set-up and the free ports. The
 * actions read that set-up afresh from storage, so the dialog itself holds no more than the
 * current choice in the lists. Applying stores the numbers, brings the pair up and then publishes
 * the software port; removing takes the pair down, deletes the numbers and withdraws the
 * publication. Only TestPort switches Apply on, and only TestAktiv decides whether removing is
 * offered.
 */
#include "main/navlink/system_check/emul_port.h"

#include "main/gps/ui/dialog_font.h"
#include "main/navlink/system_check/dialog_place.h"
#include "main/shell/start_end/about_box.h"
#include "platform/settings/registry.h"
#include "platform/wineprefix/wine_com_ports.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace korvian {
namespace {

// The number fehlerMelden shows in brackets, both for a pair that does not come up and for a
// publication that fails.
constexpr int kFehlerNichtGefunden = 53;
constexpr Qt::KeyboardModifiers kUmschalter = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Gives 0 for an empty box, since toInt() yields 0 for text that is no number.
int nummer(const QComboBox* box) { return box->currentText().toInt(); }

// Whether files can be made at path: the path or, while it is missing, the nearest folder above.
bool beschreibbar(QString pfad) {
  while (!QFileInfo::exists(pfad) && QFileInfo(pfad).path() != pfad) pfad = QFileInfo(pfad).path();
  // The walk ends at a path that is its own parent, such as "/", so it stops even if nothing on
  // the way exists. With only /a present, /a/b/c is judged by /a.
  return QFileInfo(pfad).isWritable();
}

// Selects the port and adds it first if the list lacks it, so a stored port is shown even when it
// is not among the free ones.
void zeigen(QComboBox* box, int port) {
  const QString text = QString::number(port);
  if (box->findText(text) < 0) box->addItem(text);
  box->setCurrentIndex(box->findText(text));
}

}  // namespace

// laden() fills the combo boxes that aufbauen() creates, so the order is fixed. The texts,
// prompts, port table and pair are held by reference and must outlive the dialog.
EmulPort::EmulPort(EmulPortTeile teile, QWidget* parent) : QDialog(parent), teile_(std::move(teile)) {
  setObjectName(QStringLiteral("EmulPort"));
  aufbauen();
  laden();
}

void EmulPort::aufbauen() {
  const LanguageTexts& t = teile_.texte;
  // An empty language text falls back to the built-in wording, so the dialog is labelled even
  // without a loaded language.
  const auto text = [&](int zeile, const char* vorgabe) {
    const QString s = t.text(zeile, kTextColumn);
    return s.isEmpty() ? QString::fromUtf8(vorgabe) : s;
  };
  const auto knopf = [&](int nummer, const char* vorgabe) {
    return t.ButtonTexte[static_cast<size_t>(nummer)].isEmpty() ? QString::fromUtf8(vorgabe)
                                                                 : t.ButtonTexte[static_cast<size_t>(nummer)];
  };
  setWindowTitle(text(126, "Virtueller Port"));
  setFont(dialogSchrift(font(), teile_.schriftart, teile_.schriftgroesse));
  const QPixmap eigenesBild(teile_.programmOrdner + u'/' + kBildDatei);
  if (!eigenesBild.isNull()) setWindowIcon(eigenesBild);
  const auto bild = [this](const char* name, const QPixmap& pixmap) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    // A missing picture is passed on unscaled, as Qt warns when a null pixmap is scaled; the label
    // then stays empty but keeps its place in the grid.
    label->setPixmap(pixmap.isNull() ? pixmap : pixmap.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return label;
  };
  auto* layout = new QGridLayout(this);
  auto* gpsPort = new QLabel(text(120, "GPS") + QStringLiteral(" Port ") + QString::number(teile_.gpsPortNr()), this);
  gpsPort->setObjectName(QStringLiteral("LabGPSPort"));
  layout->addWidget(gpsPort, 0, 0, 1, 3);
  layout->addWidget(bild("Image1", programPicture(32)), 1, 0);
  auto* programm = new QLabel(teile_.programmName, this);
  programm->setObjectName(QStringLiteral("LabProg"));
  layout->addWidget(programm, 1, 1);
  combo1_ = new QComboBox(this);
  combo1_->setObjectName(QStringLiteral("Combo1"));
  layout->addWidget(combo1_, 1, 2);
  label1_ = new QLabel(text(128, "Virtual Port"), this);
  label1_->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(label1_, 1, 3);
  layout->addWidget(bild("Image2", eigenesBild), 2, 0);
  auto* navi = new QLabel(text(129, "GPS / Navigationsprogramm"), this);
  navi->setObjectName(QStringLiteral("LabNavi"));
  layout->addWidget(navi, 2, 1);
  combo2_ = new QComboBox(this);
  combo2_->setObjectName(QStringLiteral("Combo2"));
  layout->addWidget(combo2_, 2, 2);
  label2_ = new QLabel(text(127, "Software Port"), this);
  label2_->setObjectName(QStringLiteral("Label2"));
  layout->addWidget(label2_, 2, 3);
  einstOK_ = new QPushButton(knopf(5, "Übernehmen"), this);
  einstOK_->setObjectName(QStringLiteral("EinstOK"));
  // Stays off until TestPort has seen two different ports; with a stored pair that is after the
  // first choice in a list.
  einstOK_->setEnabled(false);
  portDeinst_ = new QPushButton(knopf(26, "Deinstallieren"), this);
  portDeinst_->setObjectName(QStringLiteral("PortDeinst"));
  // Acts on the click (mouse, Space or Enter) with the modifiers held then; other keys on the
  // button (Tab, Escape, a modifier alone) keep their usual meaning.
  connect(portDeinst_, &QPushButton::clicked, this,
          [this] { PortDeinstAusloesen(QGuiApplication::keyboardModifiers()); });
  auto* ende = new QPushButton(knopf(4, "Schließen"), this);
  ende->setObjectName(QStringLiteral("EndeF"));
  layout->addWidget(einstOK_, 3, 1);
  layout->addWidget(portDeinst_, 3, 2);
  layout->addWidget(ende, 3, 3);
  connect(einstOK_, &QPushButton::clicked, this, &EmulPort::EinstOKClick);
  connect(ende, &QPushButton::clicked, this, &EmulPort::close);
  // `activated` comes only from a choice by the user, not from setCurrentIndex(). Code that sets
  // an index itself must call TestPort() afterwards, as laden() does.
  connect(combo1_, &QComboBox::activated, this, &EmulPort::TestPort);
  connect(combo2_, &QComboBox::activated, this, &EmulPort::TestPort);
}

// Leaves out the splitter's ports and the GPS port. With the splitter on 17, 18 and 19 and the GPS
// on 30, ports 20 to 29 remain. The stored pair's own ports do not count as taken, so they stay on
// offer.
QList<int> EmulPort::freiePorts() const {
  const WeiterleitungsEinrichtung einrichtung = WeiterleitungsEinrichtung::lesen();
  QList<int> belegt = einrichtung.splitterAusgaenge;
  belegt.append(einrichtung.splitterEingang);
  belegt.append(teile_.gpsPortNr());
  QList<int> frei;
  for (int port = ComPortTabelle::kErsterVirtuellerPort; port <= ComPortTabelle::kMaxPortNr; ++port) {
    if (!belegt.contains(port)) frei.append(port);
  }
  return frei;
}

// The stored ports go in first and are selected; the free ones follow without duplicates and leave
// that selection alone.
void EmulPort::laden() {
  TestAktiv();
  const WeiterleitungsEinrichtung einrichtung = WeiterleitungsEinrichtung::lesen();
  const bool installiert = einrichtung.paarGespeichert();
  if (installiert) {
    zeigen(combo1_, einrichtung.paarEigener);
    zeigen(combo2_, einrichtung.paarNavi);
  }
  const QList<int> frei = freiePorts();
  for (const int port : frei) {
    for (QComboBox* box : {combo1_, combo2_}) {
      if (box->findText(QString::number(port)) < 0) box->addItem(QString::number(port));
    }
  }
  // A pair needs two different ports, so a single free one is reported like none.
  if (frei.size() < 2) {
    teile_.prompts.message(WindowPrompts::Icon::Critical, teile_.texte.text(2, kTextColumn),
                           teile_.texte.text(53, kMessageColumn));
  }
  if (!installiert) {
    // Starts with two different ports where possible: of ten entries, index 9 in the first list
    // and (10 - 1) / 2 = 4 in the second. With one entry both land on index 0 and TestPort keeps
    // Apply off.
    combo1_->setCurrentIndex(combo1_->count() - 1);
    combo2_->setCurrentIndex((combo2_->count() - 1) / 2);
    TestPort();
  }
}

void EmulPort::TestAktiv() { portDeinst_->setEnabled(WeiterleitungsEinrichtung::lesen().paarGespeichert()); }

void EmulPort::TestPort() {
  // Two empty lists also compare as equal, so Apply stays off there too.
  const bool gleich = combo1_->currentText() == combo2_->currentText();
  const QString farbe = gleich ? QStringLiteral("color: red") : QString();
  label1_->setStyleSheet(farbe);
  label2_->setStyleSheet(farbe);
  einstOK_->setEnabled(!gleich && combo1_->count() > 0);
}

void EmulPort::fehlerMelden(const QString& beschreibung, int nummer) {
  teile_.prompts.message(WindowPrompts::Icon::Critical, QStringLiteral("Error"),
                         QStringLiteral("Virtual Port Settings\n") + beschreibung + u'(' + QString::number(nummer) + u')');
}

// A port number of 0 leaves out that half of the work: (21, 22) withdraws COM21 and publishes
// COM22, (0, 22) only publishes, (22, 0) only withdraws. Without an existing prefix there is
// nothing to do, which counts as success.
bool EmulPort::veroeffentlichen(int alterSoftwarePort, int softwarePort) {
  if (!teile_.prefix || !teile_.prefix->vorhanden()) return true;
  wine::WineRegistry registry(*teile_.prefix);
  if (alterSoftwarePort > 0 && alterSoftwarePort != softwarePort) wine::comZuruecknehmen(registry, alterSoftwarePort);
  if (softwarePort <= 0) return true;
  const QString systemReg = teile_.prefix->registryDatei(Registry::HKEY_LOCAL_MACHINE);
  // Tested ahead of the write so that the message can name the registry file that refuses it.
  if (!QFileInfo(systemReg).isWritable()) {
    teile_.prompts.message(WindowPrompts::Icon::Critical, QStringLiteral("Error"),
                           QStringLiteral("No write permission: ") + systemReg);
    return false;
  }
  if (!wine::comVeroeffentlichen(registry, softwarePort, teile_.tabelle.geraet(softwarePort))) {
    fehlerMelden(QStringLiteral("COM%1: ").arg(softwarePort) + systemReg, kFehlerNichtGefunden);
    return false;
  }
  return true;
}

void EmulPort::EinstOKClick() {
  WeiterleitungsEinrichtung einrichtung = WeiterleitungsEinrichtung::lesen();
  const int eigener = nummer(combo1_);
  const int navi = nummer(combo2_);
  // An unchanged pair only closes the dialog; a running pair is not interrupted. To make the same
  // pair anew, use the remove button with a modifier key.
  if (einrichtung.paarGespeichert() && einrichtung.paarEigener == eigener && einrichtung.paarNavi == navi) {
    close();
    return;
  }
  const QString ordner = teile_.tabelle.virtualPortFolder();
  // Checked before anything is stored, so a folder without write permission leaves the previous
  // set-up as it was.
  if (!beschreibbar(ordner)) {
    teile_.prompts.message(WindowPrompts::Icon::Critical, QStringLiteral("Error"), QStringLiteral("No write permission: ") + ordner);
    return;
  }
  // Kept before the new number overwrites it, because veroeffentlichen() needs it to withdraw the
  // old COM port.
  const int alterNavi = einrichtung.paarNavi;
  einrichtung.paarEigener = eigener;
  einrichtung.paarNavi = navi;
  // hochfahren() is given no port numbers, so the new ones have to be in the stored set-up before
  // it runs.
  einrichtung.schreiben();
  if (!teile_.paar.hochfahren()) {
    fehlerMelden(teile_.paar.fehler(), kFehlerNichtGefunden);
  } else {
    veroeffentlichen(alterNavi, navi);
  }
  // Runs after a failed start as well: the numbers are stored by then, so the pair can be removed
  // or re-created.
  TestAktiv();
}

void EmulPort::PortDeinstAusloesen(Qt::KeyboardModifiers modifiers) {
  WeiterleitungsEinrichtung einrichtung = WeiterleitungsEinrichtung::lesen();
  if (modifiers & kUmschalter) {
    // Re-create: the stored pair made anew.
    teile_.paar.herunterfahren();
    // The set-up is tested first, so no start is tried without a stored pair.
    if (!einrichtung.paarGespeichert() || !teile_.paar.hochfahren()) {
      teile_.prompts.message(WindowPrompts::Icon::Critical, QStringLiteral("Error"),
                             QStringLiteral("Virtual Port Settings\nFile not found! Reinstall!"));
    } else {
      // The port number has not changed, so there is nothing to withdraw and 0 stands for the old
      // one.
      veroeffentlichen(0, einrichtung.paarNavi);
    }
  } else {
    teile_.paar.herunterfahren();
    // Taken from the set-up read at the start; the loop below deletes the stored value. Only the
    // two pair values go, while the splitter's entries under the same key remain.
    const int navi = einrichtung.paarNavi;
    for (const QString& name : {WeiterleitungsEinrichtung::kPaarEigener, WeiterleitungsEinrichtung::kPaarNavi}) {
      Registry::WertLoeschen(Registry::HKEY_CURRENT_USER, ComPortTabelle::kPortTableKey, name);
    }
    veroeffentlichen(navi, 0);
  }
  TestAktiv();
}

void EmulPort::showEvent(QShowEvent* ereignis) {
  QDialog::showEvent(ereignis);
  ueberHauptfensterZentrieren(*this);
}

}  // namespace korvian
