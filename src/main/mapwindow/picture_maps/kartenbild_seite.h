#pragma once

#include "main/mapwindow/view/karten_ansicht.h"

#include <QImage>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSlider;

namespace korvian {

class NoticeSink;
struct SettingsArrays;

// What the picture-map page asks of the map window.
class KartenbildSeitenFenster {
 public:
  virtual ~KartenbildSeitenFenster() = default;
  // The base map is rebuilt and the map redrawn once (a tick of the redraw timer).
  virtual void karteNeuAufbauen() = 0;
  // Shows the record whole, then sets the zoom at which its picture fills the map.
  virtual void zeigeKarteGanz(int index) = 0;
};

// The frame "Picture Maps (JPG, PNG, GIF)" of the map page: the sorted list of picture maps
// with their automatic-choice ticks, the four layer boxes of the chosen map, its alias and size,
// and the position symbol's choice and size. Reading the list (MapsLesen) also loads the
// position symbol.
class KartenbildSeite final : public QWidget {
  Q_OBJECT

 public:
  KartenbildSeite(KartenAnsicht& ansicht, QString mapsFolder, SettingsArrays& settings,
                  NoticeSink& notices, KartenbildSeitenFenster& fenster, QWidget* parent = nullptr);

  // Reads the folder and Maps.ini into the map records, the list and the symbol choice; unless
  // `ohneSymbol` (plain drawing mode) the position symbol is loaded.
  void MapsLesen(bool ohneSymbol);
  // The list shows the records as they are now (after another reading of the records).
  void listeAbgleichen();
  // The alias and size of the loaded picture.
  void zeigeBild(int index, int breite, int hoehe);

  void MapListBox_Click();
  void MapListBox_ItemCheck(QListWidgetItem* zeile);
  void MapListBox_MouseUp();
  void CheckShow_Click(int index);
  void LabelMapAlias_LostFocus();
  void ComboPfeil_Click();

  // The vehicle symbol with its background colour made transparent; null until loaded.
  const QImage& Positionssymbol() const { return symbol_; }
  int symbolGroesse() const;
  // The record whose boxes are shown (the selected picture map); 0 none.
  int gewaehlt() const { return gewaehlt_; }
  void setzeSymbolGroesse(int groesse);

  QListWidget* MapListBox = nullptr;
  std::array<QCheckBox*, 5> CheckShow{};  // 1 cities, 2 streets, 3 areas, 4 other
  QLineEdit* LabelMapAlias = nullptr;
  QLabel* LabelMapInfo = nullptr;
  QComboBox* ComboPfeil = nullptr;
  QSlider* SlidePfeil = nullptr;

 private:
  void baueSteuerelemente();
  void fuelleListe();
  // Loads the symbol named by setting 155; false when its file is missing or unreadable.
  bool ladeSymbol();
  int recordMitAlias(const QString& alias) const;

  KartenAnsicht& ansicht_;
  QString mapsFolder_;
  SettingsArrays& settings_;
  NoticeSink& notices_;
  KartenbildSeitenFenster& fenster_;
  QImage symbol_;
  bool stop_ = false;  // the list is being filled: its handlers do nothing
  int gewaehlt_ = 0;   // record whose boxes are shown (the Tags of CheckShow); 0 none
};

// A position symbol picture with its background colour RGB(252, 202, 156) made transparent.
QImage transparentesSymbol(const QImage& bild);

}  // namespace korvian
