// The destination search of the map window: its controls and timers joined to ZielSuche, and
// what ZielSuche asks of the window.

#include "common/run/debug_log.h"
#include "common/vb/vb_error.h"
#include "main/mapwindow/view/zoom_steuerung.h"
#include "main/mapwindow/view/zoom_tabelle.h"
#include "main/mapwindow/window/karten_feld.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/shell/program_values/program_values.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <utility>

namespace korvian {

namespace {

// Both delays are handed to single-shot timers in verbindeSuche. The one for places and streets is
// replaced from tastaturEingabe, which works out a delay of its own for text typed on the
// on-screen keyboard.
constexpr int kHausnummerMs = 500;
constexpr int kSuchMs = 500;
constexpr int kGarminBevorzugt = 118;
constexpr int kZielRand = 100;
constexpr int kStaatOrtText = 195;
constexpr int kStaatText = 194;
constexpr int kAlleStaatenText = 198;
const QColor kAlleStaatenFarbe(210, 160, 160);

// Signals are blocked while the list is rebuilt, so clearing it and setting the row do not look
// like a choice by the user. Where daten is shorter than texte, value(i) yields 0: the house
// numbers pass an empty list and get 0 as their data. A wahl of -1 leaves no row current.
void fuelle(QListWidget* liste, const QStringList& texte, const QList<qint64>& daten, int wahl) {
  const QSignalBlocker still(liste);
  liste->setUpdatesEnabled(false);
  liste->clear();
  for (qsizetype i = 0; i < texte.size(); ++i) {
    auto* eintrag = new QListWidgetItem(texte[i], liste);
    eintrag->setData(Qt::UserRole, daten.value(i));
  }
  liste->setCurrentRow(wahl);
  liste->setUpdatesEnabled(true);
}

void fuelle(QListWidget* liste, const QList<SuchEintrag>& eintraege, int wahl) {
  QStringList texte;
  QList<qint64> daten;
  for (const SuchEintrag& e : eintraege) {
    texte << e.text;
    daten << e.daten;
  }
  fuelle(liste, texte, daten, wahl);
}

// A text of at least three characters enters the top of the box's history when it is not in it.
void merkeSuchtext(QComboBox* box) {
  // The comparison respects case, so "vaduz" is added beside "Vaduz". "Va" is too short to be
  // kept, "Vad" is just long enough. The edit text is set again after the insertion so that the
  // box goes on showing what was typed.
  const QString text = box->currentText();
  if (text.size() < 3 || box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
  const QSignalBlocker still(box);
  box->insertItem(0, text);
  box->setEditText(text);
}

// Setting an edit text moves the cursor to its end and drops the selection. zeigeSuche calls this
// after each search step, also in the middle of typing, so an unchanged text must be left alone.
void setzeText(QComboBox* box, const QString& text) {
  if (box->currentText() == text) return;
  const QSignalBlocker still(box);
  box->setEditText(text);
}

}  // namespace

// Joins the search controls to ZielSuche. The widgets and the pages of SSTab must exist before
// this runs, since the filters go onto the children found at that moment; a control added to the
// page later gets none from the loop.
void Zielfenster::verbindeSuche() {
  Timer_Suche.setSingleShot(true);
  Timer_Suche.setInterval(kSuchMs);
  Timer_Hausnummer.setSingleShot(true);
  Timer_Hausnummer.setInterval(kHausnummerMs);
  SuchNr->hide();
  LabelNr->hide();
  SuchBox->installEventFilter(this);
  SuchStr->installEventFilter(this);
  // A press anywhere on the search page (a click into the place box included) keeps the page:
  // the switch to the full map by time is for a window nobody uses.
  for (QWidget* teil : SSTab->widget(0)->findChildren<QWidget*>()) teil->installEventFilter(this);
  // Both timers go through sucheSchritt, so a tick ends like a key press does: a VbError is logged
  // and the controls are filled from the search's state.
  connect(&Timer_Suche, &QTimer::timeout, this, [this] { sucheSchritt([this] { suche_.suchTick(); }); });
  connect(&Timer_Hausnummer, &QTimer::timeout, this, [this] { sucheSchritt([this] { suche_.hausnummerTick(); }); });
  // With NoInsert the Enter key adds nothing to the boxes' lists. Their history grows through
  // merkeSuchtext when a box loses the focus.
  SuchBox->setInsertPolicy(QComboBox::NoInsert);
  SuchStr->setInsertPolicy(QComboBox::NoInsert);
  Suchergebnis->installEventFilter(this);
  Suchergebnis2->installEventFilter(this);
  // textEdited comes from the user's own editing and not from setEditText. So zeigeSuche can write
  // texts back without starting a new search, and the on-screen keyboard has to call stadtGetippt
  // and strasseGetippt itself.
  connect(SuchBox->lineEdit(), &QLineEdit::textEdited, this, &Zielfenster::stadtGetippt);
  connect(SuchBox, &QComboBox::activated, this, &Zielfenster::stadtGetippt);
  connect(SuchStr->lineEdit(), &QLineEdit::textEdited, this, &Zielfenster::strasseGetippt);
  connect(SuchStr, &QComboBox::activated, this, &Zielfenster::strasseGetippt);
  connect(SuchState, &QComboBox::activated, this, &Zielfenster::staatGewaehlt);
  // The row is taken from the item before the step runs. Afterwards zeigeSuche clears and refills
  // the list, which deletes the item, so e must not be used once sucheSchritt has gone on to it.
  connect(Suchergebnis, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* e) { sucheSchritt([this, e] { suche_.stadtGewaehlt(Suchergebnis->row(e)); }); });
  connect(Suchergebnis2, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* e) { sucheSchritt([this, e] { suche_.strasseGewaehlt(Suchergebnis2->row(e)); }); });
  connect(Suchergebnis2, &QListWidget::itemDoubleClicked, this, &Zielfenster::strassenListeGewaehlt);
  connect(SuchNr, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* e) { sucheSchritt([this, e] { suche_.hausnummerGewaehlt(SuchNr->row(e)); }); });
}

