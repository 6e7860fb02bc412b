/*
 * Builds the dialog that matches columns of an address list to parts of an address, and keeps a
 * preview of one line in step with the choice. The constructor creates the widgets, loads the file
 * while no signal is connected, then connects the signals and runs ReadRegistry and ShowAdd once
 * by hand. After that a changed import name may bring in a stored mapping, and a changed combo box
 * or scroll bar redraws the preview. The column choice lives in the combo boxes alone; zuordnung()
 * reads it from there for the preview and for saving.
 */
#include "main/poi/window/import_add_dialog.h"

#include "main/poi/import/poi_files.h"
#include "main/shell/languages/language_texts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace korvian {

namespace {

// Row numbers shared by labels_, vorschau_ and the grid. The order must match the namen, vorgaben
// and boxen arrays in the constructor and the caption texts counted from kErsteUeberschrift.
enum Vorschau { TName, TStr, TPLZ, TCity, TLand, TText };
constexpr int kErsteUeberschrift = 192;  // LabName .. LabText: texts 192 to 197

QString oderVorgabe(const QString& text, const char* vorgabe) {
  return text.isEmpty() ? QString::fromUtf8(vorgabe) : text;
}

}  // namespace

ImportAddDialog::ImportAddDialog(const QString& pfad, const LanguageTexts& texte, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ImportAdd"));
  setModal(true);
  setWindowTitle(pfad);
  auto* layout = new QGridLayout(this);
  auto* frame = new QGroupBox(oderVorgabe(texte.text(190, 1), "Umwandlung in Koordinaten per Navigon "), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* raster = new QGridLayout(frame);
  const char* namen[] = {"LabName", "LabStr", "LabPlz", "LabCity", "LabLand", "LabText"};
  const char* vorgaben[] = {"Name", "Straße", "Postleitzahl", "Ort", "Land", "Beschreibung"};
  const char* boxen[] = {"TName", "TStr", "TPLZ", "TCity", "TLand", "TText"};
  const char* comboNamen[] = {"ComboN1", "ComboN2", "ComboStr", "ComboPLZ", "ComboCity", "ComboLand", "ComboT1", "ComboT2"};
  // The position in combos_ is the role: laden(), ReadRegistry() and zuordnung() rely on it, so
  // comboNamen has to follow the order of the Rolle values.
  for (int r = 0; r < AdressZuordnung::kRollen; ++r) {
    combos_[static_cast<size_t>(r)] = new QComboBox(frame);
    combos_[static_cast<size_t>(r)]->setObjectName(QString::fromLatin1(comboNamen[r]));
  }
  // Rows: name (two boxes), street, postcode, town, country, description (two boxes).
  const std::array<std::vector<int>, 6> zeilenCombos = {{{AdressZuordnung::Name1, AdressZuordnung::Name2},
                                                         {AdressZuordnung::Strasse},
                                                         {AdressZuordnung::Plz},
                                                         {AdressZuordnung::Ort},
                                                         {AdressZuordnung::Land},
                                                         {AdressZuordnung::B1, AdressZuordnung::B2}}};
  // Row i takes caption text 192 + i, so the postcode row (i = 2) uses text 194. The preview stays
  // in grid column 3; a row with a single combo box leaves column 2 empty.
  for (int i = 0; i < 6; ++i) {
    labels_[static_cast<size_t>(i)] = new QLabel(oderVorgabe(texte.text(kErsteUeberschrift + i, 1), vorgaben[i]), frame);
    labels_[static_cast<size_t>(i)]->setObjectName(QString::fromLatin1(namen[i]));
    vorschau_[static_cast<size_t>(i)] = new QLineEdit(frame);
    vorschau_[static_cast<size_t>(i)]->setObjectName(QString::fromLatin1(boxen[i]));
    vorschau_[static_cast<size_t>(i)]->setReadOnly(true);
    vorschau_[static_cast<size_t>(i)]->setMinimumWidth(240);
    raster->addWidget(labels_[static_cast<size_t>(i)], i, 0);
    int spalte = 1;
    for (const int rolle : zeilenCombos[static_cast<size_t>(i)]) raster->addWidget(combos_[static_cast<size_t>(rolle)], i, spalte++);
    raster->addWidget(vorschau_[static_cast<size_t>(i)], i, 3);
  }
  // Visible only while the file has no lines; otherwise the ShowAdd call at the end of the
  // constructor replaces it with the mapped field.
  vorschau_[TLand]->setText(QStringLiteral("Deutschland"));
  hScroll1_ = new QScrollBar(Qt::Horizontal, frame);
  hScroll1_->setObjectName(QStringLiteral("HScroll1"));
  // The value is a 1-based line number. Starting at 2 skips a header line; laden() moves it to 1
  // when the first line names no name column.
  hScroll1_->setRange(1, 20);
  hScroll1_->setPageStep(5);
  hScroll1_->setValue(2);
  raster->addWidget(hScroll1_, 6, 3);
  auto* labDaten = new QLabel(oderVorgabe(texte.text(191, 1), "Name der Importdaten"), this);
  labDaten->setObjectName(QStringLiteral("LabDaten"));
  impText_ = new QLineEdit(this);
  impText_->setObjectName(QStringLiteral("ImpText"));
  butOk_ = new QPushButton(oderVorgabe(texte.ButtonTexte[10], "Übernehmen"), this);
  butOk_->setObjectName(QStringLiteral("ButOk"));
  butExit_ = new QPushButton(oderVorgabe(texte.ButtonTexte[1], "Abbrechen"), this);
  butExit_->setObjectName(QStringLiteral("ButExit"));
  layout->addWidget(frame, 0, 0, 1, 3);
  layout->addWidget(labDaten, 1, 0);
  layout->addWidget(impText_, 1, 1, 1, 2);
  layout->addWidget(butOk_, 2, 1);
  layout->addWidget(butExit_, 2, 2);
  // Measured before laden() fills the combo boxes, so long column titles do not change the size.
  setFixedSize(sizeHint());

  // Has to come before the connects: filling the boxes would otherwise run ShowAdd on a half-built
  // mapping.
  laden(pfad);
  connect(impText_, &QLineEdit::textChanged, this, [this] { ReadRegistry(); });
  for (QComboBox* combo : combos_) {
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { ShowAdd(hScroll1_->value()); });
  }
  connect(hScroll1_, &QScrollBar::valueChanged, this, [this](int zeile) { ShowAdd(zeile); });
  connect(butOk_, &QPushButton::clicked, this, [this] { uebernehmen(); });
  // ergebnis_ also starts as "Exit", so closing the dialog with Escape gives the same result as
  // this button.
  connect(butExit_, &QPushButton::clicked, this, [this] {
    ergebnis_ = QStringLiteral("Exit");
    reject();
  });
  // A mapping stored under the proposed name replaces the guess made from the header line.
  ReadRegistry();
  ShowAdd(hScroll1_->value());
}

