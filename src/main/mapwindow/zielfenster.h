#pragma once

#include "main/mapwindow/fenster_werte.h"
#include "main/mapwindow/folge_modus.h"
#include "main/mapwindow/karten_server.h"
#include "main/mapwindow/kartenbild.h"
#include "main/mapwindow/kompositor.h"
#include "main/mapwindow/orte_datenbank.h"
#include "main/mapwindow/orte_ebene.h"

#include <QDBusConnection>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTabWidget;

namespace korvian {

class DebugLog;
class KartenFeld;
class NoticeSink;
struct GpsFix;
struct ProgramValues;

// The map window (caption "Kartenansicht"): the map picture box at the left, the set-up pages at
// the right, the zoom buttons, "Schliessen" and "Start" below. It loads its map records, server
// objects and kept values when made, follows the GPS on its timer and, when closed, only hides
// while a map-server job is pending or the full view is shown; otherwise it saves and releases
// everything once a running redraw has returned.
class Zielfenster final : public QWidget, private FolgeFenster {
  Q_OBJECT

 public:
  // `ausMenu`: opened from the touch menu (DialogParameter 20): the window covers `hauptPlatz`
  // and saves no place.
  Zielfenster(ProgramValues& werte, const GpsFix& fix, NoticeSink& notices, const DebugLog& log,
              QDBusConnection bus, bool ausMenu, const QRect& hauptPlatz, QWidget* parent = nullptr);
  ~Zielfenster() override;

  // The Start switch: between the set-up pages and the full map view.
  void Starten_Click();

  const QString& tag() const { return tag_; }
  KartenAnsicht& ansicht() { return ansicht_; }
  Kompositor& kompositor() { return kompositor_; }
  KartenServer& server() { return server_; }
  FolgeSchalter& schalter() { return schalter_; }
  bool entladen() const { return entladen_; }

 signals:
  // The window was unloaded (saved and released).
  void entladenFertig();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void baueSteuerelemente();
  void laden(bool ausMenu, const QRect& hauptPlatz);
  void entlade();
  void layout();
  void zeichneUm(double lon, double lat, bool letMap, bool info);
  void nachZoom(ZoomFolge folge);
  void timerAbgleichen();
  void schalterAbgleichen();
  void followTick();
  QString text(int zeile) const;

  // FolgeFenster
  void ShowDaten(double lon, double lat) override;
  void zeichneUmMitte() override;
  void navigationDruecken() override {}
  bool strassenAbfrageFaellig() const override { return false; }
  QString osmServerStatus() const override;

  ProgramValues& werte_;
  const GpsFix& fix_;
  KartenAnsicht ansicht_;
  Kartenbild kartenbild_;
  KartenWahl wahl_{kartenbild_};
  KartenEbenen ebenen_;
  OrteDatenbank orteDatenbank_;
  OrteEbene orteEbene_{orteDatenbank_};
  KartenServer server_;
  Kompositor kompositor_;
  FolgeSchalter schalter_;
  FolgeModus folge_;
  QString tag_;
  int symbolGroesse_ = 3;
  bool entladen_ = false;

  KartenFeld* MapPic = nullptr;
  QTabWidget* SSTab = nullptr;
  QComboBox* SuchState = nullptr;
  QComboBox* SuchBox = nullptr;
  QComboBox* SuchStr = nullptr;
  QPushButton* Navigation = nullptr;
  QPushButton* Home = nullptr;
  QPushButton* Favorit = nullptr;
  QPushButton* ZoomOutKnopf = nullptr;
  QPushButton* ZoomNormalKnopf = nullptr;
  QPushButton* ZoomInKnopf = nullptr;
  QPushButton* Schliessen = nullptr;
  QPushButton* Starten = nullptr;
  QCheckBox* SKarte = nullptr;
  QCheckBox* ZoomAuto = nullptr;
  QCheckBox* SDrehen = nullptr;
  QTimer Timer_ShowMap;
  QTimer Timer_Fokus;
  QTimer Timer_Zoom;
  QTimer Timer_Start;
};

}  // namespace korvian
