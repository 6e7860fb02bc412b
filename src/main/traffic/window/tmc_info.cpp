/*
 * Builds the traffic window, connects its controls to helper objects for the message tree, the POI
 * list and the button actions, and passes colours and row positions between them. The constructor
 * creates the controls first, because the helpers hold on to the trees and the filter box, then
 * connects signals and loads saved values. INITForm afterwards fills pictures, categories and both
 * lists. The tree colour lives as decimal text in baumTag_ and is shared by the trees and combo
 * boxes. Form_Unload saves the sort key, splitter and filter history, and only after it does
 * closing the window take effect.
 */
#include "main/traffic/window/tmc_info.h"

#include "common/drawing/colour.h"
#include "common/files/ini_file.h"
#include "common/vb/vb_val.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/main_window/window_control.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/window_services/key_forwarder.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/window/gespeicherte_steuerelemente.h"
#include "main/traffic/window/meldungen_sortieren.h"
#include "main/traffic/window/tmc_fenster_werte.h"
#include "platform/machine/system_info.h"
#include "platform/settings/program_folder.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

namespace korvian {
namespace {

constexpr int kF5 = 116;
// Positions in the settings array EinstCheck: speechSwitch_Click flips the first, logosEinrichten
// reads the second.
constexpr int kSprachEinstellung = 225;
constexpr int kLogoEinstellung = 217;

// The buttons: name, caption, place in twips, hidden, font of 9.75 pt.
struct ButtonEntwurf {
  const char* name;
  const char* caption;
  QRect ort;
  bool versteckt;
  bool gross;
};

// Captions are UTF-8, and "&" marks the access key. They are defaults: Form_Load replaces those
// for which the loaded language has a text.
const ButtonEntwurf kButtons[] = {
    {"Command4", "Schliessen", {90, 630, 1545, 600}, false, false},
    {"Command6", "&Reset", {90, 1305, 1545, 375}, false, false},
    {"Command8", "Internet Stauabruf", {135, 1035, 1545, 375}, true, false},
    {"Command5", "Ri&chtung", {2610, 65, 1300, 500}, false, true},
    {"Command1", "&Entfernung", {4050, 65, 1300, 500}, false, true},
    {"Command2", "&Strasse", {5445, 65, 1300, 500}, false, true},
    {"Command3", "Urs&ache", {5130, 495, 1200, 420}, true, false},
    {"Command7", "&Uhrzeit", {3915, 495, 1200, 420}, true, false},
    {"BShowKarte", "Karte", {6885, 65, 1300, 500}, false, true},
    {"BNaviZiel", "Ziel für Navi", {8325, 65, 1350, 500}, false, true},
    {"Speak", "", {1710, 65, 825, 500}, true, false},
};

}  // namespace

TMCInfo::TMCInfo(TmcInfoDienste dienste, QWidget* parent)
    : QWidget(parent, Qt::Window), d_(std::move(dienste)) {
  setObjectName(QStringLiteral("TMCInfo"));
  setWindowTitle(QStringLiteral("Meldungen"));
  // Has to come before the helper objects below, which are built on the trees and the filter box
  // created here.
  controlsAnlegen();
  menueAnlegen();
  fensterBilder_.laden(d_.programmPfad);
  meldungsBaum_ = std::make_unique<SchluesselBaum>(*tmcAnzeige_, picList_);
  poiBaum_ = std::make_unique<SchluesselBaum>(*poiList_, picList_);
  anzeige_ = std::make_unique<MeldungsAnzeige>(
      MeldungsAnzeige::Dienste{d_.meldungen, d_.settings, d_.texte, d_.nachbarn.gruppen,
                               d_.nachbarn.warnung},
      *meldungsBaum_, *filter_);
  // Without a group table poiListe_ stays null, so the code below tests it before each use.
  if (d_.nachbarn.gruppen) {
    poiListe_ = std::make_unique<PoiGruppenListe>(
        *poiBaum_, *d_.nachbarn.gruppen,
        programPath(d_.programmPfad, QStringLiteral("\\POI\\POI_Settings.ini")));
  }
  aktionen_ = std::make_unique<MeldungsAktionen>(*d_.meldungen, d_.nachbarn);
  // The message list keeps a callback into this window, so it must not outlive the window; the
  // destructor takes it back.
  d_.meldungen->setListeLeeren([this] { Liste_Clear(); });
  tasten_ = new KeyForwarder(*this, [this](int keyCode, int shift) { tastendruck(keyCode, shift); });
  verbinden();
  registrieren();
  twips_.setzen(*this, 60, 360, kDesignBreite, kDesignHoehe);
  Form_Load();
}

TMCInfo::~TMCInfo() {
  // An empty function replaces the callback set in the constructor, so that a message list living
  // longer than the window does not call into a destroyed object.
  if (d_.meldungen) d_.meldungen->setListeLeeren({});
}

void TMCInfo::controlsAnlegen() {
  geschwindigkeit_ = new WindowControl(QStringLiteral("TMCGeschwindigkeit"), WindowControl::Kind::Label, this);
  twips_.setzen(*geschwindigkeit_, 90, 90, 1500, 420);
  geschwindigkeit_->setText(QStringLiteral("km/h"));
  // Colours are in Windows order, blue-green-red: 0x0000FFFF is yellow and 0x00C00000 a dark blue.
  geschwindigkeit_->setBackColor(0x0000FFFF);
  geschwindigkeit_->setForeColor(0x00C00000);
  geschwindigkeit_->setAlignment(WindowControl::kCenter);
  geschwindigkeit_->setFontSize(12);
  geschwindigkeit_->setFontBold(true);
  geschwindigkeit_->setWordWrap(true);

  filter_ = new QComboBox(this);
  filter_->setObjectName(QStringLiteral("Filter"));
  filter_->setEditable(true);
  // Qt would otherwise add typed text to the list by itself, and Form_Unload saves the list
  // entries as the filter history.
  filter_->setInsertPolicy(QComboBox::NoInsert);
  twips_.setzen(*filter_, 90, 1755, 1500, 315);

  radioPic_ = new WindowControl(QStringLiteral("RadioPic"), WindowControl::Kind::PictureBox, this);
  radioPic_->setTag(QStringLiteral("X"));
  twips_.setzen(*radioPic_, 90, 2115, 1500, 1500);

  comboPOI_ = new QComboBox(this);
  comboPOI_->setObjectName(QStringLiteral("ComboPOI"));
  twips_.setzen(*comboPOI_, 90, 3690, 1500, 315);

  poiList_ = new QTreeWidget(this);
  poiList_->setObjectName(QStringLiteral("POIList"));
  poiList_->setHeaderHidden(true);
  poiList_->setRootIsDecorated(false);
  twips_.setzen(*poiList_, 90, 4005, 1500, 1590);

  moveControls_ = new WindowControl(QStringLiteral("MoveControls"), WindowControl::Kind::PictureBox, this);
  moveControls_->setBackColor(0x00800002);
  moveControls_->setCursor(Qt::SizeHorCursor);
  moveControls_->installEventFilter(this);
  twips_.setzen(*moveControls_, kSplitterDesign, 630, 105, 4470);

  tmcAnzeige_ = new QTreeWidget(this);
  tmcAnzeige_->setObjectName(QStringLiteral("TMCAnzeige"));
  tmcAnzeige_->setHeaderHidden(true);
  tmcAnzeige_->setWordWrap(true);
  twips_.setzen(*tmcAnzeige_, 1755, 630, 7980, 4470);

  speakPic_ = new WindowControl(QStringLiteral("SpeakPic"), WindowControl::Kind::PictureBox, this);
  speakPic_->setVisible(false);
  speakPic_->installEventFilter(this);
  twips_.setzen(*speakPic_, 1710, 80, 810, 460);

  buttonsAnlegen();
}

void TMCInfo::buttonsAnlegen() {
  for (const ButtonEntwurf& entwurf : kButtons) {
    auto* b = new QPushButton(QString::fromUtf8(entwurf.caption), this);
    b->setObjectName(QString::fromLatin1(entwurf.name));
    twips_.setzen(*b, entwurf.ort);
    b->setVisible(!entwurf.versteckt);
    if (entwurf.gross) {
      QFont font = b->font();
      font.setPointSizeF(9.75);
      b->setFont(font);
    }
    buttons_ << b;
  }
  // Stays disabled until a message is clicked; the itemClicked handler in verbinden enables it.
  button(QStringLiteral("BNaviZiel"))->setEnabled(false);
}

void TMCInfo::menueAnlegen() {
  mFormat_ = new QMenu(QStringLiteral("Labelformat"), this);
  mFormat_->setObjectName(QStringLiteral("MFormat"));
  const char* const eintraege[] = {"Schriftart...", "Schriftfarbe...", "Hintergrund...", "Transparent"};
  for (int i = 0; i < 4; ++i) {
    QAction* action = mFormat_->addAction(QString::fromLatin1(eintraege[i]));
    // Entry i stands for command i + 2, so "Schriftart..." at 0 runs formatBefehl(2) and
    // "Transparent" at 3 runs formatBefehl(5). The lambda copies i, which is gone by the time of
    // the click.
    action->setData(i + 2);
    connect(action, &QAction::triggered, this, [this, i] { formatBefehl(i + 2); });
  }
  mFormat_->actions()[3]->setCheckable(true);
  mFormat_->actions()[3]->setEnabled(false);
}

void TMCInfo::verbinden() {
  // A name missing from kButtons gives a null sender; Qt then only logs a warning and the click
  // has no effect.
  const auto klick = [this](const char* name, auto handler) {
    connect(button(QString::fromLatin1(name)), &QPushButton::clicked, this, handler);
  };
  klick("Command4", [this] { Command4_Click(); });
  klick("Command6", [this] { Command6_Click(); });
  klick("Command8", [this] { Command8_Click(); });
  klick("Command1", [this] { sortButton(kSortEntfernung); });
  klick("Command2", [this] { sortButton(kSortStrasse); });
  klick("Command3", [this] { sortButton(kSortUrsache); });
  klick("Command5", [this] { sortButton(kSortRichtung); });
  klick("Command7", [this] { sortButton(kSortUhrzeit); });
  klick("Speak", [this] { speechSwitch_Click(); });
  // currentItem is read at the click, not when connecting, and is null while the tree has no
  // current node.
  klick("BShowKarte", [this] { aktionen_->BShowKarte_Click(tmcAnzeige_->currentItem()); });
  klick("BNaviZiel", [this] { aktionen_->BNaviZiel_Click(tmcAnzeige_->currentItem()); });
  connect(tmcAnzeige_, &QTreeWidget::itemClicked, this,
          [this] { button(QStringLiteral("BNaviZiel"))->setEnabled(true); });
  connect(tmcAnzeige_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { aktionen_->TMCAnzeige_DblClick(item); });
  connect(poiList_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    if (!poiListe_) return;
    // The key of the clicked node has to be reported first, so that Click works on this node and
    // not on an earlier one. Focus then returns to the message tree.
    poiListe_->knotenGeklickt(SchluesselBaum::schluesselVon(*item));
    poiListe_->Click(comboPOI_->currentIndex(), poiFarben());
    tmcAnzeige_->setFocus();
  });
  connect(poiList_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (!poiListe_) return;
    poiListe_->knotenGeklickt(SchluesselBaum::schluesselVon(*item));
    poiListe_->DblClick(comboPOI_->currentIndex(), poiFarben());
    tmcAnzeige_->setFocus();
  });
  // The activated signal comes only from a choice by the user. Setting the index in code, as
  // kategorienLaden does, therefore starts no refresh.
  connect(comboPOI_, &QComboBox::activated, this, [this] { POI_aktualisieren(); });
  connect(filter_, &QComboBox::activated, this, [this] { filterGewaehlt(); });
  // The line edit inside an editable combo box and the viewport inside a tree receive events of
  // their own, so filters on the outer widgets alone would miss typing and mouse clicks.
  filter_->lineEdit()->installEventFilter(this);
  filter_->installEventFilter(this);
  tmcAnzeige_->installEventFilter(this);
  tmcAnzeige_->viewport()->installEventFilter(this);
  geschwindigkeit_->installEventFilter(this);
}

