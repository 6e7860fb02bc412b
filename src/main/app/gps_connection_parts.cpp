/*
 * Lets the GPS connection work on the main window through interfaces: WindowHost turns its
 * requests into titles, labels, menu items, timers and prompts, and StandInNeighbours answers for
 * the display, traffic and service side. Both are built together with the connection in Parts, at
 * first use. A menu click enters through a handler set by connectMenus() and goes through run(),
 * which copies program values into the connection's state, makes the call and copies results back.
 * The small accessors at the end work on that state directly and copy nothing.
 */
#include "main/app/gps_connection_parts.h"

#include "common/debug_log.h"
#include "common/pause.h"
#include "main/app/stand_in.h"
#include "main/gps/virtual_ports.h"
#include "main/shell/command_text.h"
#include "main/shell/gps_window.h"
#include "main/shell/window_prompts.h"
#include "platform/program_start.h"
#include "platform/single_instance.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>

namespace korvian {
namespace {

// The switch has no default, so a compiler that checks enum switches can point out a new GpsMenue
// value without a case here. The return after it only serves values outside the listed ones.
MenuArray menuArray(GpsMenue menue) {
  switch (menue) {
    case GpsMenue::Menu: return MenuArray::Menu;
    case GpsMenue::MGPS: return MenuArray::MGPS;
    case GpsMenue::MLog: return MenuArray::MLog;
    case GpsMenue::MOber: return MenuArray::MOber;
    case GpsMenue::MExtra: return MenuArray::MExtra;
  }
  return MenuArray::Menu;
}

// Built like menuArray(): a value outside the listed ones falls back to AblaufTimer.
MainTimer mainTimer(GpsTimer timer) {
  switch (timer) {
    case GpsTimer::CommTimer: return MainTimer::CommTimer;
    case GpsTimer::AblaufTimer: return MainTimer::AblaufTimer;
    case GpsTimer::SplitterTimer: return MainTimer::SplitterTimer;
    case GpsTimer::WorkTimer: return MainTimer::WorkTimer;
    case GpsTimer::PlayerTimer: return MainTimer::PlayerTimer;
  }
  return MainTimer::AblaufTimer;
}

void standIn(const char* member) { standInLine(member); }

// The main window as the connection sees it.
class WindowHost final : public GpsVerbindungsFenster {
 public:
  explicit WindowHost(GPSWindow& window) : window_(window) {}

  QString titel() const override { return window_.windowTitle(); }
  void setzeTitel(const QString& titel) override { window_.SetzeCaption(titel); }
  QString rohdaten() const override { return label(QStringLiteral("GPS_Daten")); }
  void setzeRohdaten(const QString& text) override { setLabel(QStringLiteral("GPS_Daten"), text); }
  void neuZeichnen() override { window_.update(); }
  void ereignisse() override { QCoreApplication::processEvents(); }
  void pause(int ms) override { Pause(ms); }
  void debug(const QString& zeile) override {
    const DebugLog& log = programDebugLog();
    if (log.DebugModus()) log.DebugAusgabe(QString(), zeile);
  }
  void timerSchalten(GpsTimer timer, bool an) override {
    QTimer& t = window_.timer(mainTimer(timer));
    if (an) {
      // Starts with the interval set last, by timerIntervall() for one; on a timer that is already
      // running, QTimer begins the interval anew.
      t.start();
    } else {
      t.stop();
    }
  }
  void timerIntervall(GpsTimer timer, int ms) override { window_.timer(mainTimer(timer)).setInterval(ms); }

