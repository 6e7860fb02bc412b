/*
 * Lets the GPS connection work against an abstract interface while the real main window does the
 * showing and asking. The object holds nothing but a reference to that window, so what the getters
 * return is the window's present state, including changes made by the user or other code.
 */
#pragma once

#include "main/gps/receiver/gps_connection_host.h"

#include <QString>

#include <optional>

namespace korvian {

class GPSWindow;

// The main window as the GPS connection sees it: menus, timers, labels, notices, boxes and file
// dialogs.
class GpsWindowHost final : public GpsVerbindungsFenster {
 public:
  // The window is borrowed, not owned, and has to outlive this host.
  explicit GpsWindowHost(GPSWindow& window) : window_(window) {}
  // Const here covers only the host: the window comes back changeable, and const methods could
  // alter it too.
  GPSWindow& window() const { return window_; }

  QString titel() const override;
  void setzeTitel(const QString& titel) override;
  QString rohdaten() const override;
  void setzeRohdaten(const QString& text) override;
  void neuZeichnen() override;
  void ereignisse() override;
  void pause(int ms) override;
  void debug(const QString& zeile) override;
  void timerSchalten(GpsTimer timer, bool an) override;
  void timerIntervall(GpsTimer timer, int ms) override;

  void hinweis(const QString& text, int kategorie, bool ton, int sekunden) override;
  void meldung(Symbol symbol, const QString& titel, const QString& text) override;
  bool shiftGehalten() const override;
  void gpsStatus(const QString& text) override;
  void kilometerText(const QString& text) override;

  QString menueText(GpsMenue menue, int index) const override;
  void setzeMenueText(GpsMenue menue, int index, const QString& text) override;
  void setzeMenueAktiv(GpsMenue menue, int index, bool aktiv) override;
  bool menueHaken(GpsMenue menue, int index) const override;
  void setzeMenueHaken(GpsMenue menue, int index, bool haken) override;
  bool timerLaeuft(GpsTimer timer) const override;
  QString textVorlage(const QString& vorlage, const QString& wert) const override;
  std::optional<QString> dateiSpeichern(const QString& vorschlag, const QString& filter,
                                        const QString& ordner) override;
  std::optional<QString> dateiOeffnen(const QString& filter, const QString& ordner) override;

 private:
  // Both go by the control's name, so a misspelt name shows up only as empty text or a write
  // without effect, never as an error.
  QString label(const QString& name) const;
  void setLabel(const QString& name, const QString& text);

  GPSWindow& window_;
};

}  // namespace korvian
