/*
 * Shows the detail sheet of one POI in a window that can be scrolled, dragged and printed.
 * ShowInfo reads the POI's data, draws it into a bitmap and keeps the result as a picture;
 * painting, scrolling and printing then work from that picture and its measured height without
 * reading again. Closing stores the window's place and frees the drawing objects, and the next
 * ShowInfo loads both anew. Layout and stored places are in twips, while the widgets and the
 * scroll offset use pixels.
 */
#include "main/poi/warning/vezez_info.h"

#include "common/drawing/bitmap.h"
#include "common/drawing/colour.h"
#include "common/drawing/font.h"
#include "common/drawing/gdip.h"
#include "common/drawing/graphics.h"
#include "common/drawing/pixel_formats.h"
#include "common/files/file_functions.h"
#include "common/text/number_text.h"
#include "common/vb/vb_rounding.h"
#include "main/poi/warning/ganze_zahl.h"
#include "main/poi/warning/vezez_druck.h"
#include "main/shell/languages/language_switch_event.h"
#include "main/shell/languages/language_texts.h"
#include "main/traffic/messages/meldung.h"
#include "platform/session/program_start.h"
#include "platform/settings/registry.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>

namespace korvian {

namespace {

const QString kOrtSchluessel = QStringLiteral("Software\\Korvian\\VEZEZ");
const QString kPoiSchluessel = QStringLiteral("Software\\Korvian\\POI");
// The scroll bar has positions 0 to 5, whatever the sheet's height; the distance per step follows
// from the height.
constexpr int kSchritte = 5;
constexpr int kInnenBreite = 9510;  // twips
constexpr int kInnenHoehe = 6950;
constexpr qint32 kWeiss = 0xFFFFFF;
constexpr qint32 kLinkBlau = 0xC00000;
// Places of the two captions in ButtonTexte.
constexpr int kButtonPrint = 9;
constexpr int kButtonClose = 4;

// Goes through ganzeZahl, so a damaged stored size or place ends up within the range of int before
// it reaches a widget.
int px(double twips) { return ganzeZahl(twipsToPixels(twips)); }

// The current value serves as the default, so a missing entry leaves the window as it is.
QString ortLesen(const char* name, int aktuell) {
  return Registry::StringLesen(Registry::HKEY_CURRENT_USER, kOrtSchluessel, QString::fromLatin1(name),
                               QString::number(aktuell));
}

}  // namespace

// `PAus`: the white box that shows the sheet at an offset.
class VEZEZInfo::Bildfeld : public QWidget {
 public:
  explicit Bildfeld(VEZEZInfo& fenster) : QWidget(&fenster), fenster_(fenster) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // An offset of 100 puts row 100 of the sheet at the top edge. Before the first ShowInfo there
    // is no picture and the box stays white.
    if (!fenster_.bild_.isNull()) p.drawImage(0, -fenster_.versatz_, fenster_.bild_);
  }

 private:
  VEZEZInfo& fenster_;
};

// Holds what is needed for drawing a sheet. gdip must stay the first member: the others point to
// it, and members are destroyed in reverse order, so it outlives them.
struct VEZEZInfo::Zeichenobjekte {
  cGDIP gdip;
  cBitmap blatt;
  cGraphics graphics;
  cFont text;
  cFont kopf;

  Zeichenobjekte() {
    for (GdiObject* o : std::initializer_list<GdiObject*>{&blatt, &graphics, &text, &kopf}) o->gdip = &gdip;
  }
};

// The controls must exist before Form_Load, which sets their texts and lays them out.
VEZEZInfo::VEZEZInfo(VezezInfoDienste dienste, QWidget* parent) : QWidget(parent, Qt::Window), d_(std::move(dienste)) {
  setWindowTitle(QStringLiteral("POI-Next Generation Info"));
  steuerelementeAnlegen();
  Form_Load();
}

// Defined here, where Zeichenobjekte is complete, as the owning pointer needs the full type to
// delete it.
VEZEZInfo::~VEZEZInfo() = default;