  void hinweis(const QString& text, int kategorie, bool ton, int sekunden) override {
    window_.Hinweis(text, kategorie, ton, sekunden);
  }
  void meldung(Symbol symbol, const QString& titel, const QString& text) override {
    // Any symbol other than Kritisch is shown with the information icon.
    window_.prompts().message(
        symbol == Symbol::Kritisch ? WindowPrompts::Icon::Critical : WindowPrompts::Icon::Information, titel, text);
  }
  bool shiftGehalten() const override {
    // Asks for the keys held at this moment; keyboardModifiers() would give the state as of the
    // last event delivered, which can be out of date during a long call.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
  }
  void gpsStatus(const QString& text) override { setLabel(QStringLiteral("GPS_Status"), text); }
  void kilometerText(const QString& text) override { setLabel(QStringLiteral("Kilometer"), text); }

  QString menueText(GpsMenue menue, int index) const override {
    // An index without a menu item reads as an empty text, and the setters below skip it, so the
    // connection needs no check of its own.
    const QAction* item = window_.menus().item(menuArray(menue), index);
    return item ? item->text() : QString();
  }
  void setzeMenueText(GpsMenue menue, int index, const QString& text) override {
    if (QAction* item = window_.menus().item(menuArray(menue), index)) item->setText(text);
  }
  void setzeMenueAktiv(GpsMenue menue, int index, bool aktiv) override {
    if (QAction* item = window_.menus().item(menuArray(menue), index)) item->setEnabled(aktiv);
  }
  bool menueHaken(GpsMenue menue, int index) const override {
    return window_.menus().ticked(menuArray(menue), index);
  }
  void setzeMenueHaken(GpsMenue menue, int index, bool haken) override {
    window_.menus().setTicked(menuArray(menue), index, haken);
  }
  bool timerLaeuft(GpsTimer timer) const override { return window_.timer(mainTimer(timer)).isActive(); }
  QString textVorlage(const QString& vorlage, const QString& wert) const override {
    // Works on a copy because QString::replace() changes the string in place. Every "#1" is
    // replaced, and a template without one comes back unchanged.
    QString text = vorlage;
    return text.replace(QStringLiteral("#1"), wert);
  }
  std::optional<QString> dateiSpeichern(const QString& vorschlag, const QString& filter,
                                        const QString& ordner) override {
    return window_.prompts().saveFileName(vorschlag, filter, ordner);
  }
  std::optional<QString> dateiOeffnen(const QString& filter, const QString& ordner) override {
    return window_.prompts().openFileName(filter, ordner);
  }

 private:
  QString label(const QString& name) const {
    // A control that the window does not have reads as empty here and is ignored by setLabel(), so
    // a window lacking a label does not stop the connection.
    const WindowControl* control = window_.control(name);
    return control ? control->text() : QString();
  }
  void setLabel(const QString& name, const QString& text) {
    if (WindowControl* control = window_.control(name)) control->setText(text);
  }

  GPSWindow& window_;
};

// The neighbours of the connection that are not built yet.
class StandInNeighbours final : public GpsAnzeigeHaken, public VerkehrsSender, public GpsVerbindungsDienste {
 public:
  explicit StandInNeighbours(const SingleInstance* instance) : instance_(instance) {}

  void verbindungBeginnt() override { standIn("verbindungBeginnt"); }
  void schleifeBeginnt() override { standIn("schleifeBeginnt"); }
  void gpsTempoNull() override { standIn("gpsTempoNull"); }

  void fuerWiedergabe() override { standIn("fuerWiedergabe"); }
  // Fixed answer: the connection is never told that a new table is needed.
  bool tabelleNeuNoetig() const override { return false; }
  void tabelleNeu(const std::array<double, 4>&) override { standIn("tabelleNeu"); }
  double gewaehlteFrequenz() const override { return 0; }
  void empfaengerZeit(qint64) override {}
  void letzterDownload(const QDateTime&) override {}

