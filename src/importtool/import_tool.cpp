/*
 * Runs the import window: it builds the controls, drives the map server object over D-Bus and
 * turns its events into label texts and button states. The search button supplies the file and
 * enables the import; the import button starts the server's job and the status timer. The server's
 * end event, or its loss, stops the timer and gives the search button back, and a successful end
 * also writes the map's descriptor into Maps/OSM. The handlers share jobStatus_ and the server
 * pointer, which entlade() clears before it deletes the server object.
 */
#include "importtool/import_tool.h"

#include "common/files/path_functions.h"
#include "common/geo/osm_map_descriptor.h"
#include "mapserver/core/client/import_end_text.h"
#include "mapserver/core/client/osm_data_proxy.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace korvian {
namespace {

// 5955 x 3210 twips.
constexpr QSize kFormGroesse(397, 214);
// Wide enough for a file name and the hint on few lines.
constexpr int kTextBreite = 520;

// Builds the path without creating the folder; WorkEnde does that before it writes the descriptor.
QString osmOrdner(const QString& programmOrdner) {
  return QDir(programmOrdner).filePath(QStringLiteral("Maps/OSM"));
}

}  // namespace

QString StandardDialoge::osmDatei(QWidget* fenster, const QString& startOrdner) {
  return QFileDialog::getOpenFileName(fenster, QString(), startOrdner, QStringLiteral("OSM-Files (OSM) (*.osm)"));
}

void StandardDialoge::fehler(QWidget* fenster, const QString& text) {
  QMessageBox::information(fenster, fenster ? fenster->windowTitle() : QString(), text);
}

// The controls are built first, since the checks that follow write to the labels. A missing server
// and a missing folder are each reported, in that order, and neither stops the construction.
ImportTool::ImportTool(QString programmOrdner, QDBusConnection bus, ImportToolDialoge& dialoge, const Clock& clock,
                       int statusIntervallMs, QWidget* parent)
    : QWidget(parent), programmOrdner_(std::move(programmOrdner)), dialoge_(dialoge), clock_(clock) {
  setObjectName(QStringLiteral("ImportTool"));
  setWindowTitle(QStringLiteral("Korvian - OpenStreetMap - Import"));
  baueSteuerelemente();
  TOSMInfo.setInterval(statusIntervallMs);
  connect(&TOSMInfo, &QTimer::timeout, this, &ImportTool::TOSMInfo_Timer);

  // Found out once here and read by both button handlers, so a folder created later does not
  // enable the import in this window.
  ordnerDa_ = !programmOrdner_.isEmpty() && QFileInfo(programmOrdner_).isDir();
  Label1->setText(QStringLiteral("Wenn sie die erzeugten Daten auf einem anderen PC nutzen möchten, kopieren sie den "
                                 "Inhalt des ") +
                  QDir::toNativeSeparators(osmOrdner(programmOrdner_)) + QStringLiteral(" Verzeichnisses."));

  EventOSMUpdater = new OSMDataProxy(bus, this);
  if (OSMOK()) {
    EventOSMUpdater->setReadOnly(false);
    EventOSMUpdater->setSetMaster(0);
    EventOSMUpdater->setAktDir(programmOrdner_);
    EventOSMUpdater->setImportLang(QStringLiteral("de"));
    EventOSMUpdater->setdmode(false);
    connect(EventOSMUpdater, &OSMDataApi::WorkEnde, this, &ImportTool::WorkEnde);
    connect(EventOSMUpdater, &OSMDataProxy::serverLost, this, &ImportTool::serverVerloren);
    // The folder's state as the server found it, an incomplete map above all.
    const QString fehler = EventOSMUpdater->LastError();
    if (!fehler.isEmpty()) {
      LInfo->setText(QStringLiteral("OSM Error: ") + fehler);
      // Cleared once shown, so that the next status tick or error report does not show the same
      // text again.
      EventOSMUpdater->setLastError(QString());
    }
  } else {
    dialoge_.fehler(this, QStringLiteral("OSM-Modul Error. Bitte installieren sie Korvian neu."));
  }
  if (!ordnerDa_) {
    dialoge_.fehler(this, QStringLiteral("Programmordner nicht gefunden: ") + QDir::toNativeSeparators(programmOrdner_));
  }
}