void VEZEZInfo::steuerelementeAnlegen() {
  pAus_ = new Bildfeld(*this);
  vScroll_ = new QScrollBar(Qt::Vertical, this);
  vScroll_->setRange(0, kSchritte);
  vScroll_->setPageStep(2);
  connect(vScroll_, &QScrollBar::valueChanged, this, [this] { VScroll_Change(); });
  butClose_ = new QPushButton(this);
  butPrint_ = new QPushButton(this);
  connect(butClose_, &QPushButton::clicked, this, &QWidget::close);
  connect(butPrint_, &QPushButton::clicked, this, [this] { ButPrint_Click(); });
  labelPic_ = new QWidget(this);
  labMail_ = new QLabel(labelPic_);
  labWWW_ = new QLabel(labelPic_);
  for (QLabel* label : {labMail_, labWWW_}) {
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette farben = label->palette();
    farben.setColor(QPalette::WindowText, colourOf(kLinkBlau, false));
    label->setPalette(farben);
    label->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the clicks are picked up in eventFilter.
    label->installEventFilter(this);
    label->hide();
  }
  labMail_->setGeometry(0, 0, px(2940), px(555) / 2);
  labWWW_->setGeometry(0, px(555) / 2, px(2940), px(555) / 2);
}

// Runs from the constructor and again from ShowInfo after a close has released the drawing
// objects. The default size is set first, so that it is the fallback when no size is stored.
void VEZEZInfo::Form_Load() {
  gdi_ = std::make_unique<Zeichenobjekte>();
  if (d_.fensterFarbe) {
    QPalette farben = palette();
    farben.setColor(QPalette::Window, colourOf(d_.fensterFarbe(), false));
    setPalette(farben);
    setAutoFillBackground(true);
  }
  knopfTexte();
  resize(px(kInnenBreite), px(kInnenHoehe));
  // The fallback is turned into twips because the stored values are in twips, and the result goes
  // back to pixels.
  const auto lesen = [](const char* name, int aktuell) {
    return px(SystemAPI::ZahlAusText(ortLesen(name, aktuell * kTwipsPerPixel)));
  };
  // The four values are read before anything moves, so each fallback comes from the unchanged
  // window.
  const int oben = lesen("PosTop", y());
  const int links = lesen("PosLeft", x());
  const int breite = lesen("WinWidth", width());
  const int hoehe = lesen("WinHeight", height());
  move(links, oben);
  resize(breite, hoehe);
  // A hidden widget gets its resize event only once it is shown, so the layout is done here
  // directly.
  Form_Resize();
}

void VEZEZInfo::knopfTexte() {
  if (d_.texte == nullptr) return;
  butPrint_->setText(d_.texte->ButtonTexte[kButtonPrint]);
  butClose_->setText(d_.texte->ButtonTexte[kButtonClose]);
}

// Only the buttons change at once; a sheet already drawn keeps its texts until the next ShowInfo.
void VEZEZInfo::customEvent(QEvent* event) {
  if (event->type() == languageSwitchedEvent()) knopfTexte();
  QWidget::customEvent(event);
}

void VEZEZInfo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

// Places the controls from the window's size in twips. The bottom row has gaps of 120: the first
// button ends at 135 + 1950 = 2085 and the second starts at 2205; that one ends at 4155 and the
// links start at 4275.
void VEZEZInfo::Form_Resize() {
  const int w = width() * kTwipsPerPixel;
  const int h = height() * kTwipsPerPixel;
  pAus_->setGeometry(px(135), px(90), px(w - 600), px(h - 800));
  vScroll_->setGeometry(px(w - 600), px(90), px(465), px(h - 800));
  butClose_->setGeometry(px(135), px(h - 650), px(1950), px(555));
  butPrint_->setGeometry(px(2205), px(h - 650), px(1950), px(555));
  labelPic_->setGeometry(px(4275), px(h - 650), px(2940), px(555));
  if (!bild_.isNull()) blattAnzeigen(0);
  vScroll_->setEnabled(scrollbar());
}