  // Without an instance object, as in a test that passes null, no other instance is reported.
  bool andereInstanzLaeuft() const override { return instance_ != nullptr && instance_->otherInstanceRunning(); }
  void logAuswertenZeigen() override { standIn("LogAuswerten"); }
  void statistikZeigen(bool) override { standIn("Statistik"); }
  void GPS_Tracking(bool, bool) override { standIn("GPS_Tracking"); }
  bool einteilungAendernAktiv() const override { return false; }
  void MTMaus_Click(int) override { standIn("MTMaus_Click"); }
  void lautstaerkeReferenzMerken() override { standIn("lautstaerkeReferenzMerken"); }
  void poiBoxZuruecksetzen() override {}
  // Programs start with their arguments split from the command text, never through a shell.
  void befehlStarten(const QString& befehl) override {
    const CommandText command = splitCommandText(befehl);
    // A command text that splits into nothing starts nothing.
    if (!command.isEmpty()) SystemAPI::ProgrammStarten(command.program, command.arguments);
  }

 private:
  const SingleInstance* instance_;
};

}  // namespace

// Holds the connection and what it works with. Members are initialised in the order of their
// declaration, not of the initialiser list, so connection has to stay last: it is given the others
// and must be built after them and destroyed before them. zeit likewise has to precede auswertung.
// The constructor dereferences clockShift, portTable, comms and clock of the program values, so
// these must be set before the first use. neighbours is passed three times because it fills three
// interfaces.
struct GpsConnectionParts::Parts {
  Parts(GPSWindow& window, const SingleInstance* instance)
      : host(window),
        neighbours(instance),
        values(window.values()),
        einstellungen(values.settings, values.texts),
        zeit(*values.clockShift),
        auswertung(zeit),
        splitter(*values.portTable),
        portpaar(*values.portTable),
        connection(GpsVerbindungsTeile{*values.comms, values.ports, stand, einstellungen, host, neighbours,
                                       neighbours, neighbours, puffer, auswertung, log, wiedergabe,
                                       *values.clock, zeit, splitter, portpaar}) {}