ImportTool::~ImportTool() { entlade(); }

void ImportTool::baueSteuerelemente() {
  auto* frame2 = new QGroupBox(QStringLiteral("Import-Datei wählen"));
  MapFileTxt = new QLineEdit;
  MapFileTxt->setObjectName(QStringLiteral("MapFileTxt"));
  CSearch = new QPushButton(QStringLiteral("Durchsuchen.."));
  CSearch->setObjectName(QStringLiteral("CSearch"));
  CImport = new QPushButton(QStringLiteral("Import starten"));
  CImport->setObjectName(QStringLiteral("CImport"));
  // Stays off until CSearch_Click gets a file; typing a path into MapFileTxt does not enable it.
  CImport->setEnabled(false);
  auto* wahl = new QHBoxLayout(frame2);
  wahl->addWidget(MapFileTxt, 1);
  wahl->addWidget(CSearch);
  wahl->addWidget(CImport);

  auto* frame1 = new QGroupBox(QStringLiteral("Fortschritt "));
  LInfo = new QLabel(QStringLiteral("Info"));
  LInfo->setObjectName(QStringLiteral("LInfo"));
  LOSM = new QLabel(QStringLiteral("Import Informationen"));
  LOSM->setObjectName(QStringLiteral("LOSM"));
  for (QLabel* l : {LInfo, LOSM}) l->setWordWrap(true);
  auto* fortschritt = new QVBoxLayout(frame1);
  fortschritt->addWidget(LInfo);
  fortschritt->addWidget(LOSM);

  auto* frame3 = new QGroupBox(QStringLiteral("Hinweise "));
  Label1 = new QLabel;
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  (new QVBoxLayout(frame3))->addWidget(Label1);

  auto* form = new QVBoxLayout(this);
  form->addWidget(frame2);
  form->addWidget(frame1, 1);
  form->addWidget(frame3);
  // A fixed border: the window takes the size its texts need, at least the form's size.
  for (QLabel* l : {LInfo, LOSM, Label1}) l->setMinimumWidth(kTextBreite);
  form->setSizeConstraint(QLayout::SetFixedSize);
  setMinimumSize(kFormGroesse);
  // Centres by the window's size at this moment: on a 1920 x 1040 area at 0,0, a 600 x 400 window
  // moves to 959 - 299 = 660 and 519 - 199 = 320. Growing later does not centre it again.
  if (const QScreen* bildschirm = screen()) move(bildschirm->availableGeometry().center() - rect().center());

  connect(CSearch, &QPushButton::clicked, this, &ImportTool::CSearch_Click);
  connect(CImport, &QPushButton::clicked, this, &ImportTool::CImport_Click);
}

// Also false after entlade(), which has cleared the pointer by then.
bool ImportTool::OSMOK() const { return EventOSMUpdater && EventOSMUpdater->isValid(); }

// Cancelling returns before anything changes, so an earlier file and the button state stay.
// Without the program folder the file is taken over but the import stays off.
void ImportTool::CSearch_Click() {
  const QString datei = dialoge_.osmDatei(this, QDir(programmOrdner_).filePath(QStringLiteral("Maps")));
  if (datei.isEmpty()) return;
  MapFileTxt->setText(datei);
  CImport->setEnabled(ordnerDa_);
}