// True also when box and content are equally high; only a box higher than the content turns the
// bar off.
bool VEZEZInfo::scrollbar() const { return !(pAus_->height() * kTwipsPerPixel > masse_.hoehe * kTwipsPerPixel); }

// Replaces the shown sheet with that of the given POI. The order matters: data, drawing, picture,
// then the labels, title and scroll bar that depend on them.
void VEZEZInfo::ShowInfo(const Meldung& poi) {
  // After a close the drawing objects are gone; loading again also restores the stored place.
  if (!gdi_) Form_Load();
  // ReadTxtPOI appends to the lists and keeps a name it finds, so the previous POI's data must go
  // first.
  blatt_ = VezezBlatt{};
  labMail_->hide();
  labWWW_->hide();
  const qint32 id = poi.POIId;
  Zeichenobjekte& g = *gdi_;
  g.blatt.Dispose();
  g.blatt.CreateFromScan0(kBlattBreite, kBlattHoehe, 0, PixelFormat32bppRGB);
  g.graphics.GetGraphicsContext(g.blatt.handle());
  g.graphics.SetQuality(7);
  g.text.CreateFont(QStringLiteral("Arial"), 9);
  g.kopf.CreateFont(QStringLiteral("Arial"), 10, true, false, true);
  g.graphics.DrawBox(kWeiss, 0, 0, kBlattBreite, kBlattHoehe);
  const QString ordner = d_.programmPfad + QStringLiteral("/POI/VEZEZ/") + poi.Road;
  const QString datenbank = ordner + QStringLiteral("/VEZEZ.res");
  // A missing file and a missing POI give different messages, and either is drawn as the sheet's
  // name line.
  if (DateiExistiert(datenbank)) {
    ReadTxtPOI(datenbank, id, blatt_);
  } else {
    blatt_.adresse[1] = kVezezFehlt;
  }
  static const LanguageTexts kKeineTexte;
  // The sheet is laid out for the box's present width, and the returned measure sets the scroll
  // distance and the print height. The path argument is the folder plus the id, ending in "/17"
  // for POI 17.
  masse_ = BlattZeichnen(g.graphics, g.gdip, g.text, g.kopf, blatt_, d_.texte != nullptr ? *d_.texte : kKeineTexte,
                         ordner + QLatin1Char('/') + QString::number(id), pAus_->width());
  g.graphics.Dispose();
  bild_ = g.blatt.Picture();
  blattAnzeigen(0);
  // Both labels were hidden at the start, so a POI without an address does not show the one before
  // it.
  if (!blatt_.mail.isEmpty()) {
    labMail_->setText(blatt_.mail);
    labMail_->show();
  }
  if (!blatt_.www.isEmpty()) {
    labWWW_->setText(blatt_.www);
    labWWW_->show();
  }
  // This title is also the caption of the printout.
  setWindowTitle(poi.Text + QStringLiteral(" - ") + blatt_.adresse[1]);
  {
    // The offset is already 0, so setting the bar back need not trigger VScroll_Change.
    const QSignalBlocker stumm(vScroll_);
    vScroll_->setValue(0);
  }
  vScroll_->setEnabled(scrollbar());
  show();
}

void VEZEZInfo::blattAnzeigen(int versatz) {
  versatz_ = versatz;
  pAus_->update();
}

// Spreads the part that does not fit over the five steps. With a content of 900 and a box of 400
// pixels a step is 100, and position 5 gives offset 500, which shows the last 400 rows.
void VEZEZInfo::VScroll_Change() {
  const double schritt = (masse_.hoehe - pAus_->height()) / static_cast<double>(kSchritte);
  blattAnzeigen(ganzeZahl(schritt * vScroll_->value()));
}

