/*
 * Shows an on-screen keyboard under the map and passes its keys on with the name of the field
 * being edited. Showing it builds a new board, shrinks the map, places the box below it and has
 * the board draw there. Mouse events on the box reach the board through the event filter, and the
 * board answers through the key callback.
 */
#include "main/mapwindow/window/karten_tastatur.h"

#include "common/vb/vb_rounding.h"

#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace korvian {

namespace {

// Twips of the window's inner height left to the keyboard and the gaps, by that height.
int kartenAbzug(int innenHoehe) {
  // The limits are exclusive: 7501 gives 3500 but 7500 gives 3000. A result of 0 tells ordneAn to
  // leave the map's height alone.
  if (innenHoehe > 7500) return 3500;
  if (innenHoehe > 6000) return 3000;
  if (innenHoehe > 5000) return 2600;
  if (innenHoehe > 2500) return 2200;
  return 0;
}

constexpr int kUntererRand = 750;

int pixel(double twips) { return static_cast<int>(std::lround(twipsToPixels(twips))); }

}  // namespace

KartenTastatur::KartenTastatur(Umgebung umgebung)
    : u_(std::move(umgebung)), TouchKey_(new QLabel(&u_.fenster)) {
  TouchKey_->setObjectName(QStringLiteral("TouchKey"));
  TouchKey_->hide();
  TouchKey_->installEventFilter(this);
}

KartenTastatur::~KartenTastatur() = default;

void KartenTastatur::ShowTouchPad(const QString& feld) {
  if (!feld.isEmpty()) feld_ = feld;
  // The callback reads feld_ when a key arrives, so the key goes to the field current at that
  // moment.
  board_ = std::make_unique<TouchBoard>(u_.texts, [this](int taste, const QString& zeichen) {
    if (u_.eingabe) u_.eingabe(feld_, taste, zeichen);
  });
  // The box gets its place and size before the board is started on it.
  ordneAn();
  if (u_.qwertz && u_.qwertz()) board_->TastModus = 1;
  board_->StartTouchPic(TouchKey_);
  TouchKey_->show();
}

void KartenTastatur::ordneAn() {
  const double innen = pixelsToTwips(u_.fenster.height());
  const int abzug = kartenAbzug(static_cast<int>(innen));
  QRect karte = u_.karte.geometry();
  if (abzug > 0) {
    // With an inner height of 8000 twips the deduction is 3500, which leaves 4500 for the map.
    karte.setHeight(pixel(innen - abzug));
    u_.karte.setGeometry(karte);
  }
  const int oben = karte.bottom() + 1;
  const int hoehe = pixel(innen - pixelsToTwips(oben) - kUntererRand);
  // In a very low window the computed height can drop to zero or below; one pixel is the least the
  // box gets.
  TouchKey_->setGeometry(karte.left(), oben, karte.width(), std::max(hoehe, 1));
}

bool KartenTastatur::sichtbar() const { return TouchKey_->isVisible(); }

void KartenTastatur::verbergen() { TouchKey_->hide(); }

void KartenTastatur::bieteAn(const QString& feld, const QString& buchstaben) {
  // Letters offered for a field other than the one being edited are dropped.
  if (!board_ || !sichtbar() || feld != feld_) return;
  board_->Clear();
  for (const QChar c : buchstaben) board_->Buchstaben(c.toUpper().unicode());
  board_->Anzeigen();
}

bool KartenTastatur::eventFilter(QObject* objekt, QEvent* ereignis) {
  if (objekt != TouchKey_ || !board_) return false;
  if (ereignis->type() == QEvent::MouseButtonPress) {
    const QPointF p = static_cast<QMouseEvent*>(ereignis)->position();
    board_->MouseDown(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
    return true;
  }
  if (ereignis->type() == QEvent::MouseMove) {
    const QPointF p = static_cast<QMouseEvent*>(ereignis)->position();
    board_->MouseMove(static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())));
    return true;
  }
  return false;
}

}  // namespace korvian
