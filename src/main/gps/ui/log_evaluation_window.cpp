/*
 * Runs a log through LogAuswertung to show its summary, and replays it when the user asks for a
 * KML file. Both uses share LogAuswerten, which blocks its caller but pumps the event loop from
 * the progress callback, so clicks and keys still arrive during a run. aktiv_ marks such a run,
 * and abbrechen_ carries a cancel request from CCloseClick to the next progress step. Showing the
 * window queues Activate, and only its end enables the KML button.
 */
#include "main/gps/ui/log_evaluation_window.h"

#include "common/files/atomic_file.h"
#include "common/files/path_functions.h"
#include "common/vb/vb_format.h"
#include "main/gps/ui/dialog_font.h"
#include "main/gps/ui/kml_export.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/program_values/program_values.h"
#include "platform/session/program_start.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

namespace korvian {
namespace {

constexpr int kAbbrechen = 1;  // button text while an evaluation runs
constexpr int kSchliessen = 4;

}  // namespace

Auswertung::Auswertung(ProgramValues& values, const TemplateEnvironment& vorlagen, NmeaAuswertung& auswertung,
                       QString logPfad, QString makerServer, SystemAPI::UrlOeffner& oeffner,
                       std::function<void(bool)> laeuft, QWidget* parent)
    : QDialog(parent),
      values_(values),
      vorlagen_(vorlagen),
      auswertung_(auswertung),
      logPfad_(std::move(logPfad)),
      makerServer_(std::move(makerServer)),
      oeffner_(oeffner),
      laeuft_(std::move(laeuft)) {
  setObjectName(QStringLiteral("Auswertung"));
  const LanguageTexts& t = values_.texts;
  const auto text = [&](int zeile, int spalte) { return t.text(zeile, spalte); };

  frame1_ = new QGroupBox(text(171, kTextColumn), this);
  infoLabel_ = new QLabel(text(130, kTextColumn), frame1_);
  infoLabel_->setWordWrap(true);
  infoLabel_->setMinimumSize(320, 120);
  (new QVBoxLayout(frame1_))->addWidget(infoLabel_);

  frame2_ = new QGroupBox(QStringLiteral("KML"), this);
  label1_ = new QLabel(text(83, kTextColumn), frame2_);
  // Qt makes radio buttons exclusive within one parent: 1 to 3 belong to frame2_ and 4 to 7 to
  // frame3_, so each group keeps its own choice. Moving a button to another frame would change
  // that.
  option_[1] = new QRadioButton(text(49, kTextColumn), frame2_);
  option_[2] = new QRadioButton(text(84, kTextColumn), frame2_);
  option_[3] = new QRadioButton(text(85, kTextColumn), frame2_);
  option_[1]->setChecked(true);
  frame3_ = new QGroupBox(text(86, kTextColumn), frame2_);
  option_[7] = new QRadioButton(text(103, kMessageColumn), frame3_);
  option_[4] = new QRadioButton(text(84, kTextColumn), frame3_);
  option_[5] = new QRadioButton(text(87, kTextColumn), frame3_);
  option_[6] = new QRadioButton(text(88, kTextColumn), frame3_);
  option_[4]->setChecked(true);
  auto* hoehen = new QVBoxLayout(frame3_);
  for (const int i : {7, 4, 5, 6}) hoehen->addWidget(option_[i]);
  check1_ = new QCheckBox(text(18, kMessageColumn), frame2_);
  auto* wahl = new QGridLayout(frame2_);
  wahl->addWidget(label1_, 0, 0, 1, 2);
  wahl->addWidget(option_[1], 1, 0);
  wahl->addWidget(option_[2], 2, 0);
  wahl->addWidget(option_[3], 3, 0);
  wahl->addWidget(frame3_, 1, 1, 3, 1);
  wahl->addWidget(check1_, 4, 0, 1, 2);

  google_ = new QPushButton(QStringLiteral("KML"), this);
  google_->setEnabled(false);
  cClose_ = new QPushButton(t.ButtonTexte[kSchliessen], this);
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  knoepfe->addWidget(google_);
  knoepfe->addWidget(cClose_);
  auto* spalte = new QVBoxLayout(this);
  spalte->addWidget(frame1_);
  spalte->addWidget(frame2_);
  spalte->addLayout(knoepfe);
  connect(google_, &QPushButton::clicked, this, &Auswertung::GoogleClick);
  connect(cClose_, &QPushButton::clicked, this, &Auswertung::CCloseClick);

  const QFileInfo log(logPfad_);
  // The size is in units of 1024 * 1024 bytes, so 1,572,864 bytes give 1.5. The cast keeps the
  // fraction that integer division would drop.
  setWindowTitle(NurDateiname(logPfad_) + QStringLiteral(" - ") +
                 Format(static_cast<double>(log.size()) / 1024 / 1024, QStringLiteral("0.0 MB"), QLocale()));
  setFont(dialogSchrift(font(), values_.settings.EinstWerte[1].value(5), values_.settings.EinstWerte[1].value(6)));
}

// Slot 0 of option_ is never filled; an index outside 1 to 7 gives null.
QRadioButton* Auswertung::Option(int index) const {
  return index >= 1 && index <= 7 ? option_[index] : nullptr;
}

// The zero timer defers the evaluation until control is back in the event loop. Called directly,
// it would hold up the show event for the whole replay.
void Auswertung::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QTimer::singleShot(0, this, &Auswertung::Activate);
}

