#pragma once

#include "main/mapwindow/downloads/box_download_lauf.h"
#include "main/mapwindow/downloads/kachel_werkzeug_lauf.h"
#include "platform/wineprefix/wine_prefix.h"

#include <QGroupBox>

#include <functional>
#include <memory>

class QPushButton;
class QRadioButton;

namespace korvian {

class InternetTransfers;
class NoticeSink;
class OSMDataApi;
class WindowPrompts;
struct ProgramValues;

// What the frame "Map Download " asks of the map window.
struct KartenDownloadDienste {
  ProgramValues& werte;
  KartenAnsicht& ansicht;
  const KartenImport& import;
  NoticeSink& notices;
  WindowPrompts& prompts;
  // The program's downloads; null: the OSM option stays off.
  InternetTransfers* transfers = nullptr;
  // The map server's object; null without one.
  std::function<OSMDataApi*()> osm{};
  // The redraw timer off and on, the status text over the map, one redraw.
  std::function<void(bool)> redrawTimer{};
  std::function<void(const QString&)> osmStatus{};
  std::function<void()> einmalZeichnen{};
  // An import runs (true: import button off, cancel shown, base map rebuilt) or ended.
  std::function<void(bool)> importLaeuft{};
  // The lists read again: "Installed Vector Maps" and the picture maps.
  std::function<void()> OSMMapsRead{};
  std::function<void()> MapsLesen{};
  std::function<void(const QString&)> titel{};
  // The map window minimised (true) around the tools' notice, restored (false).
  std::function<void(bool)> minimieren{};
  // A language text with its templates filled (TextVorlage).
  std::function<QString(int zeile, int spalte)> vorlage{};
  // The loaded picture of that name released.
  std::function<void(const QString&)> bildFreigeben{};
};

// The frame "Map Download " of the map page: the OSM data of the shown area (downloaded and
// imported by the map server), or a picture map of it made by an outside tile tool, chosen by
// three option buttons and started by "Map Download".
class KartenDownloadRahmen final : public QGroupBox, private BoxDownloadFenster, private KachelWerkzeugFenster {
  Q_OBJECT

 public:
  explicit KartenDownloadRahmen(KartenDownloadDienste dienste, QWidget* parent = nullptr);
  ~KartenDownloadRahmen() override;

  void BMapDownload_Click();
  // The option "OSM - Vektorkarte" enabled (only with the program's downloads) or disabled.
  void vektorOptionFrei(bool frei);
  // Esc: a running box download is cancelled.
  void abbrechen();
  // The box download; null without the program's downloads.
  const BoxDownload* boxDownload() const { return box_.get(); }

  QRadioButton* OptionOSMData = nullptr;
  QRadioButton* OptionOSM = nullptr;
  QRadioButton* OptionMapC = nullptr;
  QPushButton* BMapDownload = nullptr;

 private:
  void werkzeugLauf();
  // The stored path of the chosen tool, else one the user picks; empty when cancelled.
  QString werkzeugFinden(KachelWerkzeug werkzeug, const KachelWerkzeugLauf& lauf);

  // BoxDownloadFenster
  void redrawTimerSchalten(bool an) override;
  void setzeOSMStatus(const QString& text) override;
  void downloadKnopf(bool an) override;
  void importBeginnt() override;
  void importEndet() override;
  void einmalZeichnen() override;
  void installierteKarte(const QString& zeile) override;
  void zuGross() override;
  // KachelWerkzeugFenster
  bool hinweis(const QString& titel, const QString& text) override;
  void meldung(const QString& text) override;
  QString mapDateiWaehlen(const QString& vorschlag) override;
  void zwischenablage(const QString& text) override;
  void bildFreigeben(const QString& name) override;

  KartenDownloadDienste d_;
  wine::WinePrefix prefix_;
  std::unique_ptr<BoxDownload> box_;
};

}  // namespace korvian
