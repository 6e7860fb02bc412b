#pragma once

#include "main/app/connections/gps_connection_parts.h"
#include "main/poi/warning/warnung_dienste.h"
#include "main/traffic/window/tmc_nachbarn.h"

#include <functional>
#include <memory>

namespace korvian {

class GPSWindow;
class MeldungsListe;
class NoticeChannel;
class TrafficWindowParts;
class VEZEZInfo;
class Warnung;
struct GpsFix;

// The POI warning mini window and the POI-guide detail sheet in the program: POI menu item 2
// opens and closes the warning window (`MiniPOIAktiv`), the traffic window's list refresh passes
// it a record and opens the sheet, the GPS loop writes its distance label.
class PoiWarnungParts final : public TmcPoiWarnung, public MiniPoiFenster, private WarnungDienste {
 public:
  // What the windows reach beyond the main window.
  struct Nachbarn {
    std::function<NoticeChannel*()> notices;
    TmcFensterdienste* fenster = nullptr;
    std::function<void(int index)> MPOI_Click;
    std::function<void(int menuNummer)> touchMenue;
  };

  PoiWarnungParts(GPSWindow& window, const MeldungsListe& meldungen, const GpsFix& fix, TrafficWindowParts& traffic);
  ~PoiWarnungParts() override;
  PoiWarnungParts(const PoiWarnungParts&) = delete;
  PoiWarnungParts& operator=(const PoiWarnungParts&) = delete;

  void setNachbarn(Nachbarn nachbarn) { n_ = std::move(nachbarn); }
  // The main window's key handling, set by the program.
  std::function<void(int keyCode, int shift)> tastendruck;

  // POI menu item 2.
  bool offen() const { return aktiv_ == -1; }
  void zeigen();
  void entladen();
  // The detail sheet at program end.
  void detailEntladen();

  // TmcPoiWarnung
  bool MiniPOIAktiv() const override { return aktiv_ == -1; }
  void Anzeigen(int index) override;
  void ShowInfo(const Meldung& poi) override;
  // MiniPoiFenster
  bool gezeigt() const override { return offen(); }
  void WarnEntf(const QString& text) override;

 private:
  SettingsArrays& settings() override;
  const LanguageTexts& texte() const override;
  int& Zeichenmodus() override;
  const MeldungsListe& meldungen() const override { return meldungen_; }
  double geschwindigkeit() const override;
  QImage symbol(const QString& icon) const override;
  void Hinweis(const QString& text, int kategorie, bool mitTon, int sekunden) override;
  void vordergrundMerken() override;
  void NaviVordergrund(int schritte) override;
  void Form_KeyDown(int keyCode, int shift) override;
  void schliessen() override;
  void poiListeZeigen() override;
  void hauptfensterHerholen() override;
  void touchMenue(int menuNummer) override;
  void fehlerMeldung(const QString& titel, const QString& text) override;
  std::optional<QPoint> freierPlatz(const QSize& groesse) const override;

  GPSWindow& window_;
  const MeldungsListe& meldungen_;
  const GpsFix& fix_;
  TrafficWindowParts& traffic_;
  Nachbarn n_;
  int aktiv_ = 0;
  std::unique_ptr<Warnung> warnung_;
  std::unique_ptr<VEZEZInfo> info_;
};

}  // namespace korvian
