#pragma once

#include "main/mapwindow/window/karten_maus.h"
#include "main/mapwindow/window/karten_menu.h"
#include "platform/session/program_start.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

class QAction;
class QMenu;
class QWidget;

namespace korvian {

class DruckerDialog;
class Kompositor;
class WindowPrompts;
struct ProgramValues;

// What the map's mouse and keys ask of the map window.
struct KartenMausDienste {
  KartenAnsicht& ansicht;
  Kompositor& kompositor;
  FolgeSchalter& schalter;
  ProgramValues& werte;
  WindowPrompts& prompts;
  // The boxes and timers take the follow state; the timers named restart their count.
  std::function<void(NeuerTimerStart)> schalterAbgleichen{};
  // Redraws around the position (degrees) with LetMap False and Info True.
  std::function<void(double lon, double lat)> ShowKarte{};
  // The enabled state of the redraw timer, read and set around a redraw after a drag.
  std::function<bool()> showMapLaeuft{};
  std::function<void(bool)> showMapSchalten{};
  // The handlers of "Zoom +" and "Zoom -".
  std::function<void()> zoomIn{};
  std::function<void()> zoomOut{};
  // A double click outside the full view takes the position (1/100000 degree) as destination.
  std::function<void(KoordPaar)> zielAusKarte{};
  // Entry 4: the GPS position becomes the point (degrees).
  std::function<void(double lon, double lat)> startpunkt{};
  // The window caption.
  std::function<void(const QString&)> titel{};
  // The nearest place within 25 km of a position (1/100000 degree), for the printed title.
  std::function<std::optional<QString>(KoordPaar)> ortsname{};
  // Shows a picture in the map box.
  std::function<void(const QImage&)> zeigeBild{};
  // The map-management box, and the calibration step (0 none).
  std::function<bool()> MapKalib{};
  std::function<int()> KalibSchritt{};
  // A left click on the map without a drag (the calibration clicks); optional.
  std::function<void(QPointF)> klick{};
  // What the map box shows during a calibration, under the crosshair; optional, a null
  // picture means the compositor's.
  std::function<QImage()> kalibrierBild{};
  // The POI information under the pointer: stopped at a press, restarted while the pointer
  // hovers (at its position); optional.
  std::function<void()> mapInfoStoppen{};
  std::function<void(QPointF)> mapInfoNeuStarten{};
};

// The map picture box's mouse, keys and context menu (MenuPicture): dragging with a live
// preview and re-centring at the release, double clicks that set the destination or zoom,
// arrow keys that pan and Page Up/Down that change the zoom level, the coordinate read-out in
// the caption, and the entries that set destination or start point, open or copy the hovered
// object's information, save and print the map.
class KartenMausSteuerung final : public QObject {
  Q_OBJECT

 public:
  // Menu entries by their index.
  enum Eintrag { Zielpunkt = 2, Zwischenziel = 3, Startpunkt = 4, Trenner = 5, Oeffnen = 6, Kopieren = 7,
                 Trenner2 = 8, Speichern = 10, Drucken = 11 };

  KartenMausSteuerung(QWidget* feld, KartenMausDienste dienste, QObject* parent = nullptr);
  ~KartenMausSteuerung() override;

  const KartenMaus& maus() const { return maus_; }
  QMenu& menu() { return *MPicture_; }
  QAction* MenuPicture(int index) const;
  // The hovered object's information: entries 5 to 7 shown and filled, or hidden when empty.
  void setzeInfo(const KartenInfo& info);
  // Captions of "Save..." and "Print..." from the button texts.
  void beschrifte(const QString& speichern, const QString& drucken);
  // The printer dialog of "Print..."; without one it prints nothing.
  void setzeDrucker(DruckerDialog* drucker) { drucker_ = drucker; }
  // Where entry 6 opens web addresses (default: the desktop's opener).
  void setzeOeffner(SystemAPI::UrlOeffner& oeffner) { oeffner_ = &oeffner; }
  // Runs a menu entry as if it was chosen.
  void MenuPicture_Click(int index);

  void MouseDown(QPointF punkt, bool rechts, QPoint global);
  void MouseMove(QPointF punkt);
  void MouseUp(QPointF punkt);
  void DblClick(bool umschalt);
  void KeyDown(int keyCode, int shift);
  void KeyUp() { maus_.KeyUp(); }

 protected:
  bool eventFilter(QObject* objekt, QEvent* ereignis) override;

 private:
  void anhalten(bool auchZoom);
  void zeigeVorschau(QPointF versatz);
  void zeigeFadenkreuz(QPointF punkt);
  void koordinatenTitel(QPointF punkt);
  QString titelText();
  void speichern(const QString& titel);
  void drucken(const QString& titel);
  QString text(int zeile) const;
  void zustandMelden();

  QPointer<QWidget> feld_;
  KartenMausDienste d_;
  KartenMaus maus_;
  KartenInfo info_;
  DruckerDialog* drucker_ = nullptr;
  SystemAPI::UrlOeffner* oeffner_;
  QMenu* MPicture_ = nullptr;
  std::map<int, QAction*> eintraege_;
};

}  // namespace korvian
