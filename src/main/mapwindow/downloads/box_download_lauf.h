#pragma once

#include "common/run/clock.h"
#include "main/mapwindow/view/karten_ansicht.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>

namespace korvian {

class InternetTransfers;
class NoticeSink;
class OSMDataApi;

// What a box download asks of the map window.
class BoxDownloadFenster {
 public:
  virtual ~BoxDownloadFenster() = default;
  // The redraw timer `Timer_ShowMap` off (during the start) and on.
  virtual void redrawTimerSchalten(bool an) = 0;
  // The status text over the map (`OSMStatus`).
  virtual void setzeOSMStatus(const QString& text) = 0;
  // The button "Map Download" (`BMapDownload`).
  virtual void downloadKnopf(bool an) = 0;
  // The import of the box runs: import button off, cancel button shown, `OptionOSMData` off,
  // base map rebuilt; and its end, which undoes that.
  virtual void importBeginnt() = 0;
  virtual void importEndet() = 0;
  // The map drawn once (a tick of the redraw handler), showing the server's status text.
  virtual void einmalZeichnen() = 0;
  // A new line of the list "Installed Vector Maps".
  virtual void installierteKarte(const QString& zeile) = 0;
  // The view is too large: asks whether to go to the page of ready-made maps and opens it.
  virtual void zuGross() = 0;
};

// The OSM branch of "Map Download": the shown area's OSM data downloaded by the download server
// into Maps/OSM/Feedgate.xml, imported by the map server and recorded as "Box <lon>_<lat>".
// Esc cancels it (abbrechen).
class BoxDownload final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kZiel = 1;  // the download's Target

  BoxDownload(InternetTransfers& transfers, QString programmOrdner, BoxDownloadFenster& fenster, NoticeSink& notices,
              const Clock& clock, QLocale locale = QLocale::system());

  // The map server object the import runs on (the window's); nullptr while there is none.
  void setzeServer(OSMDataApi* server);

  // Starts the download of the box from the map-data server; false when the box is too large
  // or the download could not be started (both told to the user).
  bool starten(const SichtBoxRec& box, const QString& server);
  // Esc: the running download is dropped, the server's status text cleared and the button back.
  void abbrechen();

  bool laedt() const { return laedt_; }
  bool importiert() const { return importiert_; }
  // The name the running box is imported under ("Box 07,4_43,7.dwl"); empty when none.
  const QString& ImportDatei() const { return ImportDatei_; }
  QString zielDatei() const;

 private:
  void EventDownload_InetDownload(quint8 Ergebnis, qint16 Ziel);
  void WorkEnde(quint8 Ergebnis, const QString& Text);
  void serverVerloren();

  InternetTransfers& transfers_;
  QString programmOrdner_;
  BoxDownloadFenster& fenster_;
  NoticeSink& notices_;
  const Clock& clock_;
  QLocale locale_;
  QPointer<OSMDataApi> server_;
  QString ImportDatei_;
  bool laedt_ = false;
  bool importiert_ = false;
};

}  // namespace korvian