// Streets from "OSM" lead to the route request as long as Fuehrung is not 3; in the other cases
// the window's start switch is pressed. click() does nothing on a disabled button, so without
// route requests this path has no effect.
void Zielfenster::strassenListeGewaehlt() {
  if (suche_.ergebnis2Tag == QLatin1String("OSM") && werte_.NaviStatus.Fuehrung != 3) {
    Navigation->click();
  } else {
    Starten_Click();
  }
}

// The typed text must reach suche_ before the step: zeigeSuche writes stadtText back into the box
// at the end and would otherwise replace the new characters with the old text.
void Zielfenster::stadtGetippt() {
  Timer_Start.stop();
  suche_.stadtText = SuchBox->currentText();
  sucheSchritt([this] { suche_.stadtGetippt(); });
}

void Zielfenster::strasseGetippt() {
  Timer_Start.stop();
  suche_.strassenText = SuchStr->currentText();
  sucheSchritt([this] { suche_.strasseGetippt(); });
}

// Enter in the place box takes the current row, or row 0 when none is current (currentRow is -1).
// With no place found a typed text turns red and nothing is chosen; the next Enter that finds a
// place restores the window's text colour.
void Zielfenster::ortEnter() {
  QPalette farben = SuchBox->lineEdit()->palette();
  if (Suchergebnis->count() == 0) {
    if (!SuchBox->currentText().isEmpty()) farben.setColor(QPalette::Text, Qt::red);
    SuchBox->lineEdit()->setPalette(farben);
    return;
  }
  farben.setColor(QPalette::Text, palette().color(QPalette::WindowText));
  SuchBox->lineEdit()->setPalette(farben);
  const int zeile = std::max(Suchergebnis->currentRow(), 0);
  sucheSchritt([this, zeile] { suche_.stadtGewaehlt(zeile); });
  if (!schalter_.Vollansicht) Suchergebnis->setFocus();
}

// Returns true when the key is used up here and must not reach the widget. Letters return false,
// so the box still receives the very key that hid the on-screen keyboard. Form_Resize has to
// follow the hiding, because the map takes the freed room back there.
bool Zielfenster::suchTaste(QObject* objekt, const QKeyEvent& taste) {
  const bool enter = taste.key() == Qt::Key_Return || taste.key() == Qt::Key_Enter;
  if (objekt == SuchBox || objekt == SuchStr) {
    suche_.kartenKlickSuche = false;
    if (tastatur_->sichtbar()) {
      tastatur_->verbergen();
      Form_Resize();
    }
    if (objekt == SuchBox && taste.key() == Qt::Key_R && taste.modifiers().testFlag(Qt::ControlModifier)) {
      Navigation->show();
      Slider_Route->show();
      return true;
    }
    if (!enter) return false;
    if (objekt == SuchBox) {
      ortEnter();
    } else {
      Suchergebnis2->setFocus();
    }
    return true;
  }
  if (!enter) return false;
  if (objekt == Suchergebnis) {
    SuchStr->setFocus();
    return true;
  }
  if (objekt == Suchergebnis2) {
    strassenListeGewaehlt();
    return true;
  }
  return false;
}

