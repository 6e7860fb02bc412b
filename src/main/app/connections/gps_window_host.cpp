/*
 * Carries out the GPS connection's requests on the main window by forwarding them to its menus,
 * timers, prompts and named labels. Two local switches first turn the connection's own menu and
 * timer enums into the window's. Labels and menu entries are looked up anew on each call, so
 * nothing is cached here, and a label that is not found reads as empty text and swallows writes.
 */
#include "main/app/connections/gps_window_host.h"

#include "common/run/debug_log.h"
#include "common/run/pause.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/window_prompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>

namespace korvian {
namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators points out a new
// GpsMenue value; the return below it only catches values without a case.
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

// A value without a case ends at AblaufTimer, so a new GpsTimer needs its own line here or its
// calls would switch that timer.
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

}  // namespace

// The mode is asked again for each line, and outside debug mode the line is dropped.
void GpsWindowHost::debug(const QString& zeile) {
  const DebugLog& log = programDebugLog();
  if (log.DebugModus()) log.DebugAusgabe(QString(), zeile);
}

QString GpsWindowHost::titel() const {
  return window_.windowTitle();
}

void GpsWindowHost::setzeTitel(const QString& titel) {
  window_.SetzeCaption(titel);
}

// The label itself is the store: this reads back what setzeRohdaten last put on the window.
QString GpsWindowHost::rohdaten() const {
  return label(QStringLiteral("GPS_Daten"));
}

void GpsWindowHost::setzeRohdaten(const QString& text) {
  setLabel(QStringLiteral("GPS_Daten"), text);
}

// update() only queues a repaint; within a long step nothing is drawn until events run, for
// instance through ereignisse().
void GpsWindowHost::neuZeichnen() {
  window_.update();
}

// Pending timer ticks and menu clicks run inside this call, so the caller can be re-entered and
// must have its state in order first.
void GpsWindowHost::ereignisse() {
  QCoreApplication::processEvents();
}

void GpsWindowHost::pause(int ms) {
  Pause(ms);
}

void GpsWindowHost::timerSchalten(GpsTimer timer, bool an) {
  QTimer& t = window_.timer(mainTimer(timer));
  if (an) {
    // Starting a running QTimer begins its interval afresh, with the length last set.
    t.start();
  } else {
    t.stop();
  }
}

void GpsWindowHost::timerIntervall(GpsTimer timer, int ms) {
  window_.timer(mainTimer(timer)).setInterval(ms);
}

void GpsWindowHost::hinweis(const QString& text, int kategorie, bool ton, int sekunden) {
  window_.Hinweis(text, kategorie, ton, sekunden);
}

void GpsWindowHost::meldung(Symbol symbol, const QString& titel, const QString& text) {
  window_.prompts().message(
      symbol == Symbol::Kritisch ? WindowPrompts::Icon::Critical : WindowPrompts::Icon::Information, titel, text);
}

// Asks for the keys held right now; keyboardModifiers() would only know the state as of the last
// events processed.
bool GpsWindowHost::shiftGehalten() const {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

void GpsWindowHost::gpsStatus(const QString& text) {
  setLabel(QStringLiteral("GPS_Status"), text);
}

void GpsWindowHost::kilometerText(const QString& text) {
  setLabel(QStringLiteral("Kilometer"), text);
}

QString GpsWindowHost::menueText(GpsMenue menue, int index) const {
  const QAction* item = window_.menus().item(menuArray(menue), index);
  return item ? item->text() : QString();
}

void GpsWindowHost::setzeMenueText(GpsMenue menue, int index, const QString& text) {
  if (QAction* item = window_.menus().item(menuArray(menue), index)) item->setText(text);
}

void GpsWindowHost::setzeMenueAktiv(GpsMenue menue, int index, bool aktiv) {
  if (QAction* item = window_.menus().item(menuArray(menue), index)) item->setEnabled(aktiv);
}

bool GpsWindowHost::menueHaken(GpsMenue menue, int index) const {
  return window_.menus().ticked(menuArray(menue), index);
}

void GpsWindowHost::setzeMenueHaken(GpsMenue menue, int index, bool haken) {
  window_.menus().setTicked(menuArray(menue), index, haken);
}

bool GpsWindowHost::timerLaeuft(GpsTimer timer) const {
  return window_.timer(mainTimer(timer)).isActive();
}

// Works on a copy because replace() changes its string in place. "#1/#2" with wert "7" gives
// "7/#2", leaving the other placeholder for a further call.
QString GpsWindowHost::textVorlage(const QString& vorlage, const QString& wert) const {
  QString text = vorlage;
  return text.replace(QStringLiteral("#1"), wert);
}

std::optional<QString> GpsWindowHost::dateiSpeichern(const QString& vorschlag, const QString& filter,
                                                     const QString& ordner) {
  return window_.prompts().saveFileName(vorschlag, filter, ordner);
}

std::optional<QString> GpsWindowHost::dateiOeffnen(const QString& filter, const QString& ordner) {
  return window_.prompts().openFileName(filter, ordner);
}

QString GpsWindowHost::label(const QString& name) const {
  const WindowControl* control = window_.control(name);
  return control ? control->text() : QString();
}

void GpsWindowHost::setLabel(const QString& name, const QString& text) {
  if (WindowControl* control = window_.control(name)) control->setText(text);
}

}  // namespace korvian
