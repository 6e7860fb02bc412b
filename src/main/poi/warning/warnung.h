#pragma once

#include "main/poi/warning/warnung_layout.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

namespace korvian {

class cGDIP;
class HinterEigenenFenstern;
class WarnungDienste;
struct Meldung;

// `Warnung`: the POI warning mini window. A frameless tool window that stays on top (over a
// navigation program too), has no task-bar entry and is shown without taking the focus; it shows
// one record of the message table (symbol, distance and time, title and an arrow towards it), or
// its empty state, and hands the focus back to the window that was in front. It steps behind the
// program's own windows and dialogs while one of them overlaps it. Its controls are
// drawn, not child widgets: in plain mode
// (`Zeichenmodus` 10) with the painter, else as one frame through the drawing classes.
class Warnung : public QWidget {
 public:
  static constexpr int kLeer = 255;  // "nothing to show"
  static constexpr int kLeerHoeheTwips = 280;

  // `miniPOIAktiv`: the program's flag (-1 while the window is open), set here on activation and
  // cleared by the close box.
  Warnung(WarnungDienste& dienste, int& miniPOIAktiv, QString programmPfad, QString programmName,
          QWidget* parent = nullptr);
  ~Warnung() override;

  // Shows record `AT` of the message table; 255 or an empty table shows the empty state.
  void Anzeigen(int AT);
  // The layout step: colours, fonts, places and pictures from the settings and INI files.
  void Beschriftung();
  // Paints the frame of the drawing classes for record `AT`.
  void GDIZeichnen(int AT);
  // The drawing session's error: plain drawing from now on and a message.
  void gdip_Error(qint32 lGdiError, const QString& sErrorDesc, const QString& sClassName);
  // The distance label, also written by the GPS loop.
  void setWarnEntf(const QString& text);

  // What the window shows now (tests, the program).
  const WarnungLayout& layout() const { return layout_; }
  const QString& WarnEntf() const { return entf_; }
  const QString& WarnInfo() const { return info_; }
  const QString& WarnInfoToolTip() const { return infoTip_; }
  qint32 hintergrundFarbe() const { return hintergrund_; }
  qint32 entfFarbe() const { return entfFarbe_; }
  qint32 titelFarbe() const { return titelFarbe_; }
  int aktuellerDatensatz() const { return aktuell_; }
  // Height in pixels the window has (0 while the empty state hides it).
  int hoehe() const { return hoehe_; }
  // The last frame drawn.
  const QImage& bild() const { return bild_; }
  // The two labels as drawn now (in the empty state's bar on one line) and the fonts they are
  // drawn in: their own, or smaller where their text would not fit whole into the label.
  const WarnungLayout& beschriftungsLayout() const;
  QFont entfSchrift() const;
  QFont infoSchrift() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void customEvent(QEvent* event) override;

 private:
  enum class Steuerelement { Form, WarnPic, WarnRichtung, WarnEntf, WarnInfo, CClose };
  struct Zeichenobjekte;

  bool gdiModus() const;
  void Form_Load();
  void zeichnenObjekteAnlegen();
  void farbsatz(bool warnung);
  void titelSetzen(const QString& titel);
  void WarnInfo_Change();
  void hoeheSetzen(int pixel);
  void zeichnen();
  void klassischZeichnen(const Meldung* meldung);
  Steuerelement steuerelementBei(QPoint punkt) const;
  void positionSpeichern();
  const Meldung* datensatz(int AT) const;
  QImage richtungsBild() const;

  WarnungDienste& dienste_;
  int& miniPOIAktiv_;
  QString programmPfad_;
  QString programmName_;
  WarnungLayout design_;
  WarnungLayout layout_;
  WarnungLayout balken_;  // the labels in the empty state's bar
  bool imBalken_ = false;
  QString entf_;
  QString info_;
  QString infoTip_;
  qint32 hintergrund_ = 0;
  qint32 entfFarbe_ = 255;
  qint32 titelFarbe_ = kWeiss;
  int aktuell_ = 0;
  int hoehe_ = 0;
  int gespeicherteHoehe_ = 0;
  QImage formBild_;  // the background picture in plain mode
  QImage bild_;
  QPoint start_;
  bool verschieben_ = false;
  std::unique_ptr<Zeichenobjekte> gdi_;
  HinterEigenenFenstern* hinten_ = nullptr;  // a child of the window
};

}  // namespace korvian