void TMCInfo::registrieren() {
  gespeichert_.push_back(std::make_unique<GespeichertesFenster>(*this));
  gespeichert_.push_back(std::make_unique<GespeichertesSteuerelement>(*geschwindigkeit_));
  gespeichert_.push_back(std::make_unique<GespeichertesSteuerelement>(*moveControls_));
  gespeichert_.push_back(std::make_unique<GespeichertesSteuerelement>(*speakPic_));
  // The tree's colour is stored through baumTag_. The setter changes only this text; the tree
  // shows the new colour once SetBkColor runs, for example from INITForm.
  gespeichert_.push_back(std::make_unique<GespeicherterBaum>(
      *tmcAnzeige_, [this] { return baumFarbe(); },
      [this](qint32 farbe) { baumTag_ = QString::number(farbe); }));
  if (!d_.nachbarn.steuerwerte) return;
  // gespeichert_ owns these objects and the store is handed plain references, so the entries must
  // not be removed while the store may still use them.
  for (const auto& objekt : gespeichert_) d_.nachbarn.steuerwerte->registerStoredObject(*objekt);
}

// Returns null for an unknown name. Callers in this file use the result without a test, so their
// names have to match kButtons exactly.
QPushButton* TMCInfo::button(const QString& name) const {
  for (QPushButton* b : buttons_) {
    if (b->objectName() == name) return b;
  }
  return nullptr;
}