void ImportTool::CImport_Click() {
  TOSMInfo.start();
  if (!OSMOK() || !ordnerDa_) return;
  QFont fett = CImport->font();
  fett.setBold(true);
  CImport->setFont(fett);
  // Both buttons go off before the job starts, so no second one can be started from here. The
  // search button returns with WorkEnde or serverVerloren, the import button only with the next
  // file choice.
  CImport->setEnabled(false);
  CSearch->setEnabled(false);
  LInfo->setText(QStringLiteral("OSM Import ") + NurDateiname(MapFileTxt->text()) + QStringLiteral(" begonnen um ") +
                 clock_.now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
  // Set before StartImport, so that an end event arriving during that call already counts as this
  // window's import.
  jobStatus_ = kImportGestartet;
  EventOSMUpdater->StartImport(MapFileTxt->text());
}

void ImportTool::TOSMInfo_Timer() {
  // The reads wait for the server with events running; a tick during them is skipped.
  if (statusLaeuft_ || !OSMOK()) return;
  statusLaeuft_ = true;
  const QString status = EventOSMUpdater->StatusTxt();
  // Events that ran during StatusTxt() may have closed the window and cleared the pointer, so the
  // server is tested again before the second read.
  const QString fehler = OSMOK() ? EventOSMUpdater->LastError() : QString();
  statusLaeuft_ = false;
  LOSM->setText(status + QLatin1Char('\n') + fehler);
}

// Result 1 appends the server's last error and leaves buttons and timer alone. Result 2 releases
// the search button and stops the timer even when no import was started here; only a started one
// adds text and can write the descriptor. Other values change nothing.
void ImportTool::WorkEnde(quint8 ergebnis, const QString& text) {
  if (!OSMOK()) return;
  if (ergebnis == 1) {
    const QString fehler = EventOSMUpdater->LastError();
    if (!fehler.isEmpty()) {
      LInfo->setText(LInfo->text() + QStringLiteral("OSM Error: ") + fehler);
      EventOSMUpdater->setLastError(QString());
    }
  } else if (ergebnis == 2) {
    if (jobStatus_ == kImportGestartet) {
      // An empty text from importFailure means success; with a failure text no descriptor is
      // written.
      const QString fehler = importFailure(text);
      if (!fehler.isEmpty()) {
        LInfo->setText(LInfo->text() + QStringLiteral("OSM Import - ") + fehler);
      } else {
        LInfo->setText(LInfo->text() + QStringLiteral("OSM Import - ") + text);
        QDir().mkpath(osmOrdner(programmOrdner_));
        OSMMapsSave(osmOrdner(programmOrdner_), MapFileTxt->text(), clock_.now().date());
      }
      EventOSMUpdater->setStatusTxt(QString());
      EventOSMUpdater->setLastError(QString());
    }
    CSearch->setEnabled(true);
    TOSMInfo.stop();
  }
}

// Reads LastError() without asking OSMOK() first, since the lost server need not count as valid
// any more and its error would then go unshown.
void ImportTool::serverVerloren() {
  // The server ended under a running import: it failed, and the search button comes back.
  LInfo->setText(LInfo->text() + QStringLiteral("OSM Import - ") +
                 (EventOSMUpdater ? EventOSMUpdater->LastError() : QString()));
  CSearch->setEnabled(true);
  TOSMInfo.stop();
}

void ImportTool::closeEvent(QCloseEvent* event) {
  entlade();
  event->accept();
}

// Runs on closing and again from the destructor, where the cleared pointer ends the second call
// early. An import still running at this point ends without this window writing its descriptor.
void ImportTool::entlade() {
  TOSMInfo.stop();
  if (!EventOSMUpdater) return;
  OSMDataProxy* server = EventOSMUpdater;
  // Cleared and disconnected before StopAfter(), so a handler that runs during that call finds no
  // server and no further server event reaches the closing window.
  EventOSMUpdater = nullptr;
  disconnect(server, nullptr, this, nullptr);
  // The server finishes a running import and then ends the object itself.
  if (server->isValid()) server->StopAfter();
  delete server;
}

}  // namespace korvian
