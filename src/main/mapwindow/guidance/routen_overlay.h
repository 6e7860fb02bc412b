#pragma once

#include "main/mapwindow/view/karten_ebenen.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace korvian {

class NoticeSink;
class TemplateEnvironment;
class cFont;
class cGraphics;
struct AktStrasseRec;
struct GpsFix;
struct NaviStatusRec;
struct SettingsArrays;

// What guidance needs of the program outside the map window.
class FuehrungsDienste {
 public:
  virtual ~FuehrungsDienste() = default;
  // `SystemAPI.SpracheBeschaeftigt`.
  virtual bool SpracheBeschaeftigt() const = 0;
  // `Abdunklung.WarnShow`.
  virtual void WarnShow(const QString& bild, const QString& text) = 0;
  // The window in front, or nullopt where the window system cannot tell.
  virtual std::optional<quint64> vordergrund() const = 0;
  // Brings the window to the front (`SystemAPI.NaviVordergrund`).
  virtual void nachVorne(quint64 fenster) = 0;
  // Whether the window is one of this program's own (the instrument window, ...).
  virtual bool eigenesFenster(quint64 fenster) const = 0;
};

// The turn-by-turn overlay (ShowInfo): the top boxes, the trip and route lines, the manoeuvre
// panel with its staged announcements, the server status line and the speed-limit sign.
class RoutenOverlay final : public KartenEbene {
 public:
  struct Lage {
    NaviStatusRec& navi;
    AktStrasseRec& strasse;
    const GpsFix& fix;
    const SettingsArrays& settings;
    const TemplateEnvironment& vorlagen;
    NoticeSink& hinweise;
    const QString& OSMStatus;
    const QString& GarminStatus;
    double& GammaStand;   // the day-and-night design state: -2 tunnel, 2 back to day
    double& GammaFaktor;  // -1: computed anew at the next tick
    QString programmPfad{};
    QString schriftName{};
    std::function<QString()> zielText{};
    std::function<QString()> zielInfo{};
    std::function<QString()> fahrtInfo{};
    // Positions come; without them no manoeuvre is drawn or announced (it is not current).
    // Unset: they come.
    std::function<bool()> positionKommt{};
    std::function<bool()> showStreet{};   // ShowStreet of the current map
    std::function<bool()> vollansicht{};
    std::function<int()> zeichenmodus{};
    std::function<void()> navigationDruecken{};  // CButton 8
    // The map window itself: its handle, whether it is visible, showing or hiding it.
    std::function<quint64()> kartenfenster{};
    std::function<bool()> kartenfensterSichtbar{};
    std::function<void(bool)> zeigeKartenfenster{};
    FuehrungsDienste* dienste = nullptr;
  };
  explicit RoutenOverlay(Lage lage) : l_(std::move(lage)) {}
  bool zeichne(KartenMalKontext& kontext) override;

 private:
  struct Zeichnung;
  void tunnel();
  void obereBoxen(Zeichnung& z);
  void untereZeilen(Zeichnung& z, bool manoeverGezeigt);
  bool manoever(Zeichnung& z, const QString& status);
  // The text of an instruction; #3 is the roundabout exit of its angle `winkel`.
  QString manoeverText(const QString& anweisung, qint32 winkel) const;
  void panel(Zeichnung& z, const QString& text, double km, int klasse);
  void pfeil(Zeichnung& z, float y0);
  void statusZeile(Zeichnung& z, const QString& status);
  void tempoSchild(Zeichnung& z);
  void melde(const QString& text, int kategorie, bool ton, int sekunden);
  void nachVorne(bool ansage);
  void zurueckNachAblauf();
  QString sprache(int zeile) const;

  Lage l_;
  // The window brought to the front for announcements.
  struct Gemerkt {
    quint64 fenster = 0;
    bool kartenfensterSichtbar = false;
    QDateTime zeit;
  };
  std::optional<Gemerkt> gemerkt_;
};

}  // namespace korvian