QString TMCInfo::text(int row, int column) const { return d_.texte->texts().text(row, column); }

// "16777215" gives 0xFFFFFF, white. An empty text would give 0, black, which is why Form_Load
// fills in a default.
qint32 TMCInfo::baumFarbe() const { return static_cast<qint32>(Val(baumTag_)); }

qint32 TMCInfo::textFarbe() const {
  const QStringList& farben = d_.settings->EinstFarben[1];
  // Entry 15 exists only with at least 16 entries; a shorter array gives 0, black.
  return farben.size() > 15 ? static_cast<qint32>(Val(farben[15])) : 0;
}

void TMCInfo::Form_Load() {
  if (d_.nachbarn.gruppen) d_.nachbarn.gruppen->POIEinzelGruppe() = -1;
  // Only an empty tag gets white, so a colour already set survives the repeated call after a
  // change of language.
  if (baumTag_.isEmpty()) baumTag_ = QString::number(0xFFFFFF);
  // The splitter's present place is the fallback where the registry holds no "LeftSide", so a
  // first run keeps the design position.
  const TmcFensterWerte werte = TmcFensterWerte::lesen(twips_.left(*moveControls_));
  SortSchluessel = werte.sortierung;
  filter_->clear();
  // Entry 0 is an empty filter and the history starts at index 1; Form_Unload relies on this when
  // it skips entry 0.
  filter_->addItem(QString());
  filter_->addItems(werte.historie);
  // This text goes only into the edit field and not into the list, so it is not saved as a filter.
  // The cursor at 0 keeps the start of a long text in view.
  filter_->setEditText(text(187, kTextColumn));
  filter_->lineEdit()->setCursorPosition(0);
  twips_.setLeft(*moveControls_, werte.leftSide);

  const std::array<QString, kButtonTexteUpperBound + 1>& b = d_.texte->texts().ButtonTexte;
  const std::pair<const char*, int> captions[] = {
      {"Command1", 15}, {"BShowKarte", 16}, {"Command5", 17}, {"Command2", 18},
      {"BNaviZiel", 19}, {"Command8", 20},  {"Command6", 13}, {"Command4", 4}};
  for (const auto& [name, index] : captions) {
    // An empty text leaves the caption as it is: the design caption on the first call, the one
    // shown before on a later call.
    if (!b[static_cast<std::size_t>(index)].isEmpty()) button(QString::fromLatin1(name))->setText(b[static_cast<std::size_t>(index)]);
  }
  for (int i = 0; i < 4; ++i) {
    // Rows 192 to 195 belong to the four menu entries in the order of menueAnlegen.
    const QString caption = text(192 + i, kMenuCaptionColumn);
    if (!caption.isEmpty()) mFormat_->actions()[i]->setText(caption);
  }
  button(QStringLiteral("Command8"))->setVisible(false);
  button(QStringLiteral("BNaviZiel"))->setEnabled(false);
  // After a change of language: the category list's first entry, filled by INITForm.
  if (comboPOI_->count() > 0) comboPOI_->setItemText(0, text(185, kTextColumn));
}

