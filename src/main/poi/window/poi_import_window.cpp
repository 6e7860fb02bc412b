/*
 * Runs one dialog in two modes: importing POI files, and editing or deleting groups that are
 * already stored. A path set in the file field triggers evaluate(), which fills import_ and shows
 * its values; the import button then copies the controls back with takeValues() and runs the
 * import, after geocoding for an address list. In settings mode the group box takes the place of
 * the file field and the same button saves the group's settings. Long work pumps events, so busy_
 * and disabled controls keep it from being closed or restarted meanwhile.
 */
#include "main/poi/window/poi_import_window.h"

#include "common/run/clock.h"
#include "common/run/user_input_pause.h"
#include "common/files/file_functions.h"
#include "common/files/ini_file.h"
#include "common/vb/vb_error.h"
#include "main/shell/gps_values/gps_fix.h"
#include "common/run/pause.h"
#include "main/poi/import/adress_geocoder.h"
#include "main/poi/window/export_suche.h"
#include "main/poi/window/import_add_dialog.h"
#include "main/poi/import/poi_files.h"
#include "main/shell/program_values/navigation_state.h"
#include "platform/settings/registry.h"
#include "main/poi/window/poi_anzeige.h"
#include "main/poi/store/poi_group_key.h"
#include "main/poi/store/poi_prompts.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/languages/text_templates.h"
#include "platform/sound/sound_player.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>