// Moves one step per event, however large the turn, through the bar's value, so that the bar and
// the sheet stay together.
void VEZEZInfo::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta > 0 && vScroll_->value() > vScroll_->minimum()) vScroll_->setValue(vScroll_->value() - 1);
  if (delta < 0 && vScroll_->value() < vScroll_->maximum()) vScroll_->setValue(vScroll_->value() + 1);
  event->accept();
}

void VEZEZInfo::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setCursor(Qt::SizeAllCursor);
  verschieben_ = true;
  start_ = event->position().toPoint();
}

void VEZEZInfo::mouseMoveEvent(QMouseEvent* event) {
  // Positions are relative to the window, so the distance from the grip point is what the window
  // still has to move: gripped at (10, 10) and now at (15, 12), it moves by (5, 2), which brings
  // the grip point back under the pointer.
  if (verschieben_ && (event->buttons() & Qt::LeftButton)) move(pos() + event->position().toPoint() - start_);
}

void VEZEZInfo::mouseReleaseEvent(QMouseEvent*) {
  if (!verschieben_) return;
  verschieben_ = false;
  unsetCursor();
}

// Passes the event on after acting on it, so the label still handles it as usual.
bool VEZEZInfo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == labWWW_) LabWWW_Click();
    if (watched == labMail_) LabMail_Click();
  }
  return QWidget::eventFilter(watched, event);
}

SystemAPI::UrlOeffner& VEZEZInfo::oeffner() const {
  return d_.oeffner != nullptr ? *d_.oeffner : SystemAPI::desktopOeffner();
}

void VEZEZInfo::LabWWW_Click() {
  // Only web addresses: the label's text comes from the provider's data.
  const QUrl adresse = QUrl::fromUserInput(labWWW_->text().trimmed());
  const QString schema = adresse.scheme().toLower();
  // fromUserInput adds http to a text that starts with www, so such entries pass. Other schemes,
  // such as file, end here without a message.
  if (!adresse.isValid() || (schema != QLatin1String("http") && schema != QLatin1String("https"))) return;
  SystemAPI::ProgrammStarten(adresse.toString(), {}, oeffner());
}

void VEZEZInfo::LabMail_Click() {
  const QString empfaenger = labMail_->text().trimmed();
  if (empfaenger.isEmpty()) return;
  QUrl adresse;
  adresse.setScheme(QStringLiteral("mailto"));
  // Set as the path of a fixed mailto scheme, so the text cannot bring a scheme of its own.
  adresse.setPath(empfaenger);
  if (adresse.isValid()) oeffner().oeffnen(adresse);
}

void VEZEZInfo::ButPrint_Click() {
  // A supplied source may return null, and then nothing is printed; without one, a high-resolution
  // default printer is used.
  std::unique_ptr<QPrinter> drucker = d_.drucker ? d_.drucker() : std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!drucker) return;
  const auto dank = [](const char* name) {
    return Registry::StringLesen(Registry::HKEY_CURRENT_USER, kPoiSchluessel, QString::fromLatin1(name), QString());
  };
  VezezDrucken(*drucker, {windowTitle(), bild_, masse_.hoehe, dank("GuideCredit1"), dank("GuideCredit2")});
}

void VEZEZInfo::closeEvent(QCloseEvent* event) {
  Form_Unload();
  QWidget::closeEvent(event);
}

void VEZEZInfo::Form_Unload() {
  gdi_.reset();
  // In these states the geometry is not the window's normal place, so the values stored earlier
  // are kept.
  if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  const auto schreiben = [](const char* name, int pixel) {
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kOrtSchluessel, QString::fromLatin1(name),
                              QString::number(pixel * kTwipsPerPixel));
  };
  // Position and size are read and set back with matching pairs: x and y with move include the
  // frame, width and height with resize leave it out. The window therefore does not drift from one
  // opening to the next.
  schreiben("PosTop", y());
  schreiben("PosLeft", x());
  schreiben("WinWidth", width());
  schreiben("WinHeight", height());
}

}  // namespace korvian