void Zielfenster::suchFokusVerloren(QObject* objekt) {
  if (objekt == SuchBox || objekt == SuchStr) merkeSuchtext(static_cast<QComboBox*>(objekt));
}

// Runs one step of the search and then shows its state, also after a VbError: what the step had
// set up to the error is displayed. Other exceptions pass through and skip the display.
void Zielfenster::sucheSchritt(const std::function<void()>& schritt) {
  try {
    schritt();
  } catch (const VbError& e) {
    log_.DebugAusgabe({}, QStringLiteral("ERROR OSM-Suche : ") + e.description());
  }
  zeigeSuche();
}

// Carries the street search on from the map server's results: 1 and 11 start the loading of the
// streets when the search is waiting for them and the server is there, 10 tells the search that
// they have arrived. Other results are ignored.
void Zielfenster::strassenSucheWeiter(quint8 ergebnis) {
  constexpr quint8 kCacheGeladen = 1, kStrassenGeladen = 10, kCacheFortschritt = 11;
  if ((ergebnis == kCacheGeladen || ergebnis == kCacheFortschritt) && suche_.strassenLadenFaellig() && server_.OSMOK()) {
    server_.osm()->StartLoadStreets();
  } else if (ergebnis == kStrassenGeladen) {
    sucheSchritt([this] { suche_.strassenGeladen(); });
  }
}

// An index of -1, a box without a choice, changes nothing. An entry without data gives staatId 0;
// the label then has one text, as it also has when the places do not come from "OSM".
void Zielfenster::staatGewaehlt(int index) {
  if (index < 0) return;
  suche_.staatIndex = index;
  suche_.staatId = SuchState->itemData(index).toLongLong();
  werte_.NaviStatus.Land = SuchState->itemText(index);
  const bool mitOrten = suche_.ortsQuelle == QLatin1String("OSM") && suche_.staatId != 0;
  beschrifteLabelSuche(mitOrten ? QList<int>{kStaatOrtText, kStaatText} : QList<int>{kStaatOrtText});
  sucheSchritt([this] { suche_.staatGewaehlt(); });
}

void Zielfenster::zeigeSuchListen() {
  fuelle(Suchergebnis, suche_.orte, suche_.ortWahl);
  fuelle(Suchergebnis2, suche_.strassen, suche_.strassenWahl);
  QStringList nummern;
  for (const Hausnummer& n : suche_.nummern) nummern << n.name;
  fuelle(SuchNr, nummern, {}, suche_.nummerWahl);
}

// Keeps the text numbers and not the finished caption, so labelSucheText can build it anew after a
// change of language: 194 and 195 give "Postleitzahl / Ort" with German texts and "Postcode /
// City" with English ones.
void Zielfenster::beschrifteLabelSuche(QList<int> texte) {
  labelSucheTexte_ = std::move(texte);
  LabelSuche->setText(labelSucheText());
}

QString Zielfenster::labelSucheText() const {
  QStringList teile;
  for (int zeile : labelSucheTexte_) teile.append(text(zeile));
  return teile.join(QStringLiteral(" / "));
}

QString Zielfenster::alleStaatenText() const { return QStringLiteral("*") + text(kAlleStaatenText); }

// Copies the search's state into the controls and the navigation status. staatText is a single
// request: it is cleared once handled, found or not, so a later call does not undo the state the
// user picks. setCurrentIndex does not emit activated, so staatGewaehlt is not run by it.
void Zielfenster::zeigeSuche() {
  setzeText(SuchBox, suche_.stadtText);
  setzeText(SuchStr, suche_.strassenText);
  zeigeSuchListen();
  SuchNr->setVisible(suche_.nummernSichtbar);
  LabelNr->setVisible(suche_.nummernSichtbar);
  if (!suche_.staatText.isEmpty()) {
    const int eintrag = SuchState->findText(suche_.staatText);
    if (eintrag >= 0) SuchState->setCurrentIndex(eintrag);
    suche_.staatText.clear();
  }
  QPalette farben = SuchState->palette();
  farben.setColor(QPalette::Button, suche_.staatAlleStaaten ? kAlleStaatenFarbe : palette().color(QPalette::Button));
  SuchState->setPalette(farben);
  NaviStatusRec& navi = werte_.NaviStatus;
  navi.Strasse = suche_.naviStrasse;
  navi.Hausnummer = suche_.naviHausnummer;
  if (suche_.ziel) kompositor_.lage.ZielText = suche_.ziel->text;
}

