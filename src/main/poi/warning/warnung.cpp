/*
 * Shows one record of the message list in a small frameless window that stays on top: icon,
 * direction arrow, distance and title. `Anzeigen` picks the record or the empty state and sets
 * texts, colours and height; `zeichnen` then composes the picture into `bild_` by one of two ways,
 * the drawing classes or plain `QPainter`, and `paintEvent` merely copies it. So a change of state
 * needs a call of `zeichnen` to be seen. `miniPOIAktiv_` is shared with the owner: -1 while the
 * window is in use, 0 after closing. Place and options live in the settings arrays of the
 * services.
 */
#include "main/poi/warning/warnung.h"

#include "common/drawing/bitmap.h"
#include "common/drawing/colour.h"
#include "common/drawing/font.h"
#include "common/drawing/gdip.h"
#include "common/drawing/graphics.h"
#include "common/drawing/pixel_formats.h"
#include "common/drawing/schrift_einpassen.h"
#include "common/vb/vb_rounding.h"
#include "common/vb/vb_val.h"
#include "main/poi/warning/ganze_zahl.h"
#include "main/poi/warning/hinter_eigenen_fenstern.h"
#include "main/poi/warning/warnung_dienste.h"
#include "main/poi/warning/warnung_text.h"
#include "main/shell/languages/language_switch_event.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/window_services/virtual_keys.h"
#include "main/traffic/messages/meldung.h"
#include "main/traffic/messages/meldungs_liste.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace korvian {

namespace {

// Drawing modes below this use the drawing classes; this value and those above it use `QPainter`.
constexpr int kPlainMode = 10;
constexpr int kWertOben = 208;
constexpr int kWertLinks = 209;
constexpr int kHintergrundBild = 151;
constexpr int kCheckMeilen = 204;
constexpr int kOptionLeerBalken = 151;
constexpr int kOptionLeerNull = 152;
constexpr int kCheckTouch = 201;
constexpr int kCheckTouchTastatur = 212;
constexpr int kTouchMenuPoi = 30;
constexpr int kTextKeineDaten = 103;
constexpr int kHinweisKategorie = 205;
constexpr int kHinweisSekunden = 120;
constexpr int kStartOben = 2000;  // twips, without a stored place
constexpr int kVkUp = 38;
constexpr int kVkDown = 40;
// The same colour as `kMaske`, in the form the drawing classes take; change both together, or the
// two ways of drawing cut out different pixels.
constexpr qint32 kMaskeArgb = static_cast<qint32>(0xFFFCCA9C);  // RGB(252,202,156) opaque
constexpr int kSymbolQuelle = 22;
const QColor kMaske(252, 202, 156);

// A number beyond the end of the list gives an empty text, so shorter settings need no check at
// the callers.
QString wert(const SettingsArrays& s, int nummer) {
  const QStringList& werte = s.EinstWerte[1];
  return nummer < werte.size() ? werte[nummer] : QString();
}

// Fills the gap with empty texts first: writing number 209 into a list of 5 leaves 210 entries.
void wertSetzen(SettingsArrays& s, int nummer, const QString& text) {
  QStringList& werte = s.EinstWerte[1];
  while (werte.size() <= nummer) werte.append(QString());
  werte[nummer] = text;
}

// An empty text is no number, which is how `Form_Load` recognises that no place was stored.
bool istZahl(const QString& text) {
  bool ok = false;
  text.trimmed().toDouble(&ok);
  return ok;
}

LabelLook labelLook(const WarnBeschriftung& b, const QString& text, qint32 farbe) {
  LabelLook look;
  look.caption = text;
  look.left = static_cast<float>(b.rect.x());
  look.top = static_cast<float>(b.rect.y());
  look.width = static_cast<float>(b.rect.width());
  look.height = static_cast<float>(b.rect.height());
  look.fontSize = static_cast<float>(b.groesse);
  look.wordWrap = true;
  look.alignment = 2;
  look.foreColor = farbe;
  look.tag = b.tag;
  return look;
}

QImage maskiert(const QImage& bild) {
  // Four bytes per pixel with alpha are needed here, since the loop reads whole `QRgb` values and
  // clears them.
  QImage ergebnis = bild.convertToFormat(QImage::Format_ARGB32);
  const QRgb maske = kMaske.rgb();
  for (int y = 0; y < ergebnis.height(); ++y) {
    auto* zeile = reinterpret_cast<QRgb*>(ergebnis.scanLine(y));
    for (int x = 0; x < ergebnis.width(); ++x) {
      // Alpha is forced to full for the comparison so that only the colour counts; a match becomes
      // fully transparent.
      if ((zeile[x] | 0xFF000000u) == maske) zeile[x] = 0;
    }
  }
  return ergebnis;
}

// The height of the empty state's bar.
int leerBalkenPixel() { return ganzeZahl(static_cast<double>(Warnung::kLeerHoeheTwips) / kTwipsPerPixel); }

// The label's font at the largest size, not above its own, in which `text` fits whole into it.
QFont passendeSchrift(const WarnBeschriftung& b, const QString& text) {
  constexpr double kKleinstePunkte = 6;
  QFont schrift(b.schrift);
  schrift.setBold(b.fett);
  // The lower limit must not exceed the label's own size: a label of 5 points is tried from 5 to
  // 5, one of 12 from 6 to 12.
  return schriftFuerPlatz(schrift, b.groesse, std::min(b.groesse, kKleinstePunkte), text, b.rect.size());
}

// The close box: a red square with a white cross.
void schliessfeld(QPainter& p, const QRect& feld) {
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(QColor(160, 0, 0));
  // A one-pixel pen draws a rectangle one pixel wider and higher than its size, so it is reduced
  // to stay inside the field.
  p.drawRect(feld.adjusted(0, 0, -1, -1));
  p.drawLine(feld.topLeft() + QPoint(3, 3), feld.bottomRight() - QPoint(3, 3));
  p.drawLine(feld.topRight() + QPoint(-3, 3), feld.bottomLeft() + QPoint(3, -3));
}

}  // namespace