void TMCInfo::INITForm() {
  QFont baumFont = tmcAnzeige_->font();
  poiList_->setFont(baumFont);
  comboPOI_->setFont(baumFont);
  filter_->setFont(baumFont);
  moveControls_->setBackColor(windowsColourOf(palette().color(QPalette::Window)));
  SetBkColor(*tmcAnzeige_, baumFarbe(), false);
  SetBkColor(*poiList_, baumFarbe(), true);
  for (QComboBox* box : {filter_, comboPOI_}) {
    QPalette p = box->palette();
    p.setColor(QPalette::Text, colourOf(textFarbe(), false));
    p.setColor(QPalette::Base, colourOf(baumFarbe(), false));
    box->setPalette(p);
  }
  beschriftungAuslegen();
  // ShowSpeaker makes the same split: up to class 7 the button carries the loudspeaker, from 8 on
  // the picture box does. Change both places together.
  if (SystemAPI::OSKlasse() > 7) {
    button(QStringLiteral("Speak"))->setVisible(false);
    speakPic_->setBackColor(windowsColourOf(palette().color(QPalette::Button)));
    speakPic_->setVisible(true);
  }
  ShowSpeaker();
  if (poiListe_) poiListe_->POIZeile = -1;
  poiList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  poiList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The order matters from here on. Pictures come before the lists that show them, the category
  // box is filled before POI_aktualisieren reads its index, and that call sets the TrafficZeile
  // which the message pass uses.
  bilderLaden();
  kategorienLaden();
  logosEinrichten();
  POI_aktualisieren();
  TMC_Meldungen_anzeigen();
  Form_Resize();
}