// Item i of a combo box stands for column i of the first line, and index -1 for no column. Without
// a recognised separator the boxes stay empty and the message takes the place of the import name.
void ImportAddDialog::laden(const QString& pfad) {
  zeilen_ = readTextLines(pfad);
  const QString erste = zeilen_.value(0);
  const std::optional<QChar> trenner = adressTrenner(erste);
  if (!trenner) {
    impText_->setText(QStringLiteral("Wrong file format or separator"));
    butOk_->setEnabled(false);
    return;
  }
  trenner_ = *trenner;
  // Header fields preselect the box whose caption they contain (case-sensitive).
  const std::array<QString, AdressZuordnung::kRollen> suche = {
      labels_[TName]->text().toLower(), labels_[TName]->text(), labels_[TStr]->text(), labels_[TPLZ]->text(),
      labels_[TCity]->text(),           labels_[TLand]->text(), labels_[TText]->text(), labels_[TText]->text()};
  const QStringList felder = adressFelder(erste, trenner_);
  std::array<int, AdressZuordnung::kRollen> wahl;
  wahl.fill(-1);
  // The first matching field wins for each role. Name1 looks for the lower-case caption and Name2
  // for the caption as it stands: with "Name", a field "Name" selects only the second box and
  // "name" only the first. Both description boxes look for the same text and so start on the same
  // column.
  for (int i = 0; i < felder.size(); ++i) {
    for (size_t r = 0; r < combos_.size(); ++r) {
      combos_[r]->addItem(felder[i]);
      if (wahl[r] < 0 && felder[i].contains(suche[r])) wahl[r] = i;
    }
  }
  // Adding the first item to an empty combo box selects it, so roles without a match need the
  // explicit -1.
  for (size_t r = 0; r < combos_.size(); ++r) combos_[r]->setCurrentIndex(wahl[r]);
  if (combos_[AdressZuordnung::Name1]->currentIndex() < 0 && combos_[AdressZuordnung::Name2]->currentIndex() < 0)
    hScroll1_->setValue(1);
  const QString name = QFileInfo(pfad).fileName();
  // Drops four characters, the length of ".csv": "adressen.csv" becomes "adressen".
  impText_->setText(name.left(name.size() - 4));
}