// The other objects point to `gdip`. It is declared first and therefore destroyed last, so the
// pointers stay valid while they are cleaned up; keep it at the top.
struct Warnung::Zeichenobjekte {
  cGDIP gdip;
  cGraphics graphics;
  cBitmap frame;
  cBitmap symbol;
  cBitmap pfeil;
  cBitmap hintergrund;
  cFont font;

  Zeichenobjekte() {
    for (GdiObject* o : std::initializer_list<GdiObject*>{&graphics, &frame, &symbol, &pfeil, &hintergrund, &font})
      o->gdip = &gdip;
  }
};

// Both references are kept, so the services and the flag must outlive the window. It is shown
// without being activated, so a warning does not take the keyboard from another window.
Warnung::Warnung(WarnungDienste& dienste, int& miniPOIAktiv, QString programmPfad, QString programmName,
                 QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      dienste_(dienste),
      miniPOIAktiv_(miniPOIAktiv),
      programmPfad_(std::move(programmPfad)),
      programmName_(std::move(programmName)) {
  setWindowTitle(QStringLiteral("POI Warning"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::StrongFocus);
  hinten_ = new HinterEigenenFenstern(*this);
  Form_Load();
}

// Defined here, where `Zeichenobjekte` is complete; `gdi_` could not delete it otherwise.
Warnung::~Warnung() = default;

// Asks the services at each call, so a change of mode takes effect at the next drawing.
bool Warnung::gdiModus() const { return dienste_.Zeichenmodus() < kPlainMode; }

void Warnung::Form_Load() {
  dienste_.vordergrundMerken();
  // The order decides who wins: the stored place is set first, `Beschriftung` may replace it by
  // the layout's position, and a free place is sought only if neither exists. The drawing objects
  // come after the layout because they load its images.
  const SettingsArrays& s = dienste_.settings();
  const bool platzGespeichert = istZahl(wert(s, kWertOben));
  if (platzGespeichert) {
    // Only the top value was tested for being a number; `Val` turns a left value without leading
    // digits into 0.
    move(ganzeZahl(Val(wert(s, kWertLinks)) / kTwipsPerPixel), ganzeZahl(Val(wert(s, kWertOben)) / kTwipsPerPixel));
  } else {
    move(0, kStartOben / kTwipsPerPixel);
  }
  Beschriftung();
  // Without a place of the user's own or the ini file's, the empty bar goes where it hides none of
  // the main window's instruments.
  if (!platzGespeichert && !layout_.fensterPosition) {
    if (const std::optional<QPoint> frei = dienste_.freierPlatz(QSize(width(), leerBalkenPixel()))) move(*frei);
  }
  if (gdiModus()) zeichnenObjekteAnlegen();
  Anzeigen(kLeer);  // until the message list gives it a record
}

void Warnung::zeichnenObjekteAnlegen() {
  gdi_ = std::make_unique<Zeichenobjekte>();
  // Connected before the images below are loaded, so an error raised by them already reaches
  // `gdip_Error`.
  connect(&gdi_->gdip, &cGDIP::errorRaised, this,
          [this](qint32 fehler, const QString& text, const QString& klasse) { gdip_Error(fehler, text, klasse); });
  gdi_->pfeil.CreateFromHBitmap(richtungsBild());
  gdi_->pfeil.MakeTransparent(kMaskeArgb);
  if (!layout_.hintergrundBild.isEmpty()) gdi_->hintergrund.LoadFromFile(layout_.hintergrundBild);
}

// The layout's own picture takes precedence over the arrow in the program folder. A file that
// can't be read gives a null image.
QImage Warnung::richtungsBild() const {
  const QString datei = layout_.richtungsBild.isEmpty()
                            ? programmPfad_ + QStringLiteral("/Data/Design/MiniPOI/Arrow.bmp")
                            : layout_.richtungsBild;
  return QImage(datei);
}

void Warnung::Beschriftung() {
  const QString hintergrund = wert(dienste_.settings(), kHintergrundBild);
  layout_ = WarnungLayoutLesen(design_,
                               {programmPfad_ + QLatin1Char('/') + programmName_ + QStringLiteral(".ini"),
                                programmPfad_ + QStringLiteral("/Data/Design/MiniPOI/Colors.ini"), hintergrund},
                               [this](const QString& text) { dienste_.fehlerMeldung(QStringLiteral("Value Error"), text); });
  if (layout_.fensterPosition) move(*layout_.fensterPosition);
  // Used by the plain drawing alone; the drawing classes load the background into `gdi_` instead.
  formBild_ = !gdiModus() && !layout_.hintergrundBild.isEmpty() ? QImage(layout_.hintergrundBild) : QImage();
  farbsatz(false);
  resize(layout_.fenster);
  // `gespeicherteHoehe_` keeps the layout's full height, to which `Anzeigen` returns when a record
  // follows the low bar or the hidden window.
  hoehe_ = gespeicherteHoehe_ = layout_.fenster.height();
}

void Warnung::farbsatz(bool warnung) {
  const WarnFarben& f = layout_.farben;
  hintergrund_ = warnung ? f.warnHintergrund : f.normalHintergrund;
  entfFarbe_ = warnung ? f.warnEntf : f.normalEntf;
  titelFarbe_ = warnung ? f.warnTitel : f.normalTitel;
}

// Records count from 1, and `kLeer` is a marker, never an index. The pointer leads into the list
// itself, so callers fetch it anew for each drawing and keep only the number.
const Meldung* Warnung::datensatz(int AT) const {
  const MeldungsListe& liste = dienste_.meldungen();
  if (AT < 1 || AT > liste.MeldungsAnzahl() || AT >= MeldungsListe::kLeer) return nullptr;
  return &liste[AT];
}

// A number without a record is treated like `kLeer`. Height, colours and texts have to be set
// before `zeichnen`, which reads them all.
void Warnung::Anzeigen(int AT) {
  dienste_.vordergrundMerken();
  const Meldung* meldung = AT == kLeer ? nullptr : datensatz(AT);
  imBalken_ = false;
  if (meldung != nullptr) {
    aktuell_ = AT;
    hoeheSetzen(gespeicherteHoehe_);
    // An event code of -1 selects the warning colours, any other the normal ones.
    farbsatz(meldung->EventCode == -1);
    titelSetzen(meldung->Title);
    entf_ = WarnEntfText(meldung->Distance, dienste_.geschwindigkeit(),
                         isSet(dienste_.settings().EinstCheck, kCheckMeilen));
  } else {
    aktuell_ = kLeer;
    farbsatz(false);
    // Set directly, not through `titelSetzen`, so the empty state neither raises the window nor
    // touches the hint.
    info_ = dienste_.texte().text(kTextKeineDaten, kMessageColumn);
    entf_ = QStringLiteral("-");
    const QList<bool>& optionen = dienste_.settings().EinstOptions;
    // The bar takes precedence over height 0, which hides the window. With neither option the
    // height stays as it was.
    if (isSet(optionen, kOptionLeerBalken)) {
      imBalken_ = true;
      hoeheSetzen(leerBalkenPixel());
    } else if (isSet(optionen, kOptionLeerNull)) {
      hoeheSetzen(0);
    }
  }
  zeichnen();
}

void Warnung::customEvent(QEvent* event) {
  // The empty state's text in the language just switched to; a record's title is its own.
  if (event->type() == languageSwitchedEvent() && aktuell_ == kLeer) {
    info_ = dienste_.texte().text(kTextKeineDaten, kMessageColumn);
    zeichnen();
  }
  QWidget::customEvent(event);
}

void Warnung::titelSetzen(const QString& titel) {
  // Both texts are compared because the empty state changes `info_` but not `infoTip_`. If the
  // same record returns after it, `infoTip_` still matches while `info_` differs, and the window
  // is raised again.
  if (titel == infoTip_ && titel == info_) return;
  dienste_.Hinweis(QString(), kHinweisKategorie, true, kHinweisSekunden);
  infoTip_ = titel;
  if (titel != info_) {
    info_ = titel;
    WarnInfo_Change();
  }
}

void Warnung::WarnInfo_Change() {
  dienste_.vordergrundMerken();
  // Raising is skipped while `hinten_` reports `zurueckgetreten`; the call to `NaviVordergrund` is
  // made either way.
  if (!hinten_->zurueckgetreten()) raise();
  dienste_.NaviVordergrund(1);
}

// Replaces the distance text for the record on show; the next `Anzeigen` overwrites it in either
// state.
void Warnung::setWarnEntf(const QString& text) {
  entf_ = text;
  zeichnen();
}

void Warnung::hoeheSetzen(int pixel) {
  // Kept even when the window is hidden. The widget itself is not resized to 0, and both ways of
  // drawing use a height of at least 1 pixel.
  hoehe_ = pixel;
  if (pixel <= 0) {
    hide();
    return;
  }
  resize(width(), pixel);
  // A window closed by the user has the flag at 0 and stays hidden when records arrive.
  if (miniPOIAktiv_ == -1 && isHidden()) show();
}

void Warnung::zeichnen() {
  // The bar's layout depends on the current distance text, so it is rebuilt before each drawing;
  // both ways then take it from `beschriftungsLayout`.
  if (imBalken_) balken_ = leerBalkenLayout(layout_, leerBalkenPixel(), entf_);
  // `gdi_` is created at loading only in a mode that uses it. If the mode drops below 10 later,
  // the plain way is taken.
  if (gdiModus() && gdi_) {
    GDIZeichnen(aktuell_);
  } else {
    klassischZeichnen(aktuell_ == kLeer ? nullptr : datensatz(aktuell_));
  }
  update();
}

void Warnung::klassischZeichnen(const Meldung* meldung) {
  QImage bild(width(), qMax(1, hoehe_), QImage::Format_RGB32);
  bild.fill(colourOf(hintergrund_, false));
  QPainter p(&bild);
  if (!formBild_.isNull()) p.drawImage(0, 0, formBild_);
  // The fields of icon and arrow are painted over the background picture, so they are plain even
  // without a record.
  p.fillRect(layout_.symbol, colourOf(hintergrund_, false));
  p.fillRect(layout_.richtung, colourOf(hintergrund_, false));
  if (meldung != nullptr) {
    const QImage symbol = meldung->Icon.isEmpty() ? QImage() : dienste_.symbol(meldung->Icon);
    const int seite = layout_.symbol.width();
    if (!symbol.isNull()) p.drawImage(QRect(layout_.symbol.topLeft() + QPoint(1, 1), QSize(seite, seite)), maskiert(symbol));
    // Clip and shift apply to the arrow alone; without the matching `restore` the labels would be
    // moved and cut off.
    p.save();
    p.setClipRect(layout_.richtung);
    p.translate(layout_.richtung.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    const auto linien = WarnPfeil(layout_.richtung.width(), layout_.richtung.height(), meldung->ArrowAngle);
    // The white lines go first; the red ones, 2 pixels narrower, leave a border of 1 pixel on each
    // side.
    for (const auto& [farbe, breite] : {std::pair{QColor(Qt::white), 5}, std::pair{QColor(200, 0, 0), 3}}) {
      p.setPen(QPen(farbe, breite));
      for (const QLineF& linie : linien) p.drawLine(linie);
    }
    p.restore();
  }
  const WarnungLayout& l = beschriftungsLayout();
  for (const auto& [b, text, farbe] : {std::tuple{l.entf, entf_, entfFarbe_}, std::tuple{l.info, info_, titelFarbe_}}) {
    p.setFont(passendeSchrift(b, text));
    p.setPen(colourOf(farbe, false));
    p.drawText(b.rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
  }
  if (layout_.cCloseSichtbar) schliessfeld(p, layout_.cClose);
  bild_ = bild;
}

void Warnung::GDIZeichnen(int AT) {
  Zeichenobjekte& g = *gdi_;
  const int breite = width();
  const int hoehe = qMax(1, hoehe_);
  // Frame and graphics are made anew for each drawing, since the window may be the bar one time
  // and full height the next.
  g.frame.Dispose();
  g.frame.CreateFromScan0(breite, hoehe, 0, PixelFormat32bppARGB);
  g.graphics.GetGraphicsContext(g.frame.handle());
  g.graphics.SetQuality(dienste_.Zeichenmodus());
  if (g.hintergrund.handle() != 0) {
    g.graphics.DrawImageRectI(g.hintergrund.handle(), 0, 0, breite, hoehe);
  } else {
    g.graphics.DrawBox(hintergrund_, 0, 0, breite, hoehe);
  }
  const Meldung* meldung = AT >= 1 && AT <= 254 ? datensatz(AT) : nullptr;
  if (meldung != nullptr) {
    const QRect& r = layout_.richtung;
    // The origin moves to the middle of the field so that the arrow turns about its centre: in a
    // field of 40 x 40 it is drawn from (-20, -20). An `ArrowAngle` of 90 turns it by 270.
    g.graphics.TranslateTransform(static_cast<float>(r.x() + r.width() / 2.0), static_cast<float>(r.y() + r.height() / 2.0));
    g.graphics.RotateTransform(360 - meldung->ArrowAngle);
    if (g.pfeil.handle() != 0) g.graphics.DrawImageRectI(g.pfeil.handle(), -r.width() / 2, -r.height() / 2, r.width(), r.height());
    // Without this the icon and the labels would be shifted and turned as well.
    g.graphics.ResetTransform();
    const QImage symbol = meldung->Icon.isEmpty() ? QImage() : dienste_.symbol(meldung->Icon);
    if (!symbol.isNull()) {
      g.symbol.Dispose();
      // Built for this one drawing, as each record may carry another icon. Only the top left 22 x
      // 22 pixels are used, scaled to the icon's field.
      g.symbol.CreateFromHBitmap(symbol);
      g.symbol.MakeTransparent(kMaskeArgb);
      const QRect& s = layout_.symbol;
      g.graphics.DrawImageRectRectI(g.symbol.handle(), s.x(), s.y(), s.width(), s.height(), 0, 0, kSymbolQuelle, kSymbolQuelle);
      g.symbol.Dispose();
    }
  }
  const WarnungLayout& l = beschriftungsLayout();
  for (const auto& [b, text, farbe] : {std::tuple{l.entf, entf_, entfFarbe_}, std::tuple{l.info, info_, titelFarbe_}}) {
    // The fitted size goes into a copy, so the layout keeps its own size and a shorter text can
    // grow back to it.
    WarnBeschriftung passend = b;
    passend.groesse = passendeSchrift(b, text).pointSizeF();
    g.font.CreateFont(passend.schrift, static_cast<float>(passend.groesse), passend.fett, false, false);
    g.graphics.DrawLabel(labelLook(passend, text, farbe), g.font);
  }
  g.graphics.Dispose();
  // The picture has to be taken before the frame is disposed of.
  bild_ = g.frame.Picture();
  g.frame.Dispose();
  if (layout_.cCloseSichtbar) {
    QPainter p(&bild_);
    schliessfeld(p, layout_.cClose);
  }
}

// In the bar the labels have places of their own; for a record or the full empty state those of
// the layout apply.
const WarnungLayout& Warnung::beschriftungsLayout() const { return imBalken_ ? balken_ : layout_; }

QFont Warnung::entfSchrift() const { return passendeSchrift(beschriftungsLayout().entf, entf_); }

QFont Warnung::infoSchrift() const { return passendeSchrift(beschriftungsLayout().info, info_); }

void Warnung::gdip_Error(qint32, const QString& sErrorDesc, const QString&) {
  SettingsArrays& s = dienste_.settings();
  // The three options act as one choice: 200 on, 201 and 202 off. Numbers beyond the end of the
  // list are skipped.
  for (const auto& [nummer, an] : {std::pair{200, true}, std::pair{201, false}, std::pair{202, false}}) {
    if (nummer < s.EinstOptions.size()) s.EinstOptions[nummer] = an;
  }
  // Assigns through the reference the services return, so later drawings take the plain way. It is
  // done before the message, so a drawing during it no longer uses the drawing classes.
  dienste_.Zeichenmodus() = kPlainMode;
  dienste_.fehlerMeldung(QStringLiteral("GDI Error"), QStringLiteral("Error by graphic rendering\r\nPlease restart program.\r\nCode: ") + sErrorDesc);
}

void Warnung::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, bild_);
}

void Warnung::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Acts on the first showing alone. When `hoeheSetzen` shows the window again the flag is already
  // -1 and nothing is announced.
  if (miniPOIAktiv_ == -1) return;
  miniPOIAktiv_ = -1;
  dienste_.NaviVordergrund(1);
}

// The close box is tested first, so it wins where it overlaps a label. In the drawing class mode
// anything else counts as the form.
Warnung::Steuerelement Warnung::steuerelementBei(QPoint punkt) const {
  if (layout_.cCloseSichtbar && layout_.cClose.contains(punkt)) return Steuerelement::CClose;
  if (gdiModus()) return Steuerelement::Form;  // the drawing classes paint the controls onto the form
  if (layout_.entf.rect.contains(punkt)) return Steuerelement::WarnEntf;
  if (layout_.info.rect.contains(punkt)) return Steuerelement::WarnInfo;
  if (layout_.symbol.contains(punkt)) return Steuerelement::WarnPic;
  if (layout_.richtung.contains(punkt)) return Steuerelement::WarnRichtung;
  return Steuerelement::Form;
}

void Warnung::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || steuerelementBei(event->position().toPoint()) == Steuerelement::CClose) return;
  setCursor(Qt::SizeAllCursor);
  verschieben_ = true;
  start_ = event->position().toPoint();
}