  WindowHost host;
  StandInNeighbours neighbours;
  ProgramValues& values;
  GpsVerbindungsStand stand;
  GpsEinstellungen einstellungen;
  const ClockShift& zeit;
  NmeaPuffer puffer;
  NmeaAuswertung auswertung;
  NmeaLog log;
  NmeaLogZeilen wiedergabe;
  GespeicherterSplitter splitter;
  GespeichertesPortpaar portpaar;
  GpsConnection connection;
};

GpsConnectionParts::GpsConnectionParts(GPSWindow& window, const SingleInstance* instance)
    : window_(window), instance_(instance) {}

// Defined here and not in the header because the unique_ptr needs the complete Parts type to
// delete it.
GpsConnectionParts::~GpsConnectionParts() = default;

// Only sets handlers and does not build the parts, so it can run before the port access exists.
// The handlers hold a plain this pointer: this object has to live as long as clicks can arrive.
void GpsConnectionParts::connectMenus() {
  MainMenus& menus = window_.menus();
  menus.setClickHandler(MenuArray::MGPS, [this](int index) { MGPS_Click(index); });
  menus.setClickHandler(MenuArray::MLog, [this](int index) { MLOG_Click(index); });
  menus.setClickHandler(MenuArray::MExtra, [this](int index) { MExtra_Click(index); });
  // With the label as context object, the connection goes away together with the label. A window
  // without this label just gets no double-click handler.
  if (WindowControl* kilometer = window_.control(QStringLiteral("Kilometer"))) {
    QObject::connect(kilometer, &WindowControl::doubleClicked, kilometer,
                     [this] { run([](GpsConnection& c) { c.Kilometer_DblClick(); }); });
  }
}

// Builds the parts on the first call and returns the same ones afterwards. The program name and
// path are copied only at that moment, so they must be set by then; later changes of these two do
// not reach the connection.
GpsConnectionParts::Parts& GpsConnectionParts::parts() {
  if (!parts_) {
    parts_ = std::make_unique<Parts>(window_, instance_);
    parts_->stand.ProgrammName = window_.values().ProgrammName;
    parts_->stand.ProgrammPfad = window_.values().ProgrammPfad;
  }
  return *parts_;
}

// The program values shared with the other parts go in before and come back after each call.
template <typename Call>
void GpsConnectionParts::run(Call call) {
  // Fetched first because the first call builds the parts, and the state filled below belongs to
  // them.
  Parts& p = parts();
  ProgramValues& values = window_.values();
  GpsVerbindungsStand& stand = p.stand;
  // Every call overwrites these fields, so a value changed elsewhere in the program reaches the
  // connection with the next call. The copy back is shorter: AnzeigeAuftrag, TrackObjekt,
  // TrackStatus, EmbeddedModus and DialogParameter go in only, and a change the connection makes
  // to them in its state is overwritten by the next call.
  stand.GPSAktiv = values.GPSAktiv;
  stand.GPSPortNr = values.GPSPortNr;
  stand.TMCAktiv = values.TMCAktiv;
  stand.AnzeigeAuftrag = values.AnzeigeAuftrag;
  stand.LogAbspielDatei = values.LogAbspielDatei;
  stand.TrackObjekt = values.TrackObjekt;
  stand.TrackStatus = values.TrackStatus;
  stand.EmbeddedModus = values.EmbeddedModus;
  // toInt() gives 0 for a text that is not a number.
  stand.DialogParameter = values.DialogParameter.toInt();
  call(p.connection);
  values.GPSAktiv = stand.GPSAktiv;
  values.GPSPortNr = stand.GPSPortNr;
  values.TMCAktiv = stand.TMCAktiv;
  values.LogAbspielDatei = stand.LogAbspielDatei;
  // Goes out only: the connection's state is the source of this value, so a change made in the
  // program values is lost after the next call.
  values.FahrzeitStart = stand.FahrzeitStart;
}

void GpsConnectionParts::MGPS_Click(int index) {
  run([index](GpsConnection& c) { c.MGPS_Click(index); });
}

void GpsConnectionParts::MLOG_Click(int index) {
  run([index](GpsConnection& c) { c.MLOG_Click(index); });
}

void GpsConnectionParts::MExtra_Click(int index) {
  run([index](GpsConnection& c) { c.MExtra_Click(index); });
}

// The search itself returns nothing; its result is the port number that run() has copied back, and
// 0 or less means that no port was found.
bool GpsConnectionParts::ComPortAuto() {
  run([](GpsConnection& c) { c.ComPortAuto(); });
  return window_.values().GPSPortNr > 0;
}

void GpsConnectionParts::ComCheck() {
  run([](GpsConnection& c) { c.ComCheck(); });
}

// Does not pass through run(): the two numbers are handled in the connection's state, and the
// program values supply just the port access.
int GpsConnectionParts::VirtuellePorts() {
  GpsVerbindungsStand& stand = parts().stand;
  SystemAPI::VirtuellePorts(window_.values().ports, stand.VirtPortNr, stand.VirtGPSNr);
  return stand.VirtGPSNr;
}

int GpsConnectionParts::PortStatus(int portNr) {
  const auto& status = parts().connection.portSuche().PortStatus;
  // Numbers outside the table give 0 instead of reading past it: with 3 entries, 0 to 2 are looked
  // up, while -1 and 3 return 0.
  return portNr >= 0 && portNr < static_cast<int>(status.size()) ? status[portNr] : 0;
}

int GpsConnectionParts::XPortNr() { return parts().stand.XPortNr; }

// The number is cut to 8 bits, so callers must keep to 0..255.
void GpsConnectionParts::setXPortNr(int port) { parts().stand.XPortNr = static_cast<quint8>(port); }

SplitterAufbau& GpsConnectionParts::splitter() { return parts().splitter; }

// Tests parts_ directly instead of calling parts(), so the question builds nothing and is answered
// with false before the first use.
bool GpsConnectionParts::logRecording() const { return parts_ && parts_->connection.LogAktiv(); }

}  // namespace korvian
