#pragma once

#include "main/mapwindow/track_page/track_ebenen.h"
#include "main/mapwindow/track_page/wegpunkt_poi.h"
#include "tracks/track_point.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace korvian {

class NoticeSink;
class TemplateEnvironment;
class WindowPrompts;
struct ProgramValues;

// What the track page asks of the map window.
class TrackSeitenFenster {
 public:
  virtual ~TrackSeitenFenster() = default;
  // Stops following and rotating while the map follows or the focus timer runs, so that the
  // map stays on the chosen track.
  virtual void folgenAnhalten() = 0;
  // Shows the map around (lon, lat) at the zoom level of the scale value, without following.
  virtual void zeigeBereich(double lon, double lat, double zoomWert) = 0;
  // Redraws the map once (one tick of the redraw timer).
  virtual void neuZeichnen() = 0;
  // Takes the point as destination with its text and presses Start.
  virtual void zielSetzen(const QString& zielText, float lon, float lat) = 0;
  // Shows the on-screen keyboard typing into the field named `feld` ("Titel", "Bemerkung").
  virtual void ShowTouchPad(const QString& feld) = 0;
};

// The Extras menu's "Tracking aktiv" item of the main window.
class TrackingSchalter {
 public:
  virtual ~TrackingSchalter() = default;
  virtual bool trackingAktiv() const = 0;
  // Presses the item (`MExtra_Click` 2).
  virtual void trackingEinschalten() = 0;
};

// The main window's parts the map window reaches through its track page.
struct TrackNachbarn {
  WindowPrompts& prompts;
  TrackingSchalter& tracking;
  WegpunktTabelle& wegpunkte;
};

// The track page of the map window: the recorded days (or the imported GPX tracks), the tracks
// of the chosen day, their title and remark, the info label, GPX export and import. Choosing a
// day or track loads its points into the window's own read-only track object, centres the map
// on them and draws them through the stored-track layer.
class TrackSeite final : public QWidget {
  Q_OBJECT

 public:
  TrackSeite(ProgramValues& werte, TrackSeitenFenster& fenster, const TrackNachbarn& nachbarn,
             NoticeSink& notices, const TemplateEnvironment& vorlagen, QWidget* parent = nullptr);

  // Fills the day list from the track store of the marked page.
  void InitTrackList();
  void LTrackList_Click();
  void LTrackNr_Click();
  void LabelSelTrack_Click();
  void LabelSelImport_Click();
  void LabelTrackInfo_Click();
  // The chosen day's way points become warning points for a while.
  void LoadWPasPOI();
  void ExportTrack();
  void ImportTrack();
  // The page's commands: 3 (track point as destination), 14 and 15 (list up, down), 18
  // (export), 19 (import), 26 (save title and remark), 27 (delete).
  void CButton_Click(int index);
  // The captions from the language texts and the info label's state of tracking.
  void beschrifte();
  // The info label's text for the values of a drawn track.
  void zeigeTrackInfo(const TrackInfoWerte& werte);

  TrackAuswahl& auswahl() { return auswahl_; }
  TrackPoint& TrackDaten() { return daten_; }
  bool importSeite() const { return importSeite_; }
  // The way points of the chosen day (the Tag of `LTrackList`).
  int wegpunkte() const { return wegpunkte_; }

  QListWidget* LTrackList = nullptr;
  QListWidget* LTrackNr = nullptr;
  QLineEdit* LabelTTitel = nullptr;
  QPlainTextEdit* LabelTInfo = nullptr;
  QLabel* LabelTrackInfo = nullptr;
  QPushButton* LabelSelTrack = nullptr;
  QPushButton* LabelSelImport = nullptr;
  QCheckBox* CTrackAll = nullptr;
  QLabel* LabelZeitZone = nullptr;
  QLineEdit* WertZeitZone = nullptr;  // hours added to the times of imported tracks

 protected:
  bool eventFilter(QObject* objekt, QEvent* ereignis) override;

 private:
  // The page while a GPX import runs: disabled, showing the file, no stored track drawn.
  class ImportLaeuft {
   public:
    ImportLaeuft(TrackSeite& seite, const QString& datei);
    ~ImportLaeuft();
    ImportLaeuft(const ImportLaeuft&) = delete;
    ImportLaeuft& operator=(const ImportLaeuft&) = delete;

   private:
    TrackSeite& seite_;
  };

  void baueSteuerelemente();
  QList<QStringList> tabelle();
  QString importDatenbank() const;
  // Loads the points of the chosen day and track and centres the map on them.
  bool ladePunkte();
  void zeigeFehler(bool alsHinweis);
  void markiere(bool import);
  void bewegeAuswahl(int schritt);
  QPushButton* knopf(int index) const;

  ProgramValues& werte_;
  TrackSeitenFenster& fenster_;
  TrackNachbarn nachbarn_;
  NoticeSink& notices_;
  const TemplateEnvironment& vorlagen_;
  TrackPoint daten_;
  TrackAuswahl auswahl_;
  bool importSeite_ = false;
  bool fuellen_ = false;    // the lists are being refilled: no click handling
  bool tagesListe_ = true;  // the Tag of the buttons 14 and 15: "1" the day list
  int wegpunkte_ = 0;
  QString titelTag_;
  QString infoTag_;
  std::map<int, QPushButton*> knoepfe_;
};

}  // namespace korvian
