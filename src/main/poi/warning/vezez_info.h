#pragma once

#include "main/poi/warning/vezez_daten.h"
#include "main/poi/warning/vezez_zeichnung.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPrinter;
class QPushButton;
class QScrollBar;

namespace korvian {

struct LanguageTexts;
struct Meldung;

namespace SystemAPI {
class UrlOeffner;
}

// What the detail sheet takes from the program.
struct VezezInfoDienste {
  QString programmPfad;
  const LanguageTexts* texte = nullptr;
  // The traffic message window's colour (a Windows colour value).
  std::function<qint32()> fensterFarbe;
  // Opens the link labels' addresses; null: the desktop's opener.
  SystemAPI::UrlOeffner* oeffner = nullptr;
  // The printer of `ButPrint`; null: the system's default printer.
  std::function<std::unique_ptr<QPrinter>()> drucker;
};

// `VEZEZInfo`: the details of a POI-guide POI (address, contacts, features, offers, opening
// hours, payment, photos, description) drawn as a sheet into a 600 x 1024 bitmap, shown in
// `PAus`, scrolled in six steps by `VScroll` or the wheel, and printed. Modeless; its place and
// size are kept under Software\Korvian\VEZEZ.
class VEZEZInfo : public QWidget {
 public:
  static constexpr int kBlattBreite = 600;
  static constexpr int kBlattHoehe = 1024;

  explicit VEZEZInfo(VezezInfoDienste dienste, QWidget* parent = nullptr);
  ~VEZEZInfo() override;

  // Fills, draws and shows the sheet of the POI of message record `poi`.
  void ShowInfo(const Meldung& poi);

  void VScroll_Change();
  void ButPrint_Click();
  void LabWWW_Click();
  void LabMail_Click();

  // State and controls (tests).
  const VezezBlatt& blatt() const { return blatt_; }
  const VezezMasse& masse() const { return masse_; }
  const QImage& blattBild() const { return bild_; }
  // Vertical offset at which `PAus` shows the sheet (pixels).
  int versatz() const { return versatz_; }
  QScrollBar& VScroll() const { return *vScroll_; }
  QWidget& PAus() const { return *pAus_; }
  QLabel& LabMail() const { return *labMail_; }
  QLabel& LabWWW() const { return *labWWW_; }
  QPushButton& ButPrint() const { return *butPrint_; }
  QPushButton& ButClose() const { return *butClose_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A switch of the language: the buttons' texts again.
  void customEvent(QEvent* event) override;

 private:
  class Bildfeld;
  struct Zeichenobjekte;

  void Form_Load();
  void knopfTexte();
  void Form_Unload();
  // Places the controls by the window's inner size.
  void Form_Resize();
  void steuerelementeAnlegen();
  void blattAnzeigen(int versatz);
  bool scrollbar() const;
  SystemAPI::UrlOeffner& oeffner() const;

  VezezInfoDienste d_;
  std::unique_ptr<Zeichenobjekte> gdi_;
  VezezBlatt blatt_;
  VezezMasse masse_;
  QImage bild_;
  int versatz_ = 0;
  QPoint start_;
  bool verschieben_ = false;
  QWidget* pAus_ = nullptr;  // a Bildfeld
  QScrollBar* vScroll_ = nullptr;
  QPushButton* butClose_ = nullptr;
  QPushButton* butPrint_ = nullptr;
  QWidget* labelPic_ = nullptr;
  QLabel* labMail_ = nullptr;
  QLabel* labWWW_ = nullptr;
};

}  // namespace korvian
