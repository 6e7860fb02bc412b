/*
 * Runs the column of controls in which picture maps are listed, ticked, renamed and filtered by
 * layer, and in which the position symbol is picked. MapsLesen fills the shared records in
 * ansicht_ and then the list. A user's action finds its record, changes it and writes it with
 * MapSave; a layer change also asks the window for a new base map. Two members steer the handlers:
 * stop_ silences the list while code changes it, and gewaehlt_ holds the record that the layer
 * boxes and the alias field write to.
 */
#include "main/mapwindow/picture_maps/kartenbild_seite.h"

#include "main/mapwindow/view/maps_ini.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/window_services/wrapped_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QVBoxLayout>

namespace korvian {
namespace {

// Index in EinstWerte[1] of the symbol's file name, such as "Pos_Arrow.bmp".
constexpr int kSymbolDatei = 155;
constexpr int kHinweisSekunden = 120;
constexpr int kSymbolMin = 1;
constexpr int kSymbolMax = 10;
const QColor kSymbolGrund(252, 202, 156);
constexpr int kSymbolNameZeichen = 10;  // the symbol box's least width, in characters

// Reverse of symbolName: "Arrow" becomes "Pos_Arrow.bmp", and symbolName turns that back into
// "Arrow". The two must change together, as the setting holds the file name and the combo box the
// short one.
QString symbolDatei(const QString& name) { return QStringLiteral("Pos_") + name + QStringLiteral(".bmp"); }

// The shown name of a symbol file name: from the fifth character on, less the extension.
QString symbolName(const QString& datei) { return datei.mid(4).chopped(4); }

// The record flag shown by each layer box.
bool KartenRecord::*flagDerBox(int index) {
  switch (index) {
    case 1: return &KartenRecord::ShowCities;
    case 2: return &KartenRecord::ShowStreet;
    case 3: return &KartenRecord::ShowAreas;
    // Box 4 lands here, as would an index outside 1 to 4.
    default: return &KartenRecord::ShowOther;
  }
}

}  // namespace

QImage transparentesSymbol(const QImage& bild) {
  // The conversion gives pixels of a picture without alpha the alpha 255, the same as in grund, so
  // whole 32-bit values can be compared below.
  QImage ergebnis = bild.convertToFormat(QImage::Format_ARGB32);
  const QRgb grund = kSymbolGrund.rgb();
  for (int y = 0; y < ergebnis.height(); ++y) {
    auto* zeile = reinterpret_cast<QRgb*>(ergebnis.scanLine(y));
    for (int x = 0; x < ergebnis.width(); ++x) {
      // Only an exact match turns transparent; a shade that is off by one in a channel stays
      // opaque.
      if (zeile[x] == grund) zeile[x] = qRgba(0, 0, 0, 0);
    }
  }
  return ergebnis;
}

KartenbildSeite::KartenbildSeite(KartenAnsicht& ansicht, QString mapsFolder, SettingsArrays& settings,
                                 NoticeSink& notices, KartenbildSeitenFenster& fenster, QWidget* parent)
    : QWidget(parent),
      ansicht_(ansicht),
      mapsFolder_(std::move(mapsFolder)),
      settings_(settings),
      notices_(notices),
      fenster_(fenster) {
  baueSteuerelemente();
}

void KartenbildSeite::baueSteuerelemente() {
  MapListBox = new QListWidget;
  // Sorting makes row numbers differ from record indexes, so the handlers look a row's record up
  // by its alias.
  MapListBox->setSortingEnabled(true);
  // The page is a narrow column: long aliases and symbol names wrap or shorten the boxes' width.
  wrapListEntries(*MapListBox);
  LabelMapAlias = new QLineEdit;
  LabelMapInfo = new QLabel;
  LabelMapInfo->setWordWrap(true);
  ComboPfeil = new QComboBox;
  ComboPfeil->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ComboPfeil->setMinimumContentsLength(kSymbolNameZeichen);
  SlidePfeil = new QSlider(Qt::Horizontal);
  SlidePfeil->setRange(kSymbolMin, kSymbolMax);
  const QString namen[] = {{}, QStringLiteral("Orte"), QStringLiteral("Stra\u00DFen"), QStringLiteral("Fl\u00E4chen"),
                           QStringLiteral("Sonstiges")};
  auto* boxen = new QGridLayout;
  // CheckShow[0] stays null, so the box number equals the index. Boxes 1 and 2 fill the first grid
  // row, 3 and 4 the second: i = 3 gives row 1, column 0.
  for (int i = 1; i <= 4; ++i) {
    CheckShow[i] = new QCheckBox(namen[i]);
    boxen->addWidget(CheckShow[i], (i - 1) / 2, (i - 1) % 2);
    // clicked is not emitted by setChecked, so showing a record's flags in the boxes does not
    // count as a user's change.
    connect(CheckShow[i], &QCheckBox::clicked, this, [this, i] { CheckShow_Click(i); });
  }
  auto* rahmen = new QGroupBox(QStringLiteral("Picture Maps (JPG, PNG, GIF)"));
  auto* innen = new QVBoxLayout(rahmen);
  innen->addWidget(MapListBox, 1);
  innen->addWidget(LabelMapAlias);
  innen->addWidget(LabelMapInfo);
  innen->addLayout(boxen);
  auto* seite = new QVBoxLayout(this);
  seite->addWidget(rahmen, 1);
  seite->addWidget(ComboPfeil);
  seite->addWidget(SlidePfeil);

  connect(MapListBox, &QListWidget::currentRowChanged, this, &KartenbildSeite::MapListBox_Click);
  // itemChanged also fires when code sets a tick, which is why code that changes rows sets stop_
  // first.
  connect(MapListBox, &QListWidget::itemChanged, this, &KartenbildSeite::MapListBox_ItemCheck);
  connect(MapListBox, &QListWidget::itemClicked, this, &KartenbildSeite::MapListBox_MouseUp);
  connect(LabelMapAlias, &QLineEdit::editingFinished, this, &KartenbildSeite::LabelMapAlias_LostFocus);
  // activated reports only a user's choice, so refilling the combo box in MapsLesen does not write
  // the setting.
  connect(ComboPfeil, &QComboBox::activated, this, &KartenbildSeite::ComboPfeil_Click);
  connect(SlidePfeil, &QSlider::valueChanged, this, [this] { fenster_.karteNeuAufbauen(); });
}

void KartenbildSeite::MapsLesen(bool ohneSymbol) {
  const KartenOrdner ordner = leseKartenOrdner(mapsFolder_);
  ansicht_.KartenListe = ordner.karten;
  QStringList& werte = settings_.EinstWerte[1];
  // The default goes only into a slot that exists and is empty, and only if the folder holds at
  // least one symbol; a symbol chosen earlier stays.
  if (werte.size() > kSymbolDatei && werte[kSymbolDatei].isEmpty() && !ordner.positionssymbole.isEmpty()) {
    werte[kSymbolDatei] = QStringLiteral("Pos_Arrow.bmp");
  }
  ComboPfeil->clear();
  ComboPfeil->addItems(ordner.positionssymbole);
  fuelleListe();
  // Records, list and symbol names are up to date here; symbol_ keeps what it held before.
  if (ohneSymbol) return;
  const QString datei = werte.value(kSymbolDatei);
  ComboPfeil->setCurrentText(symbolName(datei));
  if (!ladeSymbol()) {
    notices_.Hinweis(QStringLiteral("Error by loading position bitmap."), 3, true, kHinweisSekunden);
  }
}

void KartenbildSeite::listeAbgleichen() { fuelleListe(); }

void KartenbildSeite::fuelleListe() {
  stop_ = true;
  MapListBox->clear();
  // Rows start at record 2, so record 1 gets no row.
  for (int i = 2; i <= ansicht_.KartenListe.anzahl(); ++i) {
    const KartenRecord& karte = ansicht_.KartenListe[i];
    auto* zeile = new QListWidgetItem(karte.MapAlias);
    zeile->setFlags(zeile->flags() | Qt::ItemIsUserCheckable);
    zeile->setCheckState(karte.ShowMap ? Qt::Checked : Qt::Unchecked);
    MapListBox->addItem(zeile);
  }
  stop_ = false;
}

void KartenbildSeite::zeigeBild(int index, int breite, int hoehe) {
  // The size is shown even if the index has no record; alias and row need a valid one.
  LabelMapInfo->setText(QStringLiteral("Size: %1x%2").arg(breite).arg(hoehe));
  if (!ansicht_.KartenListe.gueltig(index)) return;
  const QString alias = ansicht_.KartenListe[index].MapAlias;
  LabelMapAlias->setText(alias);
  const QList<QListWidgetItem*> zeilen = MapListBox->findItems(alias, Qt::MatchExactly);
  if (zeilen.isEmpty()) return;
  // With stop_ set, MapListBox_ItemCheck returns at once, so the tick shown here is neither put in
  // the record nor saved.
  stop_ = true;
  MapListBox->setCurrentItem(zeilen.first());
  zeilen.first()->setCheckState(Qt::Checked);
  stop_ = false;
}

// Gives the lowest index whose alias matches exactly, or 0 if there is none; records count from 1,
// so 0 is free to mean "not found".
int KartenbildSeite::recordMitAlias(const QString& alias) const {
  for (int i = 1; i <= ansicht_.KartenListe.anzahl(); ++i) {
    if (ansicht_.KartenListe[i].MapAlias == alias) return i;
  }
  return 0;
}

void KartenbildSeite::MapListBox_Click() {
  if (stop_ || MapListBox->currentItem() == nullptr) return;
  const int index = recordMitAlias(MapListBox->currentItem()->text());
  if (index == 0) return;
  // No box click saves anything while the boxes take the record's values.
  gewaehlt_ = 0;
  const KartenRecord& karte = ansicht_.KartenListe[index];
  for (int i = 1; i <= 4; ++i) CheckShow[i]->setChecked(karte.*flagDerBox(i));
  gewaehlt_ = index;
}

void KartenbildSeite::MapListBox_ItemCheck(QListWidgetItem* zeile) {
  if (stop_ || zeile == nullptr) return;
  const int index = recordMitAlias(zeile->text());
  if (index == 0) return;
  KartenRecord& karte = ansicht_.KartenListe[index];
  karte.ShowMap = zeile->checkState() == Qt::Checked;
  // The record is changed before it is saved, because MapSave is handed the record and not the
  // tick.
  MapSave(mapsFolder_, karte);
}

void KartenbildSeite::MapListBox_MouseUp() {
  // Pressing the mouse has already made the row current, so gewaehlt_ names the clicked map by
  // now. A click on the row that was current before changes no selection but still shows the map
  // again.
  if (gewaehlt_ > 0) fenster_.zeigeKarteGanz(gewaehlt_);
}

void KartenbildSeite::CheckShow_Click(int index) {
  // Without a chosen record a click only flips the box; nothing is saved or redrawn.
  if (gewaehlt_ <= 0 || !ansicht_.KartenListe.gueltig(gewaehlt_)) return;
  KartenRecord& karte = ansicht_.KartenListe[gewaehlt_];
  karte.*flagDerBox(index) = CheckShow[index]->isChecked();
  MapSave(mapsFolder_, karte);
  fenster_.karteNeuAufbauen();
}

void KartenbildSeite::LabelMapAlias_LostFocus() {
  if (gewaehlt_ <= 0 || !ansicht_.KartenListe.gueltig(gewaehlt_)) return;
  KartenRecord& karte = ansicht_.KartenListe[gewaehlt_];
  const QString text = LabelMapAlias->text();
  // editingFinished also comes when the field is left untouched; this return avoids replacing the
  // row and writing the file for nothing.
  if (text == karte.MapAlias) return;
  const QString alias = neuerAlias(ansicht_.KartenListe, gewaehlt_, text);
  // The old row has to be looked up before the record takes the new alias, since the alias is the
  // only link between them.
  const QList<QListWidgetItem*> alt = MapListBox->findItems(karte.MapAlias, Qt::MatchExactly);
  karte.MapAlias = alias;
  stop_ = true;
  // takeItem hands the row over to the caller, so it must be deleted here. stop_ is set because
  // removing the current row moves the selection, which would otherwise switch gewaehlt_ to a
  // neighbouring map.
  if (!alt.isEmpty()) delete MapListBox->takeItem(MapListBox->row(alt.first()));
  auto* zeile = new QListWidgetItem(alias);
  zeile->setFlags(zeile->flags() | Qt::ItemIsUserCheckable);
  zeile->setCheckState(Qt::Checked);
  MapListBox->addItem(zeile);
  stop_ = false;
  // The alias can differ from the typed text, for example "*Vaduz" for a "Vaduz" already in use,
  // so the field is set to what was stored.
  LabelMapAlias->setText(alias);
  MapSave(mapsFolder_, karte);
}

void KartenbildSeite::ComboPfeil_Click() {
  QStringList& werte = settings_.EinstWerte[1];
  if (werte.size() > kSymbolDatei) werte[kSymbolDatei] = symbolDatei(ComboPfeil->currentText());
  if (!ladeSymbol()) {
    notices_.Hinweis(QStringLiteral("Error by loading position bitmap."), 3, true, kHinweisSekunden);
  }
  // The map is rebuilt even after a failed load; it then still has the earlier symbol.
  fenster_.karteNeuAufbauen();
}

bool KartenbildSeite::ladeSymbol() {
  const QString datei = QDir(mapsFolder_).filePath(settings_.EinstWerte[1].value(kSymbolDatei));
  const QImage bild(datei);
  // Returning before the assignment keeps the previous symbol when the file can't be read.
  if (bild.isNull()) return false;
  symbol_ = transparentesSymbol(bild);
  return true;
}

int KartenbildSeite::symbolGroesse() const { return SlidePfeil->value(); }

void KartenbildSeite::setzeSymbolGroesse(int groesse) {
  // Blocking the signal keeps a size set by code from rebuilding the map. The slider's range still
  // applies: 15 becomes 10.
  const QSignalBlocker still(SlidePfeil);
  SlidePfeil->setValue(groesse);
}

}  // namespace korvian