namespace korvian {

namespace {

constexpr int kPoiWarnungen = 240;  // EinstCheck: POI warnings on
constexpr int kLoeschenNachImport = 253;  // EinstCheck: DelAfter remembered
constexpr int kTwip = 15;           // twips per pixel
// Label and pattern alternate, separated by pipes. A further format needs its own pair and also a
// place in the combined first pair, or it will not show up under the default choice.
const QString kPoiFilter = QStringLiteral(
    "POI files (*.asc,*.csv,*.ov2,*.mdb,*.kml)|*.asc;*.csv;*.ov2;*.mdb;*.kml|Navigon POI (*.asc)|*.asc|"
    "MapMonkey Speed (*.csv)|*.csv|Google Earth (*.kml)|*.kml|TomTom POI (*.ov2)|*.ov2|"
    "VEZEZ-Daten (*.mdb)|*.mdb|Addresslist (*.csv)|*.csv");

// The window lets its events run during long work unless the caller pumps them itself.
PoiImportDienste withEventPump(PoiImportDienste dienste) {
  // The fallback goes into the copy handed to import_. dienste_ keeps what the caller supplied,
  // possibly nothing, which is why the other places test pumpEvents before calling it.
  if (!dienste.pumpEvents) dienste.pumpEvents = [] { QCoreApplication::processEvents(); };
  return dienste;
}

// Returns the widget with its own type, so creating, naming and assigning fit into one expression.
// The object names are a contract: the window tests find the controls by them.
template <typename Widget>
Widget* named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

// The initialiser of import_ reads dienste_, so dienste_ has to be declared ahead of it in the
// class. In the body the controls come first, because fonts, captions and the callbacks all reach
// into them, and the export services are completed before the exporter is built from them.
PoiImportWindow::PoiImportWindow(Dienste dienste, Modus modus, QWidget* parent)
    : QDialog(parent), dienste_(std::move(dienste)), modus_(modus), import_(withEventPump(dienste_.importDienste)) {
  setObjectName(QStringLiteral("Import"));
  setModal(true);
  createControls();
  applyFont();
  applyCaptions();
  import_.onInfo = [this] { info_->setText(import_.info); };
  PoiExportDienste& exportDienste = dienste_.exportDienste;
  // The export works with the same program path, templates, settings and clock as the import, so
  // the caller sets them once, in importDienste; values given for them in exportDienste are
  // overwritten here.
  exportDienste.programmPfad = dienste_.importDienste.programmPfad;
  exportDienste.templates = dienste_.importDienste.templates;
  exportDienste.settings = dienste_.importDienste.settings;
  exportDienste.clock = dienste_.importDienste.clock;
  exportDienste.pumpEvents = [this] {
    if (dienste_.importDienste.pumpEvents) dienste_.importDienste.pumpEvents();
  };
  // A caller may supply its own way to bring the POI window forward; otherwise this dialog raises
  // itself.
  if (!exportDienste.poiFensterVor) exportDienste.poiFensterVor = [this] {
    raise();
    activateWindow();
  };
  exportInfo_.geaendert = [this] { info_->setText(exportInfo_.text); };
  exporter_ = std::make_unique<PoiExport>(exportDienste, exportInfo_);
  exporter_->werteLaden();
  import_.categories = readPoiCategories(import_.pfade().settings(), text(185));
  comboCat_->addItems(import_.categories);
  comboCat_->setCurrentIndex(0);
  showValues();
  // Needed although the angle field redraws on change: the field starts at 70 before its signal is
  // connected, and loading the same value emits no textChanged, so the drawing could stay blank.
  drawAngle();
  if (modus_ == Modus::Import) {
    setWindowTitle(dienste_.importDienste.importTitel);
    nowImport_->setText(buttonText(25));
    delAfter_->setChecked(dienste_.importDienste.settings->EinstCheck.value(kLoeschenNachImport));
    poiAuswahl_->hide();
    poiDel_->hide();
  } else {
    setWindowTitle(dienste_.einstellungenTitel);
    frame3_->setTitle(dienste_.einstellungenTitel);
    nowImport_->setText(buttonText(5));
    // The list type is spelled out because the pointers have different widget types and could not
    // be deduced as one.
    for (QWidget* hidden : std::initializer_list<QWidget*>{delAfter_, searchFile_, importFileTxt_, updateCheck_})
      hidden->hide();
    poiDel_->setText(buttonText(27));
    // The group list has to be filled first, since POIDatenanzeigen() loads whichever group is
    // selected in it.
    POIDatenlesen();
    POIDatenanzeigen();
  }
  // Hidden at design; only the settings mode offers it.
  export_->setVisible(modus_ == Modus::Einstellungen);
  if (parent && !parent->isMinimized()) {
    // The size must be settled before centring. With a parent 800 wide at x = 100 and a dialog 600
    // wide, the centres are 499 and 299, so the dialog goes to x = 200.
    adjustSize();
    move(parent->geometry().center() - rect().center());
  }
}

PoiImportWindow::~PoiImportWindow() = default;

QString PoiImportWindow::text(int row, int column) const {
  return dienste_.importDienste.templates->texts().text(row, column);
}

// An index outside the table gives an empty string, which applyCaptions() takes as a sign to keep
// the text set in createControls().
QString PoiImportWindow::buttonText(int index) const {
  const auto& buttons = dienste_.importDienste.templates->texts().ButtonTexte;
  return index >= 0 && index < static_cast<int>(buttons.size()) ? buttons[static_cast<size_t>(index)] : QString();
}

// The texts given here are fallbacks that applyCaptions() replaces where a translation exists. All
// connections are made at the end, after the default values, so that setting the defaults does not
// start an evaluation or overwrite a setting.
void PoiImportWindow::createControls() {
  auto* layout = new QGridLayout(this);
  frame1_ = named(new QGroupBox(QStringLiteral("Dateiauswahl"), this), "Frame1");
  auto* fileLayout = new QGridLayout(frame1_);
  importFileTxt_ = named(new QLineEdit(frame1_), "ImportFileTxt");
  searchFile_ = named(new QPushButton(QStringLiteral("Durchsuchen..."), frame1_), "SearchFile");
  delAfter_ = named(new QCheckBox(QStringLiteral("Dateien löschen nach Import"), frame1_), "DelAfter");
  poiAuswahl_ = named(new QComboBox(frame1_), "POIAuswahl");
  poiDel_ = named(new QPushButton(QStringLiteral("&Löschen"), frame1_), "POIDel");
  fileLayout->addWidget(importFileTxt_, 0, 0);
  fileLayout->addWidget(searchFile_, 0, 1);
  fileLayout->addWidget(poiAuswahl_, 1, 0);
  fileLayout->addWidget(poiDel_, 1, 1);
  fileLayout->addWidget(delAfter_, 2, 0, 1, 2);

  frame2_ = named(new QGroupBox(QStringLiteral("Informationen "), this), "Frame2");
  auto* infoLayout = new QVBoxLayout(frame2_);
  info_ = named(new QLabel(frame2_), "Info");
  info_->setWordWrap(true);
  info_->setMinimumHeight(60);
  infoLayout->addWidget(info_);

  frame3_ = named(new QGroupBox(QStringLiteral("Importdaten "), this), "Frame3");
  auto* dataLayout = new QGridLayout(frame3_);
  label1_ = named(new QLabel(frame3_), "Label1");
  poiName_ = named(new QLineEdit(frame3_), "POIName");
  labCat_ = named(new QLabel(frame3_), "LabCat");
  comboCat_ = named(new QComboBox(frame3_), "ComboCat");
  // Editable so that a new category can be typed; nowImport() turns such a text into an entry.
  comboCat_->setEditable(true);
  labIcon_ = named(new QLabel(QStringLiteral("Bild / Symbol"), frame3_), "LabIcon");
  picture1_ = named(new QLabel(frame3_), "Picture1");
  picture1_->setFixedSize(32, 32);
  searchPic0_ = named(new QPushButton(QStringLiteral("Durchsuchen..."), frame3_), "SearchPic0");
  entfPOI_ = named(new QLineEdit(QStringLiteral("1500"), frame3_), "EntfPOI");
  label5_ = named(new QLabel(QStringLiteral("m / Anzeigeentfernung im POI-Fenster"), frame3_), "Label5");
  syncNavi_ = named(new QCheckBox(QStringLiteral("Nav-Software Update"), frame3_), "SyncNavi");
  dataLayout->addWidget(label1_, 0, 0);
  dataLayout->addWidget(poiName_, 0, 1, 1, 2);
  dataLayout->addWidget(labCat_, 1, 0);
  dataLayout->addWidget(comboCat_, 1, 1, 1, 2);
  dataLayout->addWidget(labIcon_, 2, 0);
  dataLayout->addWidget(picture1_, 2, 1);
  dataLayout->addWidget(searchPic0_, 2, 2);
  dataLayout->addWidget(entfPOI_, 3, 0);
  dataLayout->addWidget(label5_, 3, 1, 1, 2);
  dataLayout->addWidget(syncNavi_, 4, 0, 1, 3);

  frame4_ = named(new QGroupBox(QStringLiteral("Warn-Einstellungen "), this), "Frame4");
  auto* warnLayout = new QGridLayout(frame4_);
  timePOI_ = named(new QLineEdit(QStringLiteral("30"), frame4_), "TimePOI");
  label3_ = named(new QLabel(QStringLiteral("sek Fahrzeit bis POI und"), frame4_), "Label3");
  anglePOI_ = named(new QLineEdit(QStringLiteral("70"), frame4_), "AnglePOI");
  label4_ = named(new QLabel(QStringLiteral("° Winkel zum POI besteht"), frame4_), "Label4");
  winkelAnzeige_ = named(new QLabel(frame4_), "WinkelAnzeige");
  winkelAnzeige_->setFixedSize(90, 40);
  label2_ = named(new QLabel(frame4_), "Label2");
  soundPOI_ = named(new QLineEdit(frame4_), "SoundPOI");
  searchSound_ = named(new QPushButton(QStringLiteral("Sound wählen..."), frame4_), "SearchSound");
  soundTest_ = named(new QPushButton(QStringLiteral("\u25B6"), frame4_), "SoundTest");
  check1_ = named(new QCheckBox(QStringLiteral("Per Sprachausgabe informieren"), frame4_), "Check1");
  check1_->setChecked(true);
  label6_ = named(new QLabel(QStringLiteral("Lautschrift des POI"), frame4_), "Label6");
  speakPOI_ = named(new QLineEdit(frame4_), "SpeakPOI");
  speakTest_ = named(new QPushButton(QStringLiteral("\u25B6"), frame4_), "SpeakTest");
  check2_ = named(new QCheckBox(QStringLiteral("Gesamten POIText ansagen"), frame4_), "Check2");
  labIcon2_ = named(new QLabel(frame4_), "LabIcon2");
  picture4_ = named(new QLabel(frame4_), "Picture4");
  picture4_->setFixedSize(64, 48);
  picture4_->setFrameShape(QFrame::Box);
  picture4_->setToolTip(QStringLiteral("DoubleClick to delete"));
  // QLabel has no click signals, so its clicks and double clicks are caught in eventFilter().
  picture4_->installEventFilter(this);
  searchPic1_ = named(new QPushButton(QStringLiteral("Durchsuchen..."), frame4_), "SearchPic1");
  warnLayout->addWidget(timePOI_, 0, 0);
  warnLayout->addWidget(label3_, 0, 1, 1, 2);
  warnLayout->addWidget(anglePOI_, 1, 0);
  warnLayout->addWidget(label4_, 1, 1);
  warnLayout->addWidget(winkelAnzeige_, 1, 2);
  warnLayout->addWidget(label2_, 2, 0);
  warnLayout->addWidget(soundPOI_, 2, 1);
  warnLayout->addWidget(searchSound_, 2, 2);
  warnLayout->addWidget(soundTest_, 2, 3);
  warnLayout->addWidget(check1_, 3, 0, 1, 3);
  warnLayout->addWidget(label6_, 4, 0);
  warnLayout->addWidget(speakPOI_, 4, 1);
  warnLayout->addWidget(speakTest_, 4, 3);
  warnLayout->addWidget(check2_, 5, 0, 1, 3);
  warnLayout->addWidget(labIcon2_, 6, 0);
  warnLayout->addWidget(picture4_, 6, 1);
  warnLayout->addWidget(searchPic1_, 6, 2);

  nowImport_ = named(new QPushButton(QStringLiteral("&Importieren"), this), "NowImport");
  nowImport_->setEnabled(false);
  updateCheck_ = named(new QCheckBox(QStringLiteral("POI-Update"), this), "UpdateCheck");
  updateCheck_->setChecked(true);
  updateCheck_->setEnabled(false);
  export_ = named(new QPushButton(QStringLiteral("Export"), this), "Export");
  export_->setToolTip(QStringLiteral("Export to Navigator"));
  command3_ = named(new QPushButton(QStringLiteral("&Schließen"), this), "Command3");
  auto* buttons = new QHBoxLayout;
  for (QWidget* button : std::initializer_list<QWidget*>{updateCheck_, nowImport_, export_, command3_})
    buttons->addWidget(button);

  layout->addWidget(frame1_, 0, 0);
  layout->addWidget(frame2_, 1, 0);
  layout->addWidget(frame3_, 0, 1);
  layout->addWidget(frame4_, 1, 1);
  layout->addLayout(buttons, 2, 0, 1, 2);

  // This fires for typing as well as for setText(), and chooseFiles() and the step to the next
  // file in nowImport() rely on it: they set the path and thereby start the evaluation.
  connect(importFileTxt_, &QLineEdit::textChanged, this, [this] { evaluate(); });
  connect(searchFile_, &QPushButton::clicked, this, [this] { chooseFiles(); });
  // clicked comes from the user alone, so loading the box from the settings in the constructor
  // does not write the value back.
  connect(delAfter_, &QCheckBox::clicked, this, [this](bool checked) {
    dienste_.importDienste.settings->EinstCheck[kLoeschenNachImport] = checked;
  });
  // activated reports a choice by the user, not changes made by code. Code that refills the list
  // therefore has to call POIDatenanzeigen() itself when the display should follow, as
  // deleteGroup() does.
  connect(poiAuswahl_, &QComboBox::activated, this, [this] { POIDatenanzeigen(); });
  connect(poiDel_, &QPushButton::clicked, this, [this] { deleteGroup(); });
  connect(poiName_, &QLineEdit::textChanged, this, [this](const QString& name) {
    // An emptied name falls back to the group key. showing_ exempts showValues(), which may
    // rightly set an empty name. If the key is empty too, setText() changes nothing and emits no
    // signal, so this cannot loop.
    if (!showing_ && name.isEmpty()) poiName_->setText(import_.POIGruppe);
  });
  connect(updateCheck_, &QCheckBox::clicked, this, [this](bool checked) {
    info_->setText(checked ? QString() : text(127, 2));
  });
  // toggled also fires when showValues() changes the box, so the dependent controls follow loaded
  // values too. The full-text box needs both the voice box and the permission in check2Enabled.
  connect(check1_, &QCheckBox::toggled, this, [this](bool checked) {
    check2_->setEnabled(checked && import_.check2Enabled);
    speakPOI_->setEnabled(checked);
    speakTest_->setEnabled(checked);
  });
  // Correcting the text emits textChanged again, so a rule must return its own results unchanged,
  // or the correction would never settle. The inner lambda copies edit and rule because the
  // connection outlives this call.
  const auto bound = [this](QLineEdit* edit, QString (*rule)(const QString&)) {
    connect(edit, &QLineEdit::textChanged, this, [edit, rule](const QString& value) {
      const QString bounded = rule(value);
      if (bounded != value) edit->setText(bounded);
    });
  };
  bound(timePOI_, &boundedTime);
  bound(entfPOI_, &boundedRadius);
  bound(anglePOI_, &boundedAngle);
  // Connected after the bounding rule and reading the field rather than the signal's argument, so
  // the drawing shows the corrected angle.
  connect(anglePOI_, &QLineEdit::textChanged, this, [this] { drawAngle(); });
  connect(searchPic0_, &QPushButton::clicked, this, [this] { choosePicture(0); });
  connect(searchPic1_, &QPushButton::clicked, this, [this] { choosePicture(1); });
  connect(searchSound_, &QPushButton::clicked, this, [this] { chooseSound(); });
  connect(soundTest_, &QPushButton::clicked, this, [this] {
    if (dienste_.sound && DateiExistiert(soundPOI_->text())) dienste_.sound->play(soundPOI_->text());
  });
  connect(speakTest_, &QPushButton::clicked, this, [this] { speakTest(); });
  connect(nowImport_, &QPushButton::clicked, this, [this] { nowImport(); });
  connect(export_, &QPushButton::clicked, this, [this] { exportClick(); });
  // close() goes through closeEvent(), which refuses while busy_ is set.
  connect(command3_, &QPushButton::clicked, this, &QDialog::close);
}

// The program's font (value settings 5 and 6) for every control; the info line at most 9 pt.
void PoiImportWindow::applyFont() {
  const SettingsArrays& settings = *dienste_.importDienste.settings;
  const QString name = settings.EinstWerte[1].value(5);
  const double size = settings.EinstWerte[1].value(6).toDouble();
  if (name.isEmpty() || size <= 0) return;
  QFont font(name);
  font.setPointSizeF(size);
  setFont(font);
  // The label gets a font of its own, which takes precedence over the one inherited from the
  // dialog: a size of 12 becomes 9 here, while 8 stays 8.
  font.setPointSizeF(std::min(size, 9.0));
  info_->setFont(font);
}

// A row without text leaves the control's existing caption in place, so an incomplete language
// table never blanks a label or button.
void PoiImportWindow::applyCaptions() {
  const auto caption = [this](auto* control, int row) {
    if (!text(row).isEmpty()) control->setText(text(row));
  };
  const auto title = [this](QGroupBox* frame, int row) {
    if (!text(row).isEmpty()) frame->setTitle(text(row));
  };
  for (QPushButton* search : {searchPic0_, searchPic1_, searchFile_}) {
    if (!buttonText(21).isEmpty()) search->setText(buttonText(21));
  }
  if (!buttonText(22).isEmpty()) searchSound_->setText(buttonText(22));
  if (!buttonText(4).isEmpty()) command3_->setText(buttonText(4));
  title(frame1_, 170);
  title(frame2_, 171);
  title(frame3_, 172);
  title(frame4_, 189);
  caption(label1_, 173);
  caption(label6_, 174);
  caption(label2_, 175);
  caption(label3_, 176);
  caption(label4_, 177);
  caption(label5_, 178);
  caption(check1_, 179);
  caption(check2_, 180);
  caption(updateCheck_, 181);
  caption(labCat_, 183);
  caption(labIcon_, 184);
  caption(labIcon2_, 184);
  caption(delAfter_, 188);
}

// An empty, missing or unreadable file clears the box instead of leaving the previous picture.
// Stretching fills the box without keeping the proportions; unstretched pictures keep their own
// size.
void PoiImportWindow::showPicture(QLabel* box, const QString& file, bool stretched) {
  const QPixmap picture(file);
  if (file.isEmpty() || picture.isNull()) {
    box->clear();
    return;
  }
  box->setPixmap(stretched ? picture.scaled(box->size()) : picture);
}

void PoiImportWindow::showValues() {
  // Holds off the fallback in the name field's handler, which would otherwise replace an empty
  // display name with the group key while values are loading.
  showing_ = true;
  const PoiFormWerte& werte = import_.werte;
  poiName_->setText(werte.displayName);
  if (werte.category >= 0 && werte.category < comboCat_->count()) {
    comboCat_->setCurrentIndex(werte.category);
  } else {
    // Selecting no entry clears the edit text, so the free text has to be set afterwards.
    comboCat_->setCurrentIndex(-1);
    comboCat_->setEditText(werte.categoryText);
  }
  check1_->setChecked(werte.voice);
  speakPOI_->setText(werte.speakPOI);
  check2_->setChecked(werte.sayPOIText);
  // Set here as well as in the toggled handler, because that handler does not run when the voice
  // box already had the loaded value.
  check2_->setEnabled(import_.check2Enabled && werte.voice);
  soundPOI_->setText(werte.sound);
  timePOI_->setText(werte.time);
  anglePOI_->setText(werte.angle);
  entfPOI_->setText(werte.radius);
  syncNavi_->setChecked(werte.navSync);
  showPicture(picture1_, werte.bildDatei, false);
  showPicture(picture4_, werte.warnBildDatei, true);
  // The caption turns red when the POI picture's file does not exist, which the cleared box alone
  // would not explain.
  labIcon_->setStyleSheet(DateiExistiert(werte.bildDatei) ? QString() : QStringLiteral("color: red"));
  showing_ = false;
}

// The counterpart of showValues(), except for the two pictures: no control holds their paths, so
// choosePicture() and eventFilter() write them straight into werte.
void PoiImportWindow::takeValues() {
  PoiFormWerte& werte = import_.werte;
  werte.displayName = poiName_->text();
  werte.category = comboCat_->currentIndex();
  werte.categoryText = comboCat_->currentText();
  werte.voice = check1_->isChecked();
  werte.speakPOI = speakPOI_->text();
  werte.sayPOIText = check2_->isChecked();
  werte.sound = soundPOI_->text();
  werte.time = timePOI_->text();
  werte.angle = anglePOI_->text();
  werte.radius = entfPOI_->text();
  werte.delAfter = delAfter_->isChecked();
  werte.navSync = syncNavi_->isChecked();
  import_.updateChecked = updateCheck_->isChecked();
}

// A pie opening to the right over the warning angle, a red dot at its tip, a blue one at the
// far edge; an angle of 4 or less leaves the drawing as it was.
void PoiImportWindow::drawAngle() {
  bool ok = false;
  const double angle = anglePOI_->text().toDouble(&ok);
  if (!ok || angle <= 4) return;
  QPixmap canvas(winkelAnzeige_->size());
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::Antialiasing);
  const double height = canvas.height();
  // On the 90 by 40 canvas the tip lies at about x = 1.3, y = 20, and the radius is about 19, so
  // the pie stays just inside the upper and lower edges.
  const QPointF tip(20.0 / kTwip, height / 2);
  const double radius = height / 2.1;
  painter.setPen(QPen(Qt::black, 2));
  painter.setBrush(Qt::black);
  // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock. For 70
  // degrees the start is -560 and the span 1120, that is from 35 degrees below the horizontal to
  // 35 above.
  painter.drawPie(QRectF(tip.x() - radius, tip.y() - radius, 2 * radius, 2 * radius),
                  static_cast<int>(-angle / 2 * 16), static_cast<int>(angle * 16));
  const double dot = 20.0 / kTwip + 1;
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::red);
  painter.drawEllipse(tip, dot, dot);
  painter.setBrush(Qt::blue);
  painter.drawEllipse(QPointF(canvas.width() - 30.0 / kTwip - dot, tip.y()), dot, dot);
  // Painting has to end before the pixmap is handed on, since the painter is still active on it
  // until then.
  painter.end();
  winkelAnzeige_->setPixmap(canvas);
}