void TMCInfo::bilderLaden() {
  // The basic pictures are built only into an empty list, so clearPicList followed by INITForm
  // forces a fresh load. The group pictures below are gone through on each call.
  if (picList_.empty()) PicListAufbauen(picList_, d_.programmPfad, fensterBilder_.PicNot);
  anzeige_->SortAnzeigen = false;
  if (!d_.nachbarn.gruppen) return;
  for (const TmcGruppenZeile& row : d_.nachbarn.gruppen->POIGruppen()) {
    if (row[kGruppeName].isEmpty() || row[kGruppeBild].isEmpty()) continue;
    GruppenBildLaden(picList_, row[kGruppeSchluessel], row[kGruppeBild]);
  }
}

void TMCInfo::kategorienLaden() {
  comboPOI_->clear();
  comboPOI_->addItem(text(185, kTextColumn));
  comboPOI_->setCurrentIndex(0);
  const QString datei = programPath(d_.programmPfad, QStringLiteral("\\POI\\POI_Settings.ini"));
  // Gaps among keys 0 to 9 are skipped, and from key 10 on the first missing name ends the list.
  // With only 0, 1 and 3 present, three names are added and the loop stops at key 10.
  for (int key = 0;; ++key) {
    const QString name = SystemAPI::INILesen(datei, QStringLiteral("Category"), QString::number(key));
    if (!name.isEmpty()) {
      comboPOI_->addItem(name);
    } else if (key >= 10) {
      break;
    }
  }
}

void TMCInfo::logosEinrichten() {
  // Logos need both the picture folder and the setting. If either is missing, the logo box is
  // hidden and the category box and POI list move up into its place.
  const bool logos = QFileInfo(programPath(d_.programmPfad, QStringLiteral("\\Data\\RadioPics"))).isDir() &&
                     isSet(d_.settings->EinstCheck, kLogoEinstellung);
  if (logos) {
    radioPic_->setTag(QString());
    return;
  }
  radioPic_->setVisible(false);
  radioPic_->setTag(QStringLiteral("Off"));
  twips_.setTop(*comboPOI_, 2400);
  twips_.setTop(*poiList_, 2700);
  // The list takes the height left below 2700 twips: with a window height of 5655 and a caption of
  // 400 that is 5655 - 2700 - 630 = 2325.
  twips_.setHeight(*poiList_, Height() - 2700 - (230 + CaptionHoehe()));
}