void Warnung::mouseMoveEvent(QMouseEvent* event) {
  if (!verschieben_ || !(event->buttons() & Qt::LeftButton)) return;
  // `start_` stays fixed: pressed at (5, 5) and moved to (9, 5), the window goes 4 to the right,
  // which puts the pointer back at (5, 5).
  move(pos() + event->position().toPoint() - start_);
}

void Warnung::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint punkt = event->position().toPoint();
  const Steuerelement ziel = steuerelementBei(punkt);
  if (ziel == Steuerelement::CClose) {
    if (event->button() != Qt::LeftButton) return;
    // Cleared before the services are told, so a height set from then on does not show the window
    // again.
    miniPOIAktiv_ = 0;
    dienste_.schliessen();
    return;
  }
  if (verschieben_) {
    verschieben_ = false;
    unsetCursor();
    const bool bewegt = punkt != start_;
    if ((ziel == Steuerelement::Form && bewegt) || ziel == Steuerelement::WarnEntf || ziel == Steuerelement::WarnInfo)
      dienste_.NaviVordergrund(1);
  }
  // Reached after a release of any button outside the close box, moved or not.
  positionSpeichern();
}

// Whole twips, in the form `Form_Load` reads back; a stored number also keeps it from looking for
// a free place.
void Warnung::positionSpeichern() {
  SettingsArrays& s = dienste_.settings();
  wertSetzen(s, kWertOben, QString::number(y() * kTwipsPerPixel));
  wertSetzen(s, kWertLinks, QString::number(x() * kTwipsPerPixel));
}