void PoiImportWindow::evaluate() {
  // Withdrawn first, so that a path which fails below cannot be imported with the approval given
  // to the previous one. The address mode is likewise dropped and set again only by
  // evaluateAddressList().
  nowImport_->setEnabled(false);
  adressModus_ = false;
  const QString path = importFileTxt_->text();
  // Runs for CSV files too, because its result tells a speed-camera list from an address list.
  // While a path is being typed, "list.cs" has no CSV suffix yet and takes the ordinary way below.
  const bool evaluated = import_.Datei_Auswerten(path);
  // A CSV file that is no speed-camera list is an address list.
  if (QFileInfo(path).suffix().toUpper() == QLatin1String("CSV") && QFileInfo::exists(path) &&
      !(evaluated && import_.quelle == PoiQuelle::Blitzerliste)) {
    // Fills the values, the info line, the frame title and the import button itself, so nothing
    // below may overwrite them.
    evaluateAddressList(path);
    return;
  }
  showValues();
  info_->setText(import_.info);
  if (!import_.frameCaption.isEmpty()) frame2_->setTitle(import_.frameCaption);
  updateCheck_->setChecked(import_.updateChecked);
  updateCheck_->setEnabled(import_.updateEnabled);
  nowImport_->setEnabled(import_.importEnabled);
}

