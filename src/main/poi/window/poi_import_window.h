#pragma once

#include "main/poi/export/export_dienste.h"
#include "main/poi/export/export_lauf.h"
#include "main/poi/import/poi_import.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvian {

class PoiAnzeige;
class PoiExport;
class SoundPlayer;
struct GpsFix;

// The POI management window `Import`: in import mode the user picks POI files and imports
// them into groups; in settings mode the user edits, saves or deletes a group. The work is
// done by PoiImport (evaluation, import run) and PoiAnzeige (groups, removals).
class PoiImportWindow : public QDialog {
  Q_OBJECT

 public:
  enum class Modus { Import, Einstellungen };

  struct Dienste {
    PoiImportDienste importDienste;  // prompts, texts, settings, clock ...
    PoiAnzeige* anzeige = nullptr;   // `GPSWindow.POIAnzeige`
    const GpsFix* fix = nullptr;     // the current position for it
    std::function<void(const QString&)> sprechen;  // `SystemAPI.Sprechen`, asynchronous
    SoundPlayer* sound = nullptr;
    // `Abdunklung.WarnShow`: preview of the big warning (picture, display name).
    std::function<void(const QString&, const QString&)> warnShow;
    QString einstellungenTitel;      // caption of the POI menu entry "Einstellungen..."
    // The export to navigation programs (folder, texts, settings, clock and event pump are
    // taken from importDienste).
    PoiExportDienste exportDienste;
    // The column dialog `ImportAdd` of an address list: the import name, or "Exit". Empty: the
    // window's own dialog.
    std::function<QString(const QString& path)> adressDialog;
    // The modal geocoding instruction; empty: the window's own.
    std::function<void()> anleitungsDialog;
  };

  PoiImportWindow(Dienste dienste, Modus modus, QWidget* parent = nullptr);
  ~PoiImportWindow() override;

  // `Import.POIDatenlesen` and `Import.POIDatenanzeigen`.
  void POIDatenlesen();
  void POIDatenanzeigen();

  const PoiImport& model() const { return import_; }
  PoiExport& exporter() { return *exporter_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void createControls();
  void applyFont();
  void applyCaptions();
  void showValues();
  void takeValues();
  void showPicture(QLabel* box, const QString& file, bool stretched);
  void drawAngle();
  void evaluate();
  void chooseFiles();
  void choosePicture(int index);
  void chooseSound();
  void nowImport();
  void deleteGroup();
  void speakTest();
  void showMultiFileCaption();
  // `Export` Click: the groups of the list to the navigation programs found.
  void exportClick();
  // The evaluation of an address list, and its geocoding into the intermediate file.
  void evaluateAddressList(const QString& path);
  bool geocodeAddressList();
  // The instruction while the user geocodes in the browser; the program's windows step aside.
  void geocodingAnleitung();
  QString adressDialog(const QString& path);
  QString text(int row, int column = 1) const;
  QString buttonText(int index) const;

  Dienste dienste_;
  Modus modus_;
  PoiImport import_;
  PoiExportInfo exportInfo_;
  std::unique_ptr<PoiExport> exporter_;
  QStringList dateiListe_;  // element 0 the folder, then the file names
  int dateiNummer_ = 0;
  bool vezezModus_ = false;
  bool adressModus_ = false;  // AdressModus: the file is an address list
  QString adressName_;        // the import name the column dialog returned
  bool showing_ = false;    // values are being put into the controls
  bool busy_ = false;       // an import runs (and lets events run)

  QGroupBox* frame1_ = nullptr;
  QGroupBox* frame2_ = nullptr;
  QGroupBox* frame3_ = nullptr;
  QGroupBox* frame4_ = nullptr;
  QLineEdit* importFileTxt_ = nullptr;
  QPushButton* searchFile_ = nullptr;
  QCheckBox* delAfter_ = nullptr;
  QComboBox* poiAuswahl_ = nullptr;
  QPushButton* poiDel_ = nullptr;
  QLabel* info_ = nullptr;
  QLabel* label1_ = nullptr;
  QLineEdit* poiName_ = nullptr;
  QLabel* labCat_ = nullptr;
  QComboBox* comboCat_ = nullptr;
  QLabel* picture1_ = nullptr;
  QLabel* labIcon_ = nullptr;
  QPushButton* searchPic0_ = nullptr;
  QLineEdit* entfPOI_ = nullptr;
  QLabel* label5_ = nullptr;
  QCheckBox* syncNavi_ = nullptr;
  QLineEdit* timePOI_ = nullptr;
  QLabel* label3_ = nullptr;
  QLineEdit* anglePOI_ = nullptr;
  QLabel* label4_ = nullptr;
  QLabel* winkelAnzeige_ = nullptr;
  QLabel* label2_ = nullptr;
  QLineEdit* soundPOI_ = nullptr;
  QPushButton* searchSound_ = nullptr;
  QPushButton* soundTest_ = nullptr;
  QCheckBox* check1_ = nullptr;
  QLabel* label6_ = nullptr;
  QLineEdit* speakPOI_ = nullptr;
  QPushButton* speakTest_ = nullptr;
  QCheckBox* check2_ = nullptr;
  QLabel* picture4_ = nullptr;
  QLabel* labIcon2_ = nullptr;
  QPushButton* searchPic1_ = nullptr;
  QPushButton* nowImport_ = nullptr;
  QCheckBox* updateCheck_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* command3_ = nullptr;
};

}  // namespace korvian