// A name with no stored mapping leaves the current choice as it is, so the user can rename an
// import without losing the columns already set.
void ImportAddDialog::ReadRegistry() {
  const std::optional<AdressZuordnung> gespeichert = AdressZuordnung::laden(impText_->text());
  if (!gespeichert) return;
  for (size_t r = 0; r < combos_.size(); ++r) combos_[r]->setCurrentIndex(gespeichert->spalte[r]);
  trenner_ = gespeichert->trenner;
}

AdressZuordnung ImportAddDialog::zuordnung() const {
  AdressZuordnung z;
  for (size_t r = 0; r < combos_.size(); ++r) z.spalte[r] = combos_[r]->currentIndex();
  z.trenner = trenner_;
  return z;
}

void ImportAddDialog::ShowAdd(int zeile) {
  if (zeilen_.isEmpty()) return;
  const AdressZuordnung z = zuordnung();
  const QStringList felder = adressFelder(zeilen_.value(std::clamp(zeile, 1, static_cast<int>(zeilen_.size())) - 1), trenner_);
  // Joins two fields with a space, but adds none when the first is empty.
  const auto paar = [&](AdressZuordnung::Rolle a, AdressZuordnung::Rolle b) {
    const QString erster = z.feld(felder, a);
    return (erster.isEmpty() ? QString() : erster + u' ') + z.feld(felder, b);
  };
  vorschau_[TName]->setText(paar(AdressZuordnung::Name1, AdressZuordnung::Name2));
  vorschau_[TStr]->setText(z.feld(felder, AdressZuordnung::Strasse));
  vorschau_[TPLZ]->setText(z.feld(felder, AdressZuordnung::Plz));
  vorschau_[TCity]->setText(z.feld(felder, AdressZuordnung::Ort));
  vorschau_[TLand]->setText(z.feld(felder, AdressZuordnung::Land));
  vorschau_[TText]->setText(paar(AdressZuordnung::B1, AdressZuordnung::B2));
  // setText leaves the cursor at the end, which would show only the tail of a long text.
  for (QLineEdit* box : vorschau_) box->setCursorPosition(0);
  const QString rot = QStringLiteral("color: red");
  labels_[TStr]->setStyleSheet(z.spalte[AdressZuordnung::Strasse] < 0 ? rot : QString());
  labels_[TCity]->setStyleSheet(z.spalte[AdressZuordnung::Ort] < 0 ? rot : QString());
  butOk_->setEnabled(z.vollstaendig());
}

// The mapping is stored before the callback runs, and ergebnis() still reads "Exit" during the
// callback.
void ImportAddDialog::uebernehmen() {
  zuordnung().speichern(impText_->text());
  if (vorUebernahme) vorUebernahme();
  ergebnis_ = impText_->text();
  accept();
}

}  // namespace korvian