void PoiImportWindow::showMultiFileCaption() {
  // Entry 0 of dateiListe_ is the folder, hence the total of size - 1: three chosen files make
  // four entries and the first caption carries the numbers 1 and 3.
  setWindowTitle(dienste_.importDienste.importTitel +
                 SystemAPI::TextVorlage(*dienste_.importDienste.templates, text(186), QString::number(dateiNummer_),
                                        QString::number(dateiListe_.size() - 1)));
}

void PoiImportWindow::chooseFiles() {
  const QStringList files = dienste_.importDienste.prompts->chooseFiles(kPoiFilter, importFileTxt_->text(), true);
  if (files.isEmpty()) return;
  if (files.size() == 1) {
    // Number 0 stands for a single file and makes nowImport() stop after it instead of moving on
    // in a list.
    dateiNummer_ = 0;
    importFileTxt_->setText(files[0]);
    return;
  }
  // The folder goes to index 0 and the bare names follow, so file n is simply entry n. Just the
  // first file's folder is kept, which requires all chosen files to lie in the same one.
  dateiListe_ = {QFileInfo(files[0]).absolutePath()};
  for (const QString& file : files) dateiListe_.append(QFileInfo(file).fileName());
  dateiNummer_ = 1;
  showMultiFileCaption();
  importFileTxt_->setText(dateiListe_[0] + QLatin1Char('/') + dateiListe_[1]);
}