void TMCInfo::setRadioLogo(const QImage& logo) {
  QPixmap bild(radioPic_->size());
  bild.fill(Qt::white);
  QPainter painter(&bild);
  // The logo is stretched to the whole box without keeping its proportions. A null image draws
  // nothing and leaves the box white.
  painter.drawImage(bild.rect(), logo);
  // Painting has to end before the pixmap is handed on, since Qt does not want a pixmap shared
  // while a painter is active on it.
  painter.end();
  radioPic_->setPixmap(bild);
}

AnzeigeKopf TMCInfo::TMC_Meldungen_anzeigen() {
  // Without a supplier the pass runs on default values. Visibility, embedding and program name are
  // filled in here, as the window and the menu know them.
  AnzeigeLage lage = d_.lage ? d_.lage() : AnzeigeLage{};
  lage.fensterSichtbar = isVisible();
  if (d_.nachbarn.menue) {
    lage.eingebettet = d_.nachbarn.menue->EmbeddedModus();
    lage.programmName = d_.nachbarn.menue->ProgrammName();
  }
  // The row position belongs to the POI list and is copied over before each pass, so that the
  // message tree does not work with an outdated one.
  if (poiListe_) anzeige_->TrafficZeile = poiListe_->TrafficZeile;
  anzeige_->baumFarbe = baumFarbe();
  const AnzeigeKopf kopf = anzeige_->TMC_Meldungen_anzeigen(lage);
  kopfSetzen(kopf.caption, kopf.iconKey);
  return kopf;
}

void TMCInfo::kopfSetzen(const QString& caption, const QString& iconKey) {
  if (!caption.isEmpty() && caption != windowTitle()) setWindowTitle(caption);
  const QImage icon = fensterBilder_.icon(iconKey);
  if (!icon.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(MaskiertesBild(icon))));
}

// The namespace prefix is needed: without it the name would find this member, which takes no
// arguments, instead of the free function.
int TMCInfo::TMC_sortieren() { return korvian::TMC_sortieren(*d_.meldungen, SortSchluessel); }

bool TMCInfo::NodeDA(const QString& nodeItem, int nodPOI) const {
  return nodPOI == 1 ? meldungsBaum_->NodeDA(nodeItem) : poiBaum_->NodeDA(nodeItem);
}

PoiGruppenListe::Farben TMCInfo::poiFarben() const {
  return {baumFarbe(), textFarbe(), palette().color(QPalette::Window), palette().color(QPalette::WindowText)};
}

void TMCInfo::POI_aktualisieren() {
  if (!poiListe_) return;
  poiListe_->POI_aktualisieren(comboPOI_->currentIndex(), poiFarben());
  anzeige_->TrafficZeile = poiListe_->TrafficZeile;
}

void TMCInfo::SetBkColor(QTreeWidget& tv, qint32 bColor, bool colorNodes) {
  const QColor hintergrund = colourOf(bColor, false);
  // The palette colour shows only behind nodes without a background of their own, so on request
  // existing nodes are recoloured one by one, child nodes included.
  if (colorNodes) {
    const QColor schrift = colourOf(textFarbe(), false);
    for (QTreeWidgetItemIterator it(&tv); *it; ++it) {
      (*it)->setBackground(0, hintergrund);
      (*it)->setForeground(0, schrift);
    }
  }
  QPalette p = tv.palette();
  p.setColor(QPalette::Base, hintergrund);
  tv.setPalette(p);
  tv.viewport()->update();
}

void TMCInfo::ShowSpeaker() {
  const bool an = isSet(d_.settings->EinstCheck, kSprachEinstellung);
  const QImage& bild = an ? fensterBilder_.Speaker : fensterBilder_.SpeakerNot;
  if (SystemAPI::OSKlasse() < 8) {
    button(QStringLiteral("Speak"))->setIcon(QIcon(QPixmap::fromImage(bild)));
    return;
  }
  // At least 1 x 1 pixel, because a pixmap of size zero is null and cannot be painted on.
  QPixmap flaeche(speakPic_->size().expandedTo(QSize(1, 1)));
  flaeche.fill(colourOf(speakPic_->BackColor(), false));
  if (!bild.isNull()) {
    QImage weissTransparent = MaskiertesBild(bild);
    for (int y = 0; y < weissTransparent.height(); ++y) {
      auto* zeile = reinterpret_cast<QRgb*>(weissTransparent.scanLine(y));
      for (int x = 0; x < weissTransparent.width(); ++x) {
        // Pure white becomes fully transparent so that the box colour shows through. The alpha
        // byte is ignored in the test: 0xFFFFFFFF turns into 0, while 0xFFFEFEFE stays.
        if ((zeile[x] & 0x00FFFFFFu) == 0x00FFFFFFu) zeile[x] = 0;
      }
    }
    QPainter painter(&flaeche);
    painter.drawImage(14, 2, weissTransparent);
  }
  speakPic_->setPixmap(flaeche);
  speakPic_->setProperty("sprachAn", an);
}

