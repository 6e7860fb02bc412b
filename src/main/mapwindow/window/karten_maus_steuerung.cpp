/*
 * Connects the map widget's events to the map view. The event filter translates Qt events into the
 * handlers, KartenMaus decides what they mean, and the handlers act through the services in d_:
 * they halt automatic following, convert pixels to positions and ask for a redraw. The reference
 * point in maus_ is shared by dragging, double clicks and the menu entries. zustandMelden has to
 * follow a state change that the compositor should see. Services called without a check must be
 * set, since an empty std::function throws.
 */
#include "main/mapwindow/window/karten_maus_steuerung.h"

#include "common/vb/vb_format.h"
#include "main/mapwindow/view/kompositor.h"
#include "main/mapwindow/view/zoom_tabelle.h"
#include "main/mapwindow/window/karten_ausgabe.h"
#include "main/mapwindow/window/koordinaten_text.h"
#include "main/shell/notices/window_prompts.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/window_services/virtual_keys.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QWidget>

namespace korvian {
namespace {

// Positions count in 1/100000 degree, so 1350000 divided by this is 13.5 degrees.
constexpr double kGrad = 100000;
constexpr int kPlainDrawing = 10;
constexpr int kTitelSymbolMass = 10;  // above it the printed and saved map is titled by its place
constexpr int kHoechsteStufe = 15;
constexpr int kTitelText = 78;
constexpr int kBreiteText = 56;
constexpr int kLaengeText = 57;

}  // namespace

// The services hold references and the opener is kept as a pointer, so these objects must outlive
// the controller. The menu is a child of `feld` and is destroyed with it.
KartenMausSteuerung::KartenMausSteuerung(QWidget* feld, KartenMausDienste dienste, QObject* parent)
    : QObject(parent), feld_(feld), d_(std::move(dienste)), oeffner_(&SystemAPI::desktopOeffner()) {
  MPicture_ = new QMenu(feld);
  MPicture_->setObjectName(QStringLiteral("MPicture"));
  const std::pair<int, const char*> eintraege[] = {
      {Zielpunkt, "Zielpunkt setzen"}, {Zwischenziel, "Zwischenziel setzen"}, {Startpunkt, "Startpunkt setzen"},
      {Trenner, nullptr}, {Oeffnen, "\u00D6ffne #1"}, {Kopieren, "Kopiere Informationen"}, {Trenner2, nullptr},
      {Speichern, "Save..."}, {Drucken, "Print..."}};
  for (const auto& [index, text] : eintraege) {
    QAction* eintrag = text == nullptr ? MPicture_->addSeparator() : MPicture_->addAction(QString::fromUtf8(text));
    eintrag->setObjectName(QStringLiteral("MenuPicture%1").arg(index));
    // The index is copied into the lambda, so each entry reports its own number after the loop has
    // ended.
    connect(eintrag, &QAction::triggered, this, [this, i = index] { MenuPicture_Click(i); });
    eintraege_[index] = eintrag;
  }
  // Trenner, Oeffnen and Kopieren stay hidden until setzeInfo has something to fill them with.
  for (int index : {Zwischenziel, Trenner, Oeffnen, Kopieren}) eintraege_[index]->setVisible(false);
  // Without tracking, Qt delivers moves only while a button is held, and hovering, the crosshair
  // and the caption read-out would stand still.
  feld->setMouseTracking(true);
  // Lets the widget take the focus by click or Tab; key events reach the filter only while it has
  // it.
  feld->setFocusPolicy(Qt::StrongFocus);
  feld->installEventFilter(this);
}

KartenMausSteuerung::~KartenMausSteuerung() {
  // The QPointer is null when the widget was destroyed first.
  if (feld_ != nullptr) feld_->removeEventFilter(this);
}

QAction* KartenMausSteuerung::MenuPicture(int index) const {
  // Looked up with find, because operator[] would insert a null entry for an unknown index.
  const auto eintrag = eintraege_.find(index);
  return eintrag == eintraege_.end() ? nullptr : eintrag->second;
}

void KartenMausSteuerung::beschrifte(const QString& speichern, const QString& drucken) {
  // An empty text keeps the present caption.
  if (!speichern.isEmpty()) eintraege_[Speichern]->setText(speichern + QStringLiteral("..."));
  if (!drucken.isEmpty()) eintraege_[Drucken]->setText(drucken + QStringLiteral("..."));
}

void KartenMausSteuerung::setzeInfo(const KartenInfo& info) {
  info_ = info;
  const bool adresse = !info.adresse.isEmpty();
  const bool text = !info.text.isEmpty();
  // The caption also stores the address: MenuPicture_Click reads it back from the entry when it
  // opens it.
  eintraege_[Oeffnen]->setText(adresse ? info.adresse : QStringLiteral("\u00D6ffne #1"));
  eintraege_[Oeffnen]->setVisible(adresse);
  eintraege_[Kopieren]->setVisible(text);
  // The separator shows only when at least one entry below it does.
  eintraege_[Trenner]->setVisible(adresse || text);
}

QString KartenMausSteuerung::text(int zeile) const { return d_.werte.texts.text(zeile, kTextColumn); }

void KartenMausSteuerung::zustandMelden() {
  d_.kompositor.lage.ziehen = maus_.zustand() == Mauszustand::Ziehen;
}

// The switches change first; the service then receives which timers must restart.
void KartenMausSteuerung::anhalten(bool auchZoom) { d_.schalterAbgleichen(folgenAnhalten(d_.schalter, auchZoom)); }

bool KartenMausSteuerung::eventFilter(QObject* objekt, QEvent* ereignis) {
  if (objekt != feld_) return false;
  switch (ereignis->type()) {
    case QEvent::MouseButtonPress: {
      const auto* m = static_cast<QMouseEvent*>(ereignis);
      // The mark is set before the press is handled, since MouseDown keeps Umschalt but would turn
      // an idle state into Gedrueckt.
      if (m->modifiers() & Qt::ShiftModifier) maus_.umschalt();
      // The menu needs screen coordinates, everything else the position inside the widget.
      MouseDown(m->position(), m->button() == Qt::RightButton, m->globalPosition().toPoint());
      return true;
    }
    case QEvent::MouseMove:
      MouseMove(static_cast<QMouseEvent*>(ereignis)->position());
      return true;
    case QEvent::MouseButtonRelease: {
      const auto* m = static_cast<QMouseEvent*>(ereignis);
      // The right press has already left the state idle, so its release has nothing to finish.
      if (m->button() == Qt::RightButton) return true;
      // Read before MouseUp, which resets the state and would make every drag look like a click.
      const bool klick = maus_.zustand() != Mauszustand::Ziehen;
      MouseUp(m->position());
      if (klick && d_.klick) d_.klick(m->position());
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      const auto* m = static_cast<QMouseEvent*>(ereignis);
      if (m->button() != Qt::LeftButton) return true;
      DblClick(m->modifiers() & Qt::ShiftModifier);
      return true;
    }
    case QEvent::KeyPress: {
      const auto* k = static_cast<QKeyEvent*>(ereignis);
      // Keys without a virtual key code are not handled here.
      const std::optional<int> code = virtualKeyOf(k->key(), k->modifiers());
      if (code) KeyDown(*code, shiftStateOf(k->modifiers()));
      return false;  // the window's key preview sees the key too
    }
    case QEvent::KeyRelease:
      KeyUp();
      return false;
    default:
      return false;
  }
}

void KartenMausSteuerung::MouseDown(QPointF punkt, bool rechts, QPoint global) {
  maus_.MouseDown(punkt, rechts);
  // Any press halts both scrolling and Autozoom, so that the view does not move away while the
  // user drags or chooses from the menu.
  anhalten(true);
  zustandMelden();
  if (!rechts) return;
  if (d_.mapInfoStoppen) d_.mapInfoStoppen();
  MPicture_->popup(global);
}

void KartenMausSteuerung::MouseMove(QPointF punkt) {
  bool hover = false;
  KartenAnsicht& a = d_.ansicht;
  if (maus_.MouseMove(punkt, &hover)) {
    if (a.ZoomStufe == 1 && a.KartenListe.gueltig(a.AktKarte)) {
      // At level 1 with a valid current map the zoom value is taken from that map's Diagonale. It
      // has to be set first, because the level is then derived from it.
      a.ZoomWert = a.aktuelleKarte().Diagonale;
      a.ZoomStufe = static_cast<int>(SelectZoom(a.ZoomWert, true));
    }
    if (feld_ != nullptr) feld_->setCursor(Qt::SizeAllCursor);
    if (d_.werte.GrafikModus != kPlainDrawing) zeigeVorschau(maus_.versatz(punkt));
  } else if (!d_.MapKalib()) {
    // Hovering restarts the object information only when the pointer really moved; a repeated
    // event at the same position leaves it alone.
    if (hover && d_.mapInfoNeuStarten) d_.mapInfoNeuStarten(punkt);
  } else {
    zeigeFadenkreuz(punkt);
  }
  // Comes after maus_.MouseMove, so that the compositor learns of a drag with the very move that
  // begins it.
  zustandMelden();
  koordinatenTitel(punkt);
}

void KartenMausSteuerung::zeigeVorschau(QPointF versatz) {
  if (feld_ == nullptr) return;
  // The preview only shifts the finished base map by the drag offset and computes nothing anew.
  // Strips the map no longer covers show the widget's background colour.
  QImage bild(feld_->size(), QImage::Format_ARGB32_Premultiplied);
  bild.fill(feld_->palette().color(QPalette::Window));
  QPainter maler(&bild);
  maler.drawImage(versatz, d_.kompositor.Basiskarte());
  // The painter must finish before the picture is passed on.
  maler.end();
  d_.zeigeBild(bild);
}

void KartenMausSteuerung::zeigeFadenkreuz(QPointF punkt) {
  if (feld_ == nullptr) return;
  // Drawn over the shown picture only: the next picture replaces it.
  QImage bild(feld_->size(), QImage::Format_ARGB32_Premultiplied);
  bild.fill(feld_->palette().color(QPalette::Window));
  QPainter maler(&bild);
  const QImage kalibrierung = d_.kalibrierBild ? d_.kalibrierBild() : QImage();
  // A null calibration picture, or no service for one, falls back to the compositor's window
  // picture.
  maler.drawImage(0, 0, kalibrierung.isNull() ? d_.kompositor.fensterBild() : kalibrierung);
  maler.setPen(QPen(Qt::blue, 1));
  maler.drawLine(QPointF(punkt.x(), 0), QPointF(punkt.x(), bild.height()));
  maler.drawLine(QPointF(0, punkt.y()), QPointF(bild.width(), punkt.y()));
  maler.end();
  d_.zeigeBild(bild);
  const KartenAnsicht& a = d_.ansicht;
  // A left longitude of 0 counts as a view without coordinates. koordinatenTitel returns in just
  // this case, so it does not overwrite the pixel caption set below.
  if (a.SichtBox.linksOben.lon != 0) return;
  // Calibration: the picture pixel under the pointer for the point being set.
  const double w = a.FeldBreite;
  const double h = a.FeldHoehe;
  double x = punkt.x();
  double y = punkt.y();
  // Each step looks at another part of the picture: 2 the right edge, 3 the middle of the bottom
  // edge, 4 the lower left, otherwise the upper left. With a 1000 x 800 picture in a 400 x 300
  // field, step 3 and the pointer at (200, 150) give (500, 650).
  switch (d_.KalibSchritt()) {
    case 2: x += a.BildBreite - w; break;
    case 3:
      x += a.BildBreite / 2 - w / 2;
      y += a.BildHoehe - h;
      break;
    case 4: y += a.BildHoehe - h; break;
    default: break;
  }
  d_.titel(text(kTitelText) + QStringLiteral(" / X , Y : ") + QString::number(qRound(x)) + QStringLiteral(" , ") +
           QString::number(qRound(y)));
}

void KartenMausSteuerung::koordinatenTitel(QPointF punkt) {
  const KartenAnsicht& a = d_.ansicht;
  if (d_.werte.EmbeddedModus || d_.schalter.Vollansicht || a.SichtBox.linksOben.lon == 0) return;
  const double w = a.FeldBreite;
  const double h = a.FeldHoehe;
  // Both sizes are divisors below.
  if (w <= 0 || h <= 0) return;
  const double l = a.SichtBox.linksOben.lon;
  const double t = a.SichtBox.linksOben.lat;
  const double r = a.SichtBox.rechtsUnten.lon;
  const double b = a.SichtBox.rechtsUnten.lat;
  // Linear between the edges, with the height measured from the bottom because pixel rows grow
  // downwards. For h = 300, t = 5250000, b = 5240000 and y = 75 this is 5240000 + 225 * 10000 /
  // 300 = 5247500, so 52.475 degrees.
  const double breite = (b + (h - punkt.y()) * (t - b) / h) / kGrad;
  const double laenge = (l + punkt.x() * (r - l) / w) / kGrad;
  const SettingsArrays& s = d_.werte.settings;
  d_.titel(text(kTitelText) + QStringLiteral(" / ") + text(kBreiteText) + QStringLiteral(" : ") +
           MakeCoordinates(Format(breite, QStringLiteral("0.00000")), false, s, d_.werte.texts) +
           QStringLiteral(" - ") + text(kLaengeText) + QStringLiteral(" : ") +
           MakeCoordinates(Format(laenge, QStringLiteral("0.0000")), true, s, d_.werte.texts));
}

void KartenMausSteuerung::MouseUp(QPointF punkt) {
  if (feld_ != nullptr) feld_->unsetCursor();
  const std::optional<QPointF> mitte = maus_.MouseUp(punkt, d_.ansicht.FeldBreite, d_.ansicht.FeldHoehe);
  if (mitte) {
    // Converted while the view is still the one the user dragged; the redraw below moves it.
    const KoordPaar ziel = d_.ansicht.BildZuKoord(qRound(mitte->x()), qRound(mitte->y()));
    d_.kompositor.basiskarteVerwerfen();
    // The redraw timer is off during the redraw and afterwards returns to what it was, so a timer
    // that was stopped stays stopped.
    const bool lief = d_.showMapLaeuft();
    d_.showMapSchalten(false);
    // The redraw still sees the drag (no overlays); the state is idle afterwards.
    d_.ShowKarte(ziel.lon / kGrad, ziel.lat / kGrad);
    d_.showMapSchalten(lief);
  }
  zustandMelden();
}

void KartenMausSteuerung::DblClick(bool umschalt) {
  // The release of the first click has already reset the state to idle, so Shift has to be marked
  // again.
  if (umschalt) maus_.umschalt();
  if (d_.KalibSchritt() > 0) return;
  // The first press of the double click has already halted Autozoom; here only the scrolling timer
  // counts anew.
  anhalten(false);
  // The reference point was set by the press and follows the hovering pointer, so it stands for
  // the clicked place.
  const QPointF bezug = maus_.bezugspunkt();
  const KoordPaar punkt = d_.ansicht.BildZuKoord(qRound(bezug.x()), qRound(bezug.y()));
  d_.kompositor.basiskarteVerwerfen();
  // Set before the branches, so that the zoom handlers already find the clicked position as the
  // centre.
  d_.ansicht.SichtBox.mitte = punkt;
  if (!d_.schalter.Vollansicht) {
    maus_.DblClickEnde();
    d_.zielAusKarte(punkt);
  } else if (maus_.zustand() == Mauszustand::Umschalt) {
    d_.zoomOut();
  } else if (maus_.zustand() == Mauszustand::Ruhe) {
    d_.zoomIn();
  }
  maus_.DblClickEnde();
  zustandMelden();
}

void KartenMausSteuerung::KeyDown(int keyCode, int shift) {
  const std::optional<TastenSchritt> schritt =
      maus_.KeyDown(keyCode, shift, d_.ansicht.FeldBreite, d_.ansicht.FeldHoehe);
  if (!schritt) return;
  anhalten(true);
  KartenAnsicht& a = d_.ansicht;
  // At a limit the level stays: Page Down at 15 or Page Up at 0 changes nothing but still redraws.
  if ((schritt->stufe < 0 && a.ZoomStufe > 0) || (schritt->stufe > 0 && a.ZoomStufe < kHoechsteStufe)) {
    a.ZoomStufe += schritt->stufe;
  }
  a.ZoomWert = SelectZoom(a.ZoomStufe, false);
  // The step is a shift of the picture, so the centre moves the opposite way. Left in a 600 pixel
  // wide field gives dx = 200 and x = 100, a third further left. Page keys leave both offsets at 0
  // and keep the centre.
  const double x = a.FeldBreite / 2 - schritt->dx;
  const double y = a.FeldHoehe / 2 - schritt->dy;
  const KoordPaar mitte = a.BildZuKoord(qRound(x), qRound(y));
  d_.kompositor.basiskarteVerwerfen();
  d_.ShowKarte(mitte.lon / kGrad, mitte.lat / kGrad);
}

QString KartenMausSteuerung::titelText() {
  // An empty title results at a SymbolMass of 10 or less, without a place service, or when no
  // place is found.
  if (d_.kompositor.SymbolMass() <= kTitelSymbolMass || !d_.ortsname) return {};
  return d_.ortsname(d_.ansicht.SichtBox.mitte).value_or(QString());
}

void KartenMausSteuerung::MenuPicture_Click(int index) {
  const QString titel = titelText();
  // The right press stored the place where the menu opened; the pointer itself is over the menu by
  // now.
  const QPointF bezug = maus_.bezugspunkt();
  switch (index) {
    case Zielpunkt: {
      const KoordPaar punkt = d_.ansicht.BildZuKoord(qRound(bezug.x()), qRound(bezug.y()));
      d_.werte.ZielPunkt.Laenge = static_cast<float>(punkt.lon / kGrad);
      d_.werte.ZielPunkt.Breite = punkt.lat / kGrad;
      break;
    }
    case Startpunkt: {
      const KoordPaar punkt = d_.ansicht.BildZuKoord(qRound(bezug.x()), qRound(bezug.y()));
      d_.startpunkt(punkt.lon / kGrad, punkt.lat / kGrad);
      break;
    }
    case Oeffnen: {
      // Only web addresses open; anything else an outside object names stays closed.
      const QString adresse = oeffenbareAdresse(eintraege_[Oeffnen]->text());
      if (!adresse.isEmpty()) SystemAPI::ProgrammStarten(adresse, {}, *oeffner_);
      break;
    }
    case Kopieren:
      QGuiApplication::clipboard()->clear();
      QGuiApplication::clipboard()->setText(kopierText(info_, text(kBreiteText), text(kLaengeText)));
      break;
    case Speichern: speichern(titel); break;
    case Drucken: drucken(titel); break;
    default: break;
  }
}

void KartenMausSteuerung::speichern(const QString& titel) {
  const std::optional<QString> datei = d_.prompts.saveFileName(titel, kartenSpeicherFilter(), QString());
  // A dismissed dialog and an empty name both end without writing.
  if (!datei || datei->isEmpty()) return;
  speichereKarte(d_.kompositor.Basiskarte(), *datei);
}

void KartenMausSteuerung::drucken(const QString& titel) {
  // Checked before a printer is created: without a dialog or a base map there is nothing to ask or
  // print.
  if (drucker_ == nullptr || d_.kompositor.Basiskarte().isNull()) return;
  QPrinter drucker(QPrinter::HighResolution);
  // The dialog sets up this printer object; a refusal ends here, before any page is begun.
  if (!drucker_->druckerWaehlen(drucker)) return;
  DruckTexte texte;
  texte.titel = titel;
  texte.programmName = d_.werte.ProgrammName;
  // The date comes from the program's own clock object, not directly from the system.
  texte.heute = d_.werte.clock->now().date();
  texte.koordinaten = druckKoordinaten(d_.ansicht.SichtBox.mitte, text(kBreiteText), text(kLaengeText));
  druckeKarte(drucker, d_.kompositor.Basiskarte(), texte, d_.werte.GrafikModus);
}

}  // namespace korvian