void PoiImportWindow::choosePicture(int index) {
  const QString filter = index == 0 ? QStringLiteral("POI Picture (*.bmp)|*.bmp")
                                    : QStringLiteral("Warn Picture (*.bmp;*.gif;*.jpg)|*.bmp;*.gif;*.jpg");
  const QStringList files = dienste_.importDienste.prompts->chooseFiles(filter, QString(), false);
  if (files.isEmpty()) return;
  if (index == 0) {
    import_.werte.bildDatei = files[0];
    showPicture(picture1_, files[0], false);
    labIcon_->setStyleSheet(QString());
  } else {
    import_.werte.warnBildDatei = files[0];
    showPicture(picture4_, files[0], true);
  }
}

void PoiImportWindow::chooseSound() {
  const QStringList files =
      dienste_.importDienste.prompts->chooseFiles(QStringLiteral("Soundfile (*.wav)|*.wav"), soundPOI_->text(), false);
  if (!files.isEmpty()) soundPOI_->setText(files[0]);
}

void PoiImportWindow::speakTest() {
  if (!dienste_.sprechen) return;
  // For a danger group the phonetic text is spoken alone; other groups get the phrase from the
  // text table in front. Both the evaluated group and the selected one are checked, since the two
  // modes keep the current group in different places.
  const bool danger = isDangerKey(import_.POIGruppe) || isDangerKey(poiAuswahl_->currentText());
  dienste_.sprechen(danger ? speakPOI_->text() : text(45, 3) + speakPOI_->text());
}