void TMCInfo::speechSwitch_Click() {
  SettingsArrays& s = *d_.settings;
  // With too short a settings array there is no switch to flip, and the click changes nothing.
  if (s.EinstCheck.size() <= kSprachEinstellung) return;
  const bool warAn = s.EinstCheck[kSprachEinstellung];
  s.EinstCheck[kSprachEinstellung] = !warAn;
  // warAn is the state before the flip, so waiting hints are dropped when speech goes off and left
  // alone when it goes on.
  if (warAn && d_.nachbarn.hinweise) d_.nachbarn.hinweise->HinweisListeLeeren();
  ShowSpeaker();
}

void TMCInfo::Command4_Click() {
  if (d_.nachbarn.menue) {
    if (d_.nachbarn.menue->EmbeddedModus()) setWindowTitle(text(25, kTextColumn));
    d_.nachbarn.menue->setMPOIHaken(false);
  }
  // Hidden before the opener takes over again: "Menu" leads back to the start menu, "Emb" ends the
  // embedded mode, and another tag needs no further step.
  hide();
  if (!d_.nachbarn.menue) return;
  if (Tag == QLatin1String("Menu")) d_.nachbarn.menue->StarteMenu();
  if (Tag == QLatin1String("Emb")) d_.nachbarn.menue->eingebettetBeenden();
}

void TMCInfo::closeEvent(QCloseEvent* event) {
  // Until Form_Unload has set entladen_, closing is refused and the window only hidden, so its
  // contents stay ready for the next showing. At program end Form_Unload therefore has to run
  // before the window is closed.
  if (entladen_) {
    event->accept();
    return;
  }
  event->ignore();
  hide();
  if (Tag == QLatin1String("Menu") && d_.nachbarn.menue) d_.nachbarn.menue->StarteMenu();
}

void TMCInfo::Form_Unload() {
  TmcFensterWerte werte;
  werte.sortierung = SortSchluessel;
  werte.leftSide = twips_.left(*moveControls_);
  // Starts at 1 to leave out the empty entry and stops after 15: of a box with 20 entries, 1 to 15
  // are saved.
  for (int i = 1; i < filter_->count() && werte.historie.size() < TmcFensterWerte::kHistorieLaenge; ++i) {
    werte.historie << filter_->itemText(i);
  }
  werte.schreiben();
  entladen_ = true;
}

void TMCInfo::Form_Activate() {
  const QColor hintergrund = palette().color(QPalette::Window);
  moveControls_->setBackColor(windowsColourOf(hintergrund));
  const QStringList& werte = d_.settings->EinstWerte[1];
  for (QPushButton* b : buttons_) {
    QPalette p = b->palette();
    p.setColor(QPalette::Button, hintergrund);
    b->setPalette(p);
    QFont font = b->font();
    // Guards the reads of entries 5 and 6. An empty family or a size of 0 or less keeps the
    // button's present font value.
    if (werte.size() > 6) {
      if (!werte[5].isEmpty()) font.setFamily(werte[5]);
      if (Val(werte[6]) > 0) font.setPointSizeF(Val(werte[6]));
    }
    b->setFont(font);
  }
}

void TMCInfo::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Qt sends this event on losing activation as well, so the second test limits the refresh to
  // gaining it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void TMCInfo::tastendruck(int keyCode, int shift) {
  if (keyCode == kF5) {
    // The exclusive or flips only the maximised bit, so F5 switches back and forth and leaves
    // other window states alone. F5 is handled here and not passed to the menu.
    setWindowState(windowState() ^ Qt::WindowMaximized);
    return;
  }
  if (d_.nachbarn.menue) d_.nachbarn.menue->Form_KeyDown(keyCode, shift);
}

}  // namespace korvian