bool Zielfenster::garminBevorzugt() const { return werte_.settings.EinstCheck.value(kGarminBevorzugt); }

QString Zielfenster::sprachText(int nummer, bool meldung) const {
  return werte_.texts.text(nummer, meldung ? kMessageColumn : kTextColumn);
}

void Zielfenster::hausnummerTimerStarten() { Timer_Hausnummer.start(kHausnummerMs); }

// ZoomWert and ZoomStufe describe the same zoom and are set together; the level is derived from
// the value through SelectZoom.
void Zielfenster::setzeZoomWert(double wert) {
  ansicht_.ZoomWert = wert;
  ansicht_.ZoomStufe = static_cast<int>(SelectZoom(wert, true));
}

void Zielfenster::zoomSchritt(int richtung) {
  nachZoom(richtung > 0 ? ZoomIn(ansicht_, schalter_) : ZoomOut(ansicht_, schalter_));
}

// West and north come from the view's top left corner, east and south from its bottom right one,
// each rounded to a whole number.
SuchBoxGrenzen Zielfenster::sichtBox() const {
  const SichtBoxRec& s = ansicht_.SichtBox;
  return {static_cast<qint32>(std::lround(s.linksOben.lon)), static_cast<qint32>(std::lround(s.rechtsUnten.lon)),
          static_cast<qint32>(std::lround(s.rechtsUnten.lat)), static_cast<qint32>(std::lround(s.linksOben.lat))};
}

void Zielfenster::zeigeKarte(double lon, double lat) {
  kompositor_.basiskarteVerwerfen();
  zeichneUm(lon, lat, false, true);
}

// Shows a place without leaving the follow switch on: SKarte is true just while ShowDaten runs,
// and schalterAbgleichen comes after the reset so that the boxes take over the final state.
void Zielfenster::zeigeOrt(const OrtsLage& ort) {
  // The destination box is drawn with the mark: its text comes first.
  kompositor_.lage.ZielText = ort.text;
  werte_.ZielPunkt.Laenge = static_cast<float>(ort.lon);
  werte_.ZielPunkt.Breite = ort.lat;
  kompositor_.basiskarteVerwerfen();
  schalter_.SKarte = true;
  ShowDaten(ort.lon, ort.lat);
  schalter_.SKarte = false;
  schalterAbgleichen();
}

// Shows the destination with following off. If it already lies in the picture, at least kZielRand
// from the edge by KoordImBild's test, the map is redrawn around its present middle and does not
// jump; otherwise it is centred on the destination.
void Zielfenster::zeigeZiel(const OrtsLage& ziel) {
  kompositor_.lage.ZielText = ziel.text;
  const double lon = ziel.lon;
  const double lat = ziel.lat;
  werte_.ZielPunkt.Laenge = static_cast<float>(lon);
  werte_.ZielPunkt.Breite = lat;
  kompositor_.basiskarteVerwerfen();
  schalter_.SKarte = false;
  schalterAbgleichen();
  ShowDaten(lon, lat);
  if (ansicht_.KoordImBild(static_cast<float>(lon), static_cast<float>(lat), kZielRand)) {
    zeichneUmMitte();
  } else {
    zeichneUm(lon, lat, false, true);
  }
}

void Zielfenster::cacheSofortAnfordern() {
  kompositor_.cacheTag = QStringLiteral("Fast");
  kompositor_.Timer_LoadOSMCache.an = true;
  vektor_->nachZeichnen();
}

// The search is started in either case; the box of the target picture is sent after it and on
// request alone. Clamping the zoom level to 0 to 15 keeps the index into the level table within
// that range.
void Zielfenster::garminSuchen(bool zielBild) {
  if (!server_.GarminOK()) return;
  server_.garmin()->Search(1);
  if (!zielBild) return;
  const SuchBoxGrenzen box = sichtBox();
  const int stufe = vektor_->GarminStufen()[static_cast<size_t>(std::clamp(ansicht_.ZoomStufe, 0, 15))];
  server_.garmin()->SetZielBild(box.west, box.nord, box.ost, box.sued, static_cast<qint16>(stufe));
}

void Zielfenster::garminFreigeben() {
  server_.garminFreigeben();
  kompositor_.lage.quelleTag.clear();
}

}  // namespace korvian
