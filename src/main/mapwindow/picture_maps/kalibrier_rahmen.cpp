/*
 * Connects the boxes and marks of the calibration frame with the step logic in Kalibrierung, which
 * reads and changes the caller's record through the pointer kept here. bearbeite() has to supply
 * that record first; until then, and again after beenden(), clicks, focus changes and typed keys
 * have no effect. User actions go to Kalibrierung, the boxes and marks are refreshed from its
 * state, and the view it returns leaves as a signal for the map window to paint.
 */
#include "main/mapwindow/picture_maps/kalibrier_rahmen.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace korvian {
namespace {

constexpr int kMarkenGroesse = 12;
const QColor kGesperrt(210, 210, 210);

QString markenStil(PunktMarke marke) {
  const char* farbe = marke == PunktMarke::Gruen ? "green" : marke == PunktMarke::Blau ? "blue" : "red";
  // The radius is half of kMarkenGroesse, which turns the square label into a disc; change both
  // together.
  return QStringLiteral("background-color: %1; border-radius: 6px;").arg(QLatin1String(farbe));
}

}  // namespace

KalibrierRahmen::KalibrierRahmen(QWidget* parent) : QGroupBox(QStringLiteral("Calibration "), parent) {
  setObjectName(QStringLiteral("ZFrame8"));
  // The layout is installed on this frame, so widgets added to it become children of the frame and
  // are deleted with it.
  auto* raster = new QGridLayout(this);
  const std::array<const char*, 4> punkte = {"1", "2", "3", "4"};
  for (int i = 1; i <= 4; ++i) {
    Shape2[i] = new QLabel;
    Shape2[i]->setObjectName(QStringLiteral("Shape2_%1").arg(i));
    Shape2[i]->setFixedSize(kMarkenGroesse, kMarkenGroesse);
    raster->addWidget(new QLabel(QString::fromLatin1(punkte[i - 1])), 0, 2 * i - 2);
    raster->addWidget(Shape2[i], 0, 2 * i - 1);
  }
  for (int i = 0; i < 4; ++i) {
    KText[i] = new QLineEdit;
    KText[i]->setObjectName(QStringLiteral("KText%1").arg(i));
    KText[i]->installEventFilter(this);
    raster->addWidget(KText[i], 1, 2 * i, 1, 2);
  }
  for (int i = 0; i < 5; ++i) {
    KWert[i] = new QLineEdit;
    KWert[i]->setObjectName(QStringLiteral("KWert%1").arg(i));
    KWert[i]->installEventFilter(this);
    // The first four boxes take columns 0, 2, 4 and 6; the fifth goes to column 7, beside the
    // fourth, because both belong to point 3.
    raster->addWidget(KWert[i], 2, i < 4 ? 2 * i : 7);
  }
  markenZeigen();
}

void KalibrierRahmen::bearbeite(KartenRecord* karte, const KalibMasse& masse) {
  karte_ = karte;
  masse_ = masse;
  if (!karte_) return;
  const auto koordinaten = kalibrierKoordinaten(*karte_);
  // A left longitude of 0 counts as not calibrated: the four boxes then stay empty, whatever the
  // other edges hold, and Uebernehmen() refuses until they are filled.
  for (std::size_t i = 0; i < KText.size(); ++i) KText[i]->setText(karte_->LeftTopLon == 0 ? QString() : koordinaten[i]);
  pixelZeigen();
}

bool KalibrierRahmen::Starten() {
  if (!karte_) return false;
  show();
  const Kalibrierung::Start start = kalibrierung_.Starten(*karte_, masse_);
  // While points are clicked the coordinate boxes are locked; they open again after the fourth
  // click or in pruefen().
  kTextFreigeben(!start.punkteKlicken);
  if (start.ansicht) zeige(*start.ansicht);
  markenZeigen();
  return start.punkteKlicken;
}

void KalibrierRahmen::MapPic_Click(QPointF punkt) {
  if (!karte_) return;
  const auto ansicht = kalibrierung_.klick(*karte_, punkt, masse_);
  if (!ansicht) return;
  pixelZeigen();
  markenZeigen();
  // The fourth click has no next point to show, so the whole map is asked for instead of a view.
  if (ansicht->karteZeigen) {
    kTextFreigeben(true);
    emit karteZeigen();
  } else {
    zeige(*ansicht);
  }
}

bool KalibrierRahmen::Uebernehmen() {
  if (!karte_) return false;
  std::array<QString, 4> texte;
  for (std::size_t i = 0; i < KText.size(); ++i) texte[i] = KText[i]->text();
  std::array<bool, 4> leer{};
  const bool gespeichert = kalibrierung_.Uebernehmen(*karte_, texte, static_cast<int>(masse_.W),
                                                     static_cast<int>(masse_.H), &leer);
  // The flags are filled on success as well, so a box that was red gets its normal look back once
  // it holds text.
  for (std::size_t i = 0; i < KText.size(); ++i) {
    KText[i]->setStyleSheet(leer[i] ? QStringLiteral("background-color: red;") : QString());
  }
  return gespeichert;
}

void KalibrierRahmen::pruefen() {
  if (!karte_) return;
  kalibrierung_.pruefen();
  kTextFreigeben(true);
  markenZeigen();
}

void KalibrierRahmen::beenden() {
  kalibrierung_.beenden();
  // The record belongs to the caller, who may delete it after this call.
  karte_ = nullptr;
}

// Key releases are used because the line edit has already put the typed character into its text by
// then. The event is passed on in any case, so the boxes behave as usual.
bool KalibrierRahmen::eventFilter(QObject* objekt, QEvent* ereignis) {
  if (karte_ && (ereignis->type() == QEvent::FocusIn || ereignis->type() == QEvent::KeyRelease)) {
    for (int i = 0; i < static_cast<int>(KText.size()); ++i) {
      if (objekt == KText[i] && ereignis->type() == QEvent::FocusIn) zeige(kalibrierung_.KText_GotFocus(i, *karte_, masse_));
    }
    for (int i = 0; i < static_cast<int>(KWert.size()); ++i) {
      if (objekt != KWert[i]) continue;
      zeige(ereignis->type() == QEvent::FocusIn ? kalibrierung_.KWert_GotFocus(i, *karte_, masse_)
                                                : kalibrierung_.KWert_KeyUp(i, KWert[i]->text(), *karte_, masse_));
    }
  }
  return QGroupBox::eventFilter(objekt, ereignis);
}

void KalibrierRahmen::zeige(const KalibAnsicht& ansicht) {
  // The mark is shown in review only; during clicking the point in view may not have been set yet.
  emit zeigen(ansicht, kalibrierung_.KalibSchritt() == Kalibrierung::kReview);
}

// Needs a record; the callers check karte_ first.
void KalibrierRahmen::pixelZeigen() {
  const auto pixel = kalibrierPixel(*karte_);
  for (std::size_t i = 0; i < KWert.size(); ++i) KWert[i]->setText(pixel[i]);
}

void KalibrierRahmen::markenZeigen() {
  // Starts at 1 because Shape2[0] stays null.
  for (int i = 1; i <= 4; ++i) Shape2[i]->setStyleSheet(markenStil(kalibrierung_.marke(i)));
}

void KalibrierRahmen::kTextFreigeben(bool frei) {
  for (QLineEdit* text : KText) {
    text->setEnabled(frei);
    QPalette farben = text->palette();
    farben.setColor(QPalette::Base, frei ? palette().color(QPalette::Window) : kGesperrt);
    text->setPalette(farben);
  }
}

}  // namespace korvian