// QDialog would close on Escape at once; going through CCloseClick makes the key cancel a running
// evaluation first.
void Auswertung::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    CCloseClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Clearing abbrechen_ at both ends keeps a cancel from one run from stopping the next.
void Auswertung::laufende(bool an) {
  aktiv_ = an;
  abbrechen_ = false;
  cClose_->setText(values_.texts.ButtonTexte[an ? kAbbrechen : kSchliessen]);
  if (an) {
    setCursor(Qt::WaitCursor);
  } else {
    unsetCursor();
  }
  if (laeuft_) laeuft_(an);
}

void Auswertung::LogAuswerten(const LogAuswertung::Platzmarken& platzmarken, PlatzmarkenWahl wahl) {
  // Events handled during a run can lead back here, so a nested call does nothing.
  if (aktiv_) return;
  laufende(true);
  QCoreApplication::processEvents();
  const QString warten = values_.texts.text(130, kTextColumn);
  LogAuswertung lauf(auswertung_);
  zusammenfassung_ = lauf.LogAuswerten(
      logPfad_,
      [&](int prozent) {
        infoLabel_->setText(warten + QLatin1Char(' ') + QString::number(prozent) + QLatin1Char('%'));
        QCoreApplication::processEvents();
        // The flag is read after the events are processed, so a cancel clicked just now already
        // ends this step. False asks the replay to stop.
        return !abbrechen_;
      },
      platzmarken, wahl);
  if (!lauf.fehler().isEmpty()) {
    infoLabel_->setText(lauf.fehler());
  } else {
    QString text = auswertungsText(vorlagen_, zusammenfassung_, isSet(values_.settings.EinstCheck, 204));
    // A run cancelled at 37 percent gets the warning with 37; one whose cancel came at 100 percent
    // gets none.
    if (zusammenfassung_.abgebrochen && zusammenfassung_.prozentGelesen < 100) {
      text += QStringLiteral("\r\nAchtung nur ") + QString::number(zusammenfassung_.prozentGelesen) +
              QStringLiteral("% verarbeitet!");
    }
    infoLabel_->setText(text);
  }
  laufende(false);
}

// Without a placemark callback the replay yields only the summary.
void Auswertung::Activate() {
  LogAuswerten({}, {});
  google_->setEnabled(true);
}

// During a run this only sets the flag, and the window stays open to show the partial result.
// Closing takes another click once the run has ended.
void Auswertung::CCloseClick() {
  if (aktiv_) {
    abbrechen_ = true;
    cClose_->setText(values_.texts.ButtonTexte[kSchliessen]);
    return;
  }
  close();
}

void Auswertung::GoogleClick() {
  const bool meilen = isSet(values_.settings.EinstCheck, 204);
  // The summary must be taken from the label before the replay below, which overwrites it with its
  // progress.
  KmlKopf kopf{values_.ProgrammName, infoLabel_->text(), makerServer_, QFileInfo(logPfad_).lastModified().date()};
  KmlDokument dokument(vorlagen_, kopf, check1_->isChecked(),
                       QLatin1Char(' ') + values_.texts.text(meilen ? 8 : 9, kTextColumn));
  PlatzmarkenWahl wahl;
  wahl.bezeichnung = option_[2]->isChecked() ? 2 : option_[3]->isChecked() ? 3 : 1;
  QString titel;
  // Options 4, 5 and 6 become heights 1, 2 and 3. Option 7 is left out, so it keeps the default
  // height and an empty track title.
  for (const int i : {4, 5, 6}) {
    if (option_[i]->isChecked()) {
      wahl.hoehe = i - 3;
      titel = option_[i]->text();
    }
  }
  LogAuswerten([&dokument](const Platzmarke& marke) { dokument.platzmarke(marke); }, wahl);
  const QString ziel = kmlPfad(logPfad_);
  // A failed write adds the path and the system's error text below the summary, and nothing is
  // opened.
  if (!writeFileAtomically(ziel, dokument.abschliessen(titel))) {
    infoLabel_->setText(infoLabel_->text() + QStringLiteral("\r\n") + ziel + QStringLiteral(": ") +
                        QString::fromLocal8Bit(std::strerror(errno)));
    return;
  }
  SystemAPI::ProgrammStarten(ziel, {}, oeffner_);
}

}  // namespace korvian