bool PoiImportWindow::eventFilter(QObject* watched, QEvent* event) {
  // Qt delivers the release of the first click before the double click, so a double click on an
  // existing picture reaches the preview below first and then removes the picture.
  if (watched == picture4_ && event->type() == QEvent::MouseButtonDblClick) {
    import_.werte.warnBildDatei.clear();
    picture4_->clear();
    return true;
  }
  if (watched == picture4_ && event->type() == QEvent::MouseButtonRelease && dienste_.warnShow &&
      DateiExistiert(import_.werte.warnBildDatei)) {
    // The title comes from the field, as edits are not copied into werte until the import button
    // is pressed.
    dienste_.warnShow(import_.werte.warnBildDatei, poiName_->text());
  }
  return QDialog::eventFilter(watched, event);
}

void PoiImportWindow::closeEvent(QCloseEvent* event) {
  if (busy_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void PoiImportWindow::reject() {
  // Escape arrives here without passing through closeEvent(), so the busy check is needed in both
  // places.
  if (!busy_) QDialog::reject();
}

// Settings mode saves and returns early. Import mode locks the controls, converts KML or geocodes
// addresses where needed, imports, exports if asked to, and finally moves to the next chosen file.
// An early return skips that move, and the guard still unlocks the window.
void PoiImportWindow::nowImport() {
  takeValues();
  // A text typed into the category box that is not the selected entry becomes one.
  const QString typed = comboCat_->currentText();
  const bool typedNew = comboCat_->currentIndex() < 0 || comboCat_->itemText(comboCat_->currentIndex()) != typed;
  const int position = typedNew ? sortPoiCategory(import_.categories, typed) : -1;
  if (position >= 0) {
    // A position at or past the combo's count gets its entry added first: with five entries,
    // position 5 is appended and selected, while position 2 is merely selected. werte is then
    // corrected, because takeValues() ran before the category was settled.
    if (position >= comboCat_->count()) comboCat_->addItem(import_.categories[position]);
    comboCat_->setCurrentIndex(position);
    import_.werte.category = position;
    import_.werte.categoryText = import_.categories[position];
  }
  if (modus_ == Modus::Einstellungen) {
    import_.POIGruppe = poiAuswahl_->currentText();
    try {
      SavePOISetting(import_.pfade(), import_.POIGruppe, import_.werte, dienste_.importDienste.clock->now().date());
    } catch (const VbError& error) {
      info_->setText(import_.POIGruppe + QStringLiteral(" - Error: ") + error.description());
    }
    return;
  }
  // Events run during the import: nothing may start another evaluation or close the window.
  const QList<QWidget*> locked = {nowImport_, searchFile_, importFileTxt_, command3_};
  for (QWidget* control : locked) control->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  busy_ = true;
  const auto unlock = qScopeGuard([&] {
    busy_ = false;
    QApplication::restoreOverrideCursor();
    // mid(1) leaves out the import button. It stays disabled after an import until an evaluation
    // allows it, and if the step to the next file below has already enabled it, that state
    // survives the guard.
    for (QWidget* control : locked.mid(1)) control->setEnabled(true);
  });
  if (import_.quelle == PoiQuelle::Kml || import_.quelle == PoiQuelle::BlitzerKml) {
    if (!import_.ImportKML()) return;
  }
  // Has to come before ImportPOI(), because it replaces the address list in POIQuelle with the
  // geocoded file.
  if (adressModus_ && !geocodeAddressList()) return;
  import_.ImportPOI(dateiNummer_);
  // The program's end cut the import off: nothing more follows.
  if (UserInputPause::endPending()) return;
  updateCheck_->setChecked(true);
  updateCheck_->setEnabled(false);
  if (syncNavi_->isChecked()) {
    const QString group = import_.POIGruppe;
    // The group box is hidden and unfilled in import mode, but the export takes its groups and its
    // selection from it. It is loaded here, after the import, and set to the group just imported.
    POIDatenlesen();
    poiAuswahl_->setCurrentText(group);
    exportClick();
  }
  if (dateiNummer_ == 0) return;
  // With three files the list has four entries, so number 3 is the last; the number and the title
  // then go back to the single-file state.
  if (dateiNummer_ >= dateiListe_.size() - 1) {
    dateiNummer_ = 0;
    setWindowTitle(dienste_.importDienste.importTitel);
    return;
  }
  ++dateiNummer_;
  showMultiFileCaption();
  // Setting the path evaluates the next file but does not import it; the user checks the values
  // and presses the button again.
  importFileTxt_->setText(dateiListe_[0] + QLatin1Char('/') + dateiListe_[dateiNummer_]);
}

void PoiImportWindow::evaluateAddressList(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  // Cuts off the four characters of the suffix: "umsonstdraussen.csv" gives "umsonstdraussen".
  const QString raw = name.left(std::max<qsizetype>(0, name.size() - 4));
  const std::optional<QString> key = poiGroupKey(raw, false);
  // A name that yields no group key is treated like a cancelled dialog, without opening one. Past
  // the check below, key therefore holds a value.
  const QString result = key ? adressDialog(path) : QStringLiteral("Exit");
  if (result == QLatin1String("Exit")) {
    import_.quelle = PoiQuelle::Keine;
    info_->setText(dienste_.importDienste.importTitel + QLatin1Char(' ') + raw + QStringLiteral(" - Error: Invalid file format"));
    return;
  }
  adressModus_ = true;
  adressName_ = result;
  import_.POIQuelle = path;
  import_.POIGruppe = *key;
  // The source is marked as ASC although the file is a CSV, because geocodeAddressList() writes an
  // ASC file and puts it in POIQuelle before ImportPOI() runs.
  import_.quelle = PoiQuelle::Asc;
  import_.werte.displayName = result;
  import_.werte.speakPOI.clear();
  import_.werte.sayPOIText = true;
  import_.check2Enabled = true;
  const QString picture = import_.pfade().inFolder(QStringLiteral("addbook.bmp"));
  import_.werte.bildDatei = DateiExistiert(picture) ? picture : QString();
  showValues();
  const NaviStatusRec* status = dienste_.exportDienste.naviStatus;
  QString info = SystemAPI::TextVorlage(*dienste_.importDienste.templates, text(126, 2), QStringLiteral("AddressList"),
                                        QStringLiteral("?"));
  // A missing status counts as no connection. The hint does not block the import, since
  // coordinates are first needed when the button is pressed.
  if (!status || status->Verbindung == 0) info += QStringLiteral("\nPlease Start Navigon or Internet-Connection!");
  info_->setText(info);
  frame2_->setTitle(text(171) + QStringLiteral(" - ") + result);
  nowImport_->setEnabled(true);
}

QString PoiImportWindow::adressDialog(const QString& path) {
  // A supplied service replaces the dialog altogether. Either way the result is the name of the
  // column assignment, or "Exit" when the evaluation should end.
  if (dienste_.adressDialog) return dienste_.adressDialog(path);
  ImportAddDialog dialog(path, dienste_.importDienste.templates->texts(), this);
  const PoiExportDienste& e = dienste_.exportDienste;
  // Unlinked, the navigation program that geocodes is started first.
  dialog.vorUebernahme = [&e] {
    const QString navigon = Registry::StringLesen(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey,
                                                  QStringLiteral("NavigonPfad"), QStringLiteral("X"));
    // "X" is the default that reports an absent registry value. Without a path or a starter, or
    // with the link already up, there is nothing to start.
    if (navigon == QLatin1String("X") || !e.starter || (e.naviStatus && e.naviStatus->Verbindung != 0)) return;
    e.starter->programm(navigon);
    Pause(3000, e.clock ? *e.clock : systemClock());
    // Comes after the pause, so that a program window opening in the meantime does not stay in
    // front of this one.
    if (e.poiFensterVor) e.poiFensterVor();
  };
  dialog.exec();
  return dialog.ergebnis();
}

// Wires the clipboard, the browser page and the instructions into OpenAddList() and stores its
// lines as an ASC file that becomes the import source. Since POIQuelle no longer names the address
// list afterwards, a new evaluation has to precede another run; the disabled import button sees to
// that.
bool PoiImportWindow::geocodeAddressList() {
  const PoiExportDienste& e = dienste_.exportDienste;
  AdressDienste d;
  d.naviStatus = e.naviStatus;
  d.naviSenden = e.naviSenden;
  d.clock = e.clock;
  d.info = [this](const QString& line) {
    info_->setText(line);
    // The import runs on the GUI thread, so the new line is not painted until events are
    // processed.
    if (dienste_.importDienste.pumpEvents) dienste_.importDienste.pumpEvents();
  };
  d.zwischenablageSetzen = [](const QString& table) { QGuiApplication::clipboard()->setText(table); };
  d.zwischenablageLesen = [] { return QGuiApplication::clipboard()->text(); };
  d.geocoderOeffnen = [&e] {
    const QString page = Registry::StringLesen(Registry::HKEY_CURRENT_USER, kPoiExportProgrammKey, kGeocoderWert).trimmed();
    // Without a configured page or a way to open one, this step does nothing.
    if (!page.isEmpty() && e.webOeffnen) e.webOeffnen(page);
  };
  d.anleitung = [this] { geocodingAnleitung(); };
  const QStringList lines = OpenAddList(d, import_.POIQuelle, adressName_);
  const QString intermediate = import_.pfade().inFolder(QStringLiteral("Import_POI.asc"));
  if (!writeTextLines(intermediate, lines)) {
    info_->setText(import_.POIGruppe + QStringLiteral(" - Error: ") + intermediate);
    return false;
  }
  import_.POIQuelle = intermediate;
  return true;
}

void PoiImportWindow::geocodingAnleitung() {
  QWidget* main = parentWidget();
  const QPoint mainPlace = main ? main->pos() : QPoint();
  const QPoint ownPlace = pos();
  // Both windows move off the desktop so the browser stays visible.
  QRect desktop;
  for (const QScreen* screen : QGuiApplication::screens()) desktop |= screen->geometry();
  // On a single screen 1920 wide at x = 0, right() is 1919 and both windows go to x = 1920. Their
  // height on the screen is kept, and the guard below puts them back on either way out.
  if (main) main->move(desktop.right() + 1, mainPlace.y());
  move(desktop.right() + 1, ownPlace.y());
  const auto restore = qScopeGuard([&] {
    if (main) main->move(mainPlace);
    move(ownPlace);
  });
  if (dienste_.anleitungsDialog) {
    dienste_.anleitungsDialog();
    return;
  }
  QDialog dialog(this, Qt::Dialog | Qt::WindowStaysOnTopHint);
  dialog.setWindowTitle(QStringLiteral("Geocoding"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(SystemAPI::Zeilenumbrueche(SystemAPI::TextVorlage(*dienste_.importDienste.templates, text(117, 2))), &dialog);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* start = new QPushButton(buttonText(25).isEmpty() ? QStringLiteral("Start") : buttonText(25), &dialog);
  auto* cancel = new QPushButton(buttonText(1).isEmpty() ? QStringLiteral("Cancel") : buttonText(1), &dialog);
  layout->addWidget(label);
  layout->addWidget(start);
  layout->addWidget(cancel);
  connect(start, &QPushButton::clicked, &dialog, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  // The parent is off the desktop at this point, and a dialog placed relative to it could open out
  // of sight, so it gets a fixed corner.
  dialog.move(desktop.topLeft());
  dialog.exec();
}

void PoiImportWindow::exportClick() {
  // Not re-entered while events run; the window does not close meanwhile.
  if (!export_->isEnabled()) return;
  export_->setEnabled(false);
  // The export can start inside nowImport(), where busy_ is already set. Restoring the earlier
  // value instead of false keeps the window locked until that import has finished too.
  const bool busyBefore = busy_;
  busy_ = true;
  const auto enable = qScopeGuard([this, busyBefore] {
    busy_ = busyBefore;
    export_->setEnabled(true);
  });
  exportInfo_.text = info_->text();
  PoiExportFenster fenster;
  for (int i = 0; i < poiAuswahl_->count(); ++i) fenster.gruppen.append(poiAuswahl_->itemText(i));
  fenster.kategorien = import_.categories;
  fenster.gewaehlt = poiAuswahl_->currentText();
  fenster.exportName = poiName_->text();
  // Takes the picture as it is drawn in the box, not the file behind it, so the export receives
  // what the user sees.
  fenster.bild = picture1_->grab().toImage();
  exporter_->Export(fenster, dateiNummer_);
}

void PoiImportWindow::POIDatenlesen() {
  // The warnings are switched on before POIAnzeige() is called, and the group rows are read after
  // it.
  dienste_.importDienste.settings->EinstCheck[kPoiWarnungen] = true;
  if (dienste_.anzeige && dienste_.fix) dienste_.anzeige->POIAnzeige(*dienste_.fix);
  poiAuswahl_->clear();
  if (!dienste_.anzeige) return;
  for (const PoiGruppenZeile& row : dienste_.anzeige->POIGruppen) {
    // Rows without a group key and the "Traffic" group are not offered for editing or export.
    if (!row[3].isEmpty() && row[3] != QLatin1String("Traffic")) poiAuswahl_->addItem(row[3]);
  }
  poiAuswahl_->setCurrentIndex(poiAuswahl_->count() > 0 ? 0 : -1);
}

void PoiImportWindow::POIDatenanzeigen() {
  const QString group = poiAuswahl_->currentText();
  const PoiPfade& pfade = import_.pfade();
  const TemplateEnvironment& templates = *dienste_.importDienste.templates;
  // Paths in the settings may hold placeholders; they are expanded against the program folder. The
  // three expanded values replace what loadPoiSection() put there, so that call has to come first.
  const auto expand = [&](const char* key) {
    return SystemAPI::TextVorlage(templates, SystemAPI::INILesen(pfade.settings(), group, QString::fromLatin1(key), QString()),
                                  pfade.programmPfad());
  };
  import_.POIGruppe = group;
  loadPoiSection(pfade, group, import_.werte);
  import_.werte.sound = expand("Sound");
  import_.werte.bildDatei = expand("Picture");
  import_.werte.warnBildDatei = expand("WarnPicture");
  // A missing warning picture is simply dropped, while a missing POI picture keeps its path and
  // showValues() marks it in red.
  if (!DateiExistiert(import_.werte.warnBildDatei)) import_.werte.warnBildDatei.clear();
  import_.check2Enabled = !isDangerKey(group);
  showValues();
  if (!QFileInfo::exists(pfade.store())) {
    info_->setText(QStringLiteral("Please import POIs over POI Import.."));
    // Without a store there is nothing to warn about or to save, so the warnings that
    // POIDatenlesen() switched on go off again.
    dienste_.importDienste.settings->EinstCheck[kPoiWarnungen] = false;
    nowImport_->setEnabled(false);
    return;
  }
  long long total = 0;
  long long count = 0;
  QString created;
  try {
    PoiStoreHandle store(pfade);
    for (const PoiGruppenTabelle& table : poiGroupTables(store.database())) {
      // The total runs over all group tables, the count belongs to the selected one, compared
      // without regard to case. With groups of 78 and 22 entries and the first selected, the line
      // gets 78 and 100.
      total += table.recordCount;
      if (table.name.compare(group, Qt::CaseInsensitive) != 0) continue;
      count = table.recordCount;
      created = QLocale::system().toString(table.created, QLocale::ShortFormat);
      // Remembered for deleteGroup(), which removes the group's folder as well when this is set.
      vezezModus_ = table.columns > 6;
    }
  } catch (const VbError& error) {
    info_->setText(group + QStringLiteral(" - Error: ") + error.description());
    return;
  }
  info_->setText(group + QStringLiteral(" - ") + created + QLatin1Char('\n') +
                 SystemAPI::TextVorlage(templates, text(124, 2), QString::number(count), QString::number(total)));
  nowImport_->setEnabled(!group.isEmpty());
}

void PoiImportWindow::deleteGroup() {
  const QString group = poiAuswahl_->currentText();
  if (group.isEmpty()) return;
  QString caption = buttonText(27);
  // The button text carries an ampersand for its shortcut, which would show up in the question.
  caption.remove(QLatin1Char('&'));
  if (!dienste_.importDienste.prompts->askYesNo(caption, group + QLatin1Char('\n') + caption)) return;
  // The group is marked in its INI section; its table is not touched here.
  INISchreiben(import_.pfade().settings(), group, QStringLiteral("DelPOIinTab"), QStringLiteral("1"));
  if (vezezModus_) {
    // The folder lies below POI/VEZEZ: group keys hold no separators or "..".
    QDir folder(import_.pfade().groupFolder(group));
    // The folder goes only if its parent is the VEZEZ folder itself: VEZEZ/Kiosk qualifies, the
    // VEZEZ folder and anything a level deeper do not.
    if (QFileInfo(folder.absolutePath()).absolutePath() == QFileInfo(import_.pfade().vezezFolder()).absoluteFilePath())
      folder.removeRecursively();
  }
  POIDatenlesen();
  // Refilling the list does not emit activated, so the values of the newly selected group are
  // loaded by hand.
  POIDatenanzeigen();
}

}  // namespace korvian
