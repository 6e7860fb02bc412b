#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QListWidget;
class QPushButton;

namespace korvian {

class ImportAnzeige;
class OSMDataApi;
struct KartenAnsicht;
class KartenVerwaltung;
class NoticeSink;
class WindowPrompts;
struct GpsFix;
struct ProgramValues;

// What the command table asks of the map window.
struct KartenBefehlsDienste {
  ProgramValues& werte;
  KartenAnsicht& ansicht;
  const GpsFix& fix;
  NoticeSink& notices;
  WindowPrompts& prompts;
  // The map server's object; null without one.
  std::function<OSMDataApi*()> osm{};
  // The same for a job the user starts: a map server lost earlier is started anew (null when it
  // cannot be, which the window has said).
  std::function<OSMDataApi*()> osmFuerAuftrag{};
  // The Start switch, the route request ("Navigation", part of the guidance), "Schliessen" and
  // the settings dialog on its map page.
  std::function<void()> starten{};
  std::function<void()> navigation{};
  std::function<void()> schliessen{};
  std::function<void(int seite)> einstellungen{};
  // The destination text of the map (ZielText), read and set.
  std::function<QString()> zielText{};
  std::function<void(const QString&)> setzeZielText{};
  // One step of the destination search for the place box (its timer step and Enter).
  std::function<void()> sucheSchritt{};
  // The selected track is forgotten (TrackTabelle, TrackNummer).
  std::function<void()> trackLeeren{};
  // One tick of the follow timer, and the redraw timer switched on.
  std::function<void()> folgeTick{};
  std::function<void()> showMapEin{};
  // The next redraw rebuilds the base map.
  std::function<void()> basiskarteVerwerfen{};
  // The window caption.
  std::function<void(const QString&)> titel{};
  // The texts of the place box and the coordinate boxes.
  std::function<QString()> ortText{};
  std::function<QString()> breiteText{};
  std::function<QString()> laengeText{};
  // The reason asked by "Route melden"; none when cancelled.
  std::function<std::optional<QString>(const QString& frage, const QString& titel, const QString& vorgabe)> eingabe{};
  // The files chosen for "Durchsuchen..." (any number); empty when cancelled.
  std::function<QStringList(const QString& filter, const QString& ordner)> dateienWaehlen{};
  // The picture-map list: the record index of the selected map (0 none), the list read again
  // and "Zoom -" pressed.
  std::function<int()> gewaehlteKarte{};
  std::function<void()> MapsLesen{};
  std::function<void()> zoomOut{};
  // The picked file's map name into the box MapFileTxt (its name without its last four
  // characters, a packed extract also without its packing's ending).
  std::function<void(const QString&)> mapFileText{};
  // The option "OSM - Vektorkarte" enabled or disabled during an import.
  std::function<void(bool)> vektorOption{};
  // The status text over the map (OSMStatus) emptied.
  std::function<void()> osmStatusLeeren{};
};

// The command buttons of the map window (CButton, index = command) and their dispatcher, the
// right-click resets of Home and Favorit, and the picture buttons' icons.
class KartenBefehle {
 public:
  explicit KartenBefehle(KartenBefehlsDienste dienste) : d_(std::move(dienste)) {}

  // The lists of the destination search and the buttons that change with imports and maintenance.
  struct Steuerelemente {
    QListWidget* Suchergebnis = nullptr;
    QListWidget* Suchergebnis2 = nullptr;
    QListWidget* SuchNr = nullptr;
    QPushButton* durchsuchen = nullptr;  // 21
    QPushButton* abbrechen = nullptr;    // 23
    QPushButton* wartung[3] = {};        // 30, 31, 32
    QPushButton* routeMelden = nullptr;  // 2
    ImportAnzeige* importAnzeige = nullptr;  // the status line under the import row
  };
  void setzeSteuerelemente(const Steuerelemente& s) { s_ = s; }
  void setzeVerwaltung(KartenVerwaltung* verwaltung) { verwaltung_ = verwaltung; }
  KartenVerwaltung* verwaltung() const { return verwaltung_; }

  // The list the arrows 10 and 11 move in ("Box", "Str", "Nr"; set by the search).
  QString listenTag;
  // "Refresh" while command 6 runs.
  QString refreshTag;
  // The picture or import file being worked on, and the OSM file handed to the map server.
  QString KartenName;
  QString ImportDatei;

  void CButton_Click(int index);
  // The right button on Home (9) or Favorit (16) empties that destination.
  void CButton_MouseDown(int index, bool rechts);
  // The map server's WorkEnde: code 2 ends the import started for ImportDatei; its text says
  // what the import wrote or why it failed.
  void WorkEnde(quint8 ergebnis, const QString& text);
  // Whether a maintenance call or an import is waiting for the map server.
  bool wartet() const { return wartet_; }

 private:
  void ortBefehl();
  void koordinatenBefehl();
  void routeMelden();
  void zielBefehl(int latSetting, const QString& titel);
  void listeSchritt(bool hoch);
  void bildLoeschen();
  void importAbbrechen();
  void wartung(int index);
  void durchsuchen();
  void mehrereDateien(const QStringList& dateien);
  void eineDatei(const QString& datei);
  // A chosen file that is neither an extract nor a picture: said as a failed import's error.
  void keinAuszug(const QString& datei);
  // Imports one OSM file synchronously; true when the server reports no error.
  bool osmImport(const QString& datei, QString& fehler);
  void tasteFreigeben(bool frei);

  KartenBefehlsDienste d_;
  Steuerelemente s_;
  KartenVerwaltung* verwaltung_ = nullptr;
  QString letzteDatei_;
  QString ordner_;
  bool wartet_ = false;
};

// The file filter of "Durchsuchen...".
QString importFilter();

// A filter of name and pattern pairs ("Name (*.a)|*.a;*.b|Other|*.c") as a file dialog's
// filter list ("Name (*.a *.b);;Other (*.c)").
QString dialogFilter(const QString& filter);

// The right-click reset of a destination pair (9 Home: settings 110..112; 16 Favorit: 114..116).
void zielLeeren(ProgramValues& werte, int index);

}  // namespace korvian
