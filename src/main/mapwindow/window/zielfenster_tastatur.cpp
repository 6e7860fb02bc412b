// The map window's on-screen keyboard and the search boxes' focus: which field the keyboard
// edits and how its keys reach the search.

#include "main/mapwindow/search/such_text.h"
#include "main/mapwindow/window/karten_feld.h"
#include "main/mapwindow/window/karten_tastatur.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/shell/program_values/program_values.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace korvian {

namespace {

constexpr int kQwertz = 140;
constexpr int kTastaturBeiFokus = 212;
constexpr int kStadtStartMs = 1600, kStadtProZeichenMs = 80;
constexpr int kStrasseStartMs = 1400, kStrasseProZeichenMs = 70;
const QString kStaat = QStringLiteral("State");
const QString kStadt = QStringLiteral("City");
const QString kStrasse = QStringLiteral("Street");

}  // namespace

// The layout setting is read through a function each time the keyboard asks, so a change in the
// settings needs no new keyboard. Its keys come back through tastaturEingabe with the name of the
// field being edited.
void Zielfenster::baueTastatur() {
  tastatur_ = std::make_unique<KartenTastatur>(KartenTastatur::Umgebung{
      *this, *MapPic, werte_.texts, [this] { return werte_.settings.EinstCheck.value(kQwertz); },
      [this](const QString& feld, int taste, const QString& zeichen) { tastaturEingabe(feld, taste, zeichen); }});
  for (QWidget* w : std::initializer_list<QWidget*>{SuchState, SuchNr}) w->installEventFilter(this);
}

void Zielfenster::bieteBuchstabenAn(const QString& feld, const QString& buchstaben) { tastatur_->bieteAn(feld, buchstaben); }

// Applies one key of the on-screen keyboard to the named field. setEditText does not emit
// textEdited, so the search handlers are called here by hand. A field name not listed changes
// nothing beyond stopping Timer_Start.
void Zielfenster::tastaturEingabe(const QString& feld, int taste, const QString& zeichen) {
  Timer_Start.stop();
  // Runs after the handler, which may have started Timer_Suche. A running timer is restarted with
  // the delay for this text length; an idle one merely gets the interval for its next start and is
  // not set going.
  const auto suchIntervall = [this](int startMs, int proZeichenMs, qsizetype laenge) {
    const int ms = tastaturVerzoegerungMs(startMs, proZeichenMs, laenge);
    if (Timer_Suche.isActive()) {
      Timer_Suche.start(ms);
    } else {
      Timer_Suche.setInterval(ms);
    }
  };
  if (feld == kStaat) {
    staatEingabe_ = tastenEingabe(staatEingabe_, taste, zeichen);
    staatGetippt();
  } else if (feld == kStadt) {
    SuchBox->setEditText(tastenEingabe(SuchBox->currentText(), taste, zeichen));
    stadtGetippt();
    suchIntervall(kStadtStartMs, kStadtProZeichenMs, SuchBox->currentText().size());
  } else if (feld == kStrasse) {
    SuchStr->setEditText(tastenEingabe(SuchStr->currentText(), taste, zeichen));
    strasseGetippt();
    suchIntervall(kStrasseStartMs, kStrasseProZeichenMs, SuchStr->currentText().size());
  } else if (feld == QLatin1String("Titel")) {
    QLineEdit* titel = trackSeite_->LabelTTitel;
    titel->setText(tastenEingabe(titel->text(), taste, zeichen));
  } else if (feld == QLatin1String("Bemerkung")) {
    QPlainTextEdit* bemerkung = trackSeite_->LabelTInfo;
    bemerkung->setPlainText(tastenEingabe(bemerkung->toPlainText(), taste, zeichen));
  }
}

// Narrows the states by the letters typed so far and offers the letters that can follow. With
// "Liechtenstein" and "Schweiz" in the list, "l" leaves one match: it is chosen and the focus
// moves to the place box. With no match or several, the choice waits for further keys.
void Zielfenster::staatGetippt() {
  QString buchstaben;
  int treffer = 0;
  int letzter = -1;
  for (int i = 0; i < SuchState->count(); ++i) {
    const QString eintrag = SuchState->itemText(i);
    if (!eintrag.startsWith(staatEingabe_, Qt::CaseInsensitive)) continue;
    ++treffer;
    letzter = i;
    buchstaben += naechsterBuchstabe(eintrag, staatEingabe_);
  }
  tastatur_->bieteAn(kStaat, buchstaben);
  if (treffer != 1) return;
  // setCurrentIndex does not emit activated, so staatGewaehlt has to be called for the search to
  // learn of the state.
  SuchState->setCurrentIndex(letzter);
  staatGewaehlt(letzter);
  SuchBox->setFocus();
}

// A visit to the search boxes stops the map's rotation: the state with the box, so that the
// next alignment of the boxes does not tick it again.
void Zielfenster::drehenAus() {
  schalter_.SDrehen = false;
  schalterAbgleichen();
}

// Prepares a search field for a new visit and notes in listenTag which list belongs to it. Whether
// the keyboard is visible is read before ShowTouchPad can open it: with it open the field starts
// empty, without it the old text is selected and the next key replaces it.
void Zielfenster::suchFokus(QObject* objekt, Qt::FocusReason grund) {
  // A popup closing or the window coming back gives the focus back; that is no new visit.
  if (grund == Qt::PopupFocusReason || grund == Qt::ActiveWindowFocusReason) return;
  const bool tastaturDa = tastatur_->sichtbar();
  const bool tastaturBeiFokus = werte_.settings.EinstCheck.value(kTastaturBeiFokus);
  if (objekt == SuchState) {
    Timer_Start.stop();
    if (tastaturDa) {
      staatEingabe_.clear();
    } else {
      SuchBox->setEditText(QString());
    }
    drehenAus();
    if (tastaturBeiFokus) tastatur_->ShowTouchPad(kStaat);
  } else if (objekt == SuchBox) {
    if (tastaturDa) {
      SuchBox->setEditText(QString());
    } else {
      SuchBox->lineEdit()->selectAll();
      // A new visit to the place box drops the street, which belonged to the earlier place.
      SuchStr->setEditText(QString());
    }
    drehenAus();
    if (tastaturBeiFokus) tastatur_->ShowTouchPad(kStadt);
    befehle_->listenTag = QStringLiteral("Box");
  } else if (objekt == SuchStr) {
    Timer_Start.stop();
    suche_.suchBoxTag = QStringLiteral("FALSE");
    if (tastaturDa) {
      SuchStr->setEditText(QString());
    } else {
      SuchStr->lineEdit()->selectAll();
      // With an empty street list the search starts on entering the box, without waiting for a
      // key.
      if (Suchergebnis2->count() == 0) strasseGetippt();
    }
    if (tastaturBeiFokus) tastatur_->ShowTouchPad(kStrasse);
    befehle_->listenTag = QStringLiteral("Str");
  } else if (objekt == Suchergebnis) {
    befehle_->listenTag = QStringLiteral("Box");
  } else if (objekt == Suchergebnis2) {
    befehle_->listenTag = QStringLiteral("Str");
  } else if (objekt == SuchNr) {
    befehle_->listenTag = QStringLiteral("Nr");
  }
}

}  // namespace korvian