// Labels open the list directly, while icon and arrow do nothing. On the form the main window
// comes forward first, then the touch menu if both touch settings are on, otherwise the list.
void Warnung::mouseDoubleClickEvent(QMouseEvent* event) {
  const Steuerelement ziel = steuerelementBei(event->position().toPoint());
  if (ziel == Steuerelement::WarnEntf || ziel == Steuerelement::WarnInfo) return dienste_.poiListeZeigen();
  if (ziel != Steuerelement::Form) return;
  dienste_.hauptfensterHerholen();
  const QList<bool>& checks = dienste_.settings().EinstCheck;
  if (isSet(checks, kCheckTouch) && isSet(checks, kCheckTouchTastatur)) {
    dienste_.touchMenue(kTouchMenuPoi);
  } else {
    dienste_.poiListeZeigen();
  }
}

void Warnung::keyPressEvent(QKeyEvent* event) {
  const std::optional<int> code = virtualKeyOf(event->key(), event->modifiers());
  if (!code) return QWidget::keyPressEvent(event);
  const int anzahl = dienste_.meldungen().MeldungsAnzahl();
  if (*code == kVkUp || *code == kVkDown) {
    const int schritt = *code == kVkUp ? -1 : 1;
    // From the empty state the walk starts just outside the list: with 5 records, down goes from 0
    // to 1 and up from 6 to 5. At either end, or with no records, the key is used up without
    // effect.
    const int von = aktuell_ >= 1 && aktuell_ <= anzahl ? aktuell_ : (schritt > 0 ? 0 : anzahl + 1);
    const int ziel = von + schritt;
    if (ziel >= 1 && ziel <= anzahl) Anzeigen(ziel);
    return;
  }
  dienste_.Form_KeyDown(*code, shiftStateOf(event->modifiers()));
}

}  // namespace korvian
