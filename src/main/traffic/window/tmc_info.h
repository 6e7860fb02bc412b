#pragma once

#include "main/traffic/window/poi_meldungsfenster.h"
#include "main/traffic/window/meldungs_aktionen.h"
#include "main/traffic/window/meldungs_anzeige.h"
#include "main/traffic/window/pic_list.h"
#include "main/traffic/window/poi_gruppen_liste.h"
#include "main/traffic/window/schluessel_baum.h"
#include "main/traffic/window/tmc_bilder.h"
#include "main/traffic/window/tmc_nachbarn.h"
#include "main/traffic/window/twips_geometrie.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvian {

class KeyForwarder;
class MeldungsListe;
class StoredControlObject;
class TemplateEnvironment;
class WindowControl;
struct SettingsArrays;

// What the traffic window takes from the running program.
struct TmcInfoDienste {
  QString programmPfad;
  MeldungsListe* meldungen = nullptr;
  SettingsArrays* settings = nullptr;
  const TemplateEnvironment* texte = nullptr;
  int* internetIndex = nullptr;          // `InternetIndex` of the internet traffic file
  std::function<AnzeigeLage()> lage;     // speed, data age and RDS clock for a fill pass
  TmcNachbarn nachbarn;
};

// `TMCInfo`: the window on traffic messages, nearby POIs and way points. Loaded once, shown and
// hidden many times; the close box only hides it. It also holds the pictures other windows draw
// from (`PicList`, `TempBild`).
class TMCInfo : public QWidget, public PoiMeldungsfenster {
  Q_OBJECT

 public:
  static constexpr int kDesignBreite = 9855;
  static constexpr int kDesignHoehe = 5655;
  static constexpr int kSplitterDesign = 1620;

  explicit TMCInfo(TmcInfoDienste dienste, QWidget* parent = nullptr);
  ~TMCInfo() override;

  // `Form_Load`: settings, filter history, captions; again after a change of language.
  void Form_Load();
  // The left bar and the top row laid out again for the captions (after a change of language).
  void beschriftungAuslegen();
  // Fonts, colours, pictures, category and POI lists, the message tree and the layout.
  void INITForm() override;
  bool picListEmpty() const override { return picList_.empty(); }
  void clearPicList() override { picList_.clear(); }
  // `Form_Unload` at program end: sort key, splitter and filter history to the registry.
  void Form_Unload();
  void Form_Activate();

  AnzeigeKopf TMC_Meldungen_anzeigen();
  // Caption and window icon ("TMC_Rot", "TMC_Gelb", "TMC_Gruen"); an empty caption or unknown
  // icon leaves that part as it is.
  void kopfSetzen(const QString& caption, const QString& iconKey);
  int TMC_sortieren();
  void Liste(int realAT, const QString& txtMeld, int position) { anzeige_->Liste(realAT, txtMeld, position); }
  void Liste_Clear() { anzeige_->Liste_Clear(); }
  // The node exists (in the message tree with `nodPOI` 1, else in the POI list) with a text.
  bool NodeDA(const QString& nodeItem, int nodPOI) const;
  void AddFilter();
  void POI_aktualisieren();
  void SetBkColor(QTreeWidget& tv, qint32 bColor, bool colorNodes);
  void ShowSpeaker();
  void PopFormat();
  void Command4_Click();

  // Button actions (also reached by clicks).
  void sortButton(int schluessel);
  void Command6_Click();  // reset
  void Command8_Click();  // internet request
  void speechSwitch_Click();
  // The commands of the format menu on `EditControl`: 2 font, 3 text colour, 4 background,
  // 5 transparent.
  void formatBefehl(int index);
  QWidget* EditControl = nullptr;

  // The splitter drag by `x` twips with the left button held.
  void MoveControls_MouseMove(int x);

  // Set by the opener: "" normal, "Menu" from the touch start menu, "Emb" embedded.
  QString Tag;

  int SortSchluessel = 1;
  int POIZeile() const { return poiListe_->POIZeile; }
  int TrafficZeile() const { return anzeige_->TrafficZeile; }
  int WarnMeldung() const { return anzeige_->WarnMeldung; }

  // Pictures other windows draw from.
  PicList& picList() { return picList_; }
  const PicList& picList() const { return picList_; }
  TempBild& tempBild() { return tempBild_; }

  // Controls by their names (tests, the housekeeping tick, the design files).
  QTreeWidget& TMCAnzeige() const { return *tmcAnzeige_; }
  QTreeWidget& POIList() const { return *poiList_; }
  QComboBox& Filter() const { return *filter_; }
  QComboBox& ComboPOI() const { return *comboPOI_; }
  WindowControl& TMCGeschwindigkeit() const { return *geschwindigkeit_; }
  // Shows the speed or the GPS state in its box, in a smaller font where the text needs it.
  void zeigeGeschwindigkeit(const QString& text);
  WindowControl& RadioPic() const { return *radioPic_; }
  WindowControl& MoveControls() const { return *moveControls_; }
  WindowControl& SpeakPic() const { return *speakPic_; }
  QPushButton* button(const QString& name) const;
  const TwipsGeometrie& twips() const { return twips_; }
  QMenu& MFormat() const { return *mFormat_; }
  // The tree colour (`TMCAnzeige.Tag`) as decimal text.
  QString baumTag() const { return baumTag_; }
  void setBaumTag(const QString& tag) { baumTag_ = tag; }
  // The housekeeping tick: the station logo (stretched into the box).
  void setRadioLogo(const QImage& logo);

  // Window size in twips, as the layout rules see it.
  int Width() const;
  int Height() const;
  int FrameWidth() const;
  int CaptionHoehe() const;
  // The layout rule of a resize (also run by the window's resize event).
  void Form_Resize();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void controlsAnlegen();
  void buttonsAnlegen();
  void menueAnlegen();
  void verbinden();
  void bilderLaden();
  void kategorienLaden();
  void logosEinrichten();
  void filterGewaehlt();
  void splitterLegen(int left);
  void reiheEinpassen();
  int splitterFuerTexte(int links) const;
  void geschwindigkeitEinpassen();
  void fensterFormat();
  void tastendruck(int keyCode, int shift);
  void registrieren();
  PoiGruppenListe::Farben poiFarben() const;
  qint32 baumFarbe() const;
  qint32 textFarbe() const;
  QString text(int row, int column) const;

  TmcInfoDienste d_;
  TwipsGeometrie twips_;
  PicList picList_;
  TempBild tempBild_;
  FensterBilder fensterBilder_;
  QString baumTag_;
  bool entladen_ = false;

  WindowControl* geschwindigkeit_ = nullptr;
  WindowControl* radioPic_ = nullptr;
  WindowControl* moveControls_ = nullptr;
  WindowControl* speakPic_ = nullptr;
  QComboBox* filter_ = nullptr;
  QComboBox* comboPOI_ = nullptr;
  QTreeWidget* poiList_ = nullptr;
  QTreeWidget* tmcAnzeige_ = nullptr;
  QMenu* mFormat_ = nullptr;
  QList<QPushButton*> buttons_;
  KeyForwarder* tasten_ = nullptr;

  std::unique_ptr<SchluesselBaum> meldungsBaum_;
  std::unique_ptr<SchluesselBaum> poiBaum_;
  std::unique_ptr<MeldungsAnzeige> anzeige_;
  std::unique_ptr<PoiGruppenListe> poiListe_;
  std::unique_ptr<MeldungsAktionen> aktionen_;
  std::vector<std::unique_ptr<StoredControlObject>> gespeichert_;
  QPoint splitterStart_;
};

}  // namespace korvian
