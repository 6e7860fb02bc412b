/*
 * Holds the steps of a manual calibration and converts between map box pixels and picture pixels.
 * The picture is drawn unscaled and shifted so that the corner or edge in question lies in the
 * box; a click minus that shift is the stored point, and a stored point plus the shift is its
 * mark. Starten() begins at step 1, each klick() stores a point and returns the view for the next
 * one, and the fourth leads to review. Uebernehmen() then adds the typed edges and the picture
 * size to the record.
 */
#include "main/mapwindow/picture_maps/kalibrierung.h"

#include "main/mapwindow/picture_maps/kalibrier_dateien.h"

#include <QLocale>
#include <QPainter>

namespace korvian {
namespace {

constexpr double kMarkenRadius = 5;
constexpr double kMarkenStift = 4;

// The region of a point: picture offset and the mark at the stored point.
KalibAnsicht region(int punkt, const KartenRecord& k, const KalibMasse& m) {
  KalibAnsicht a;
  switch (punkt) {
    case 1:
      a.marke = QPointF(k.LeftTopX, k.LeftTopY);
      break;
    case 2:
      // Lines up the right edges. With a picture 1000 wide and a box 400 wide the shift is -600,
      // so a stored x of 980 is marked at 380.
      a.bildVersatz = {m.w - m.W, 0};
      a.marke = QPointF(k.RightTopX + m.w - m.W, k.RightTopY);
      break;
    default:
      // Centres the picture sideways and lines up the bottom edges.
      a.bildVersatz = {m.w / 2 - m.W / 2, m.h - m.H};
      a.marke = QPointF(k.MiddleBotX + m.w / 2 - m.W / 2, m.h - m.H + k.MiddleBotY);
      break;
  }
  return a;
}

// The point whose region a coordinate box shows: KText 0 point 1, 1 and 2 point 2, 3 point 3.
int punktVonKText(int index) { return index == 0 ? 1 : index <= 2 ? 2 : 3; }

QString zahlText(float wert) {
  QLocale locale;
  // Group separators must go because kalibrierZahl() takes comma and point as the decimal sign:
  // "1.234" for 1234 would be read back as 1.234. Seven digits hide the float's rounding, so
  // 47.16f shows as 47.16.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(static_cast<double>(wert), 'g', 7);
}

}  // namespace

Kalibrierung::Start Kalibrierung::Starten(const KartenRecord& karte, const KalibMasse& masse) {
  Start start;
  // After the fourth point the step moves on to review and nothing restarts. From steps 1 to 3 or
  // from review it falls back to 0, and the block below begins again at point 1.
  if (schritt_ > 0) schritt_ = schritt_ == 4 ? kReview : 0;
  if (schritt_ == 0) {
    schritt_ = 1;
    marken_.fill(PunktMarke::Rot);
    marken_[0] = PunktMarke::Blau;
    start.punkteKlicken = true;
    start.ansicht = region(1, karte, masse);
  }
  return start;
}

// The click belongs to the current step, while the returned view already shows the region of the
// next point. The caller's box must still show the region of the current step, or the conversion
// uses the wrong shift.
std::optional<KalibAnsicht> Kalibrierung::klick(KartenRecord& k, QPointF punkt, const KalibMasse& m) {
  if (schritt_ <= 0 || schritt_ >= kReview) return std::nullopt;
  const auto x = static_cast<float>(punkt.x());
  const auto y = static_cast<float>(punkt.y());
  KalibAnsicht a;
  switch (schritt_) {
    case 1:
      k.LeftTopX = x;
      k.LeftTopY = y;
      a.bildVersatz = {m.w - m.W, 0};
      break;
    case 2:
      k.RightTopX = static_cast<float>(x + m.W - m.w);
      k.RightTopY = y;
      a.bildVersatz = {m.w / 2 - m.W / 2, m.h - m.H};
      // A vertical line through the middle of the box, which is also the middle of the picture in
      // this view, to help find point 3.
      a.hilfslinien.append(QLineF(m.w / 2, 0, m.w / 2, m.h));
      break;
    case 3:
      k.MiddleBotX = static_cast<float>(x + m.W / 2 - m.w / 2);
      k.MiddleBotY = static_cast<float>(y + m.H - m.h);
      a.bildVersatz = {0, m.h - m.H};
      // The lines run down from the x of point 1 and across at the height of point 3, so they meet
      // where point 4 is expected. Both values fit the new view unchanged: it has no sideways
      // shift, and its vertical shift is the same as for point 3.
      a.hilfslinien.append(QLineF(k.LeftTopX, 0, k.LeftTopX, y));
      a.hilfslinien.append(QLineF(k.LeftTopX, y, m.w, y));
      break;
    default:
      k.LeftBotX = x;
      k.LeftBotY = static_cast<float>(y + m.H - m.h);
      a.karteZeigen = true;
      break;
  }
  marken_[schritt_ - 1] = PunktMarke::Gruen;
  if (schritt_ < 4) {
    ++schritt_;
    marken_[schritt_ - 1] = PunktMarke::Blau;
  } else {
    // The step is still 4 here, so this call switches to review instead of starting again.
    Starten(k, m);
  }
  return a;
}

KalibAnsicht Kalibrierung::KText_GotFocus(int index, const KartenRecord& karte, const KalibMasse& masse) {
  const int punkt = punktVonKText(index);
  // Outside review the focused box also makes its point the current step, so a following click
  // stores that point. In review the step stays, and with it the mark.
  if (schritt_ != kReview) schritt_ = punkt;
  return region(punkt, karte, masse);
}

KalibAnsicht Kalibrierung::KWert_GotFocus(int index, const KartenRecord& karte, const KalibMasse& masse) {
  // Translates a pixel box into a coordinate box of the same point: 0 and 1 give point 1, 2 gives
  // point 2, 3 and 4 give point 3.
  return KText_GotFocus(index <= 1 ? 0 : index == 2 ? 2 : 3, karte, masse);
}

KalibAnsicht Kalibrierung::KWert_KeyUp(int index, const QString& text, KartenRecord& k, const KalibMasse& masse) {
  const float wert = kalibrierZahl(text);
  // The boxes hold Y before X for points 1 and 3, in the order of kalibrierPixel(); keep both in
  // step. Each key release stores the text as it stands, and text that is no number stores 0.
  switch (index) {
    case 0: k.LeftTopY = wert; break;
    case 1: k.LeftTopX = wert; break;
    case 2: k.RightTopX = wert; break;
    case 3: k.MiddleBotY = wert; break;
    default: k.MiddleBotX = wert; break;
  }
  // Both values of point 1 show point 1's region.
  return KText_GotFocus(index <= 1 ? 0 : index == 2 ? 2 : 3, k, masse);
}

bool Kalibrierung::Uebernehmen(KartenRecord& k, const std::array<QString, 4>& kText, int bildBreite, int bildHoehe,
                               std::array<bool, 4>* leer) {
  // The clicking ends here even when a box is empty and the record is refused.
  schritt_ = 0;
  std::array<bool, 4> fehlt{};
  // Blanks alone count as empty. A single empty box stops the whole transfer before the first
  // field is written, so the record does not end up with a mix of old and new edges.
  for (std::size_t i = 0; i < kText.size(); ++i) fehlt[i] = kText[i].trimmed().isEmpty();
  if (leer) *leer = fehlt;
  if (std::find(fehlt.begin(), fehlt.end(), true) != fehlt.end()) return false;
  const auto zahl = [](const QString& t) { return kalibrierZahl(t); };
  k.LeftTopLon = zahl(kText[0]);
  k.RightTopLon = zahl(kText[1]);
  k.RightTopLat = zahl(kText[2]);
  k.MiddleBotLat = zahl(kText[3]);
  k.ShowMap = true;
  k.PicHeight = static_cast<float>(bildHoehe);
  k.PicWidth = static_cast<float>(bildBreite);
  berechneKartenFelder(k);
  return true;
}

std::array<QString, 4> kalibrierKoordinaten(const KartenRecord& k) {
  return {zahlText(k.LeftTopLon), zahlText(k.RightTopLon), zahlText(k.RightTopLat), zahlText(k.MiddleBotLat)};
}

std::array<QString, 5> kalibrierPixel(const KartenRecord& k) {
  return {zahlText(k.LeftTopY), zahlText(k.LeftTopX), zahlText(k.RightTopX), zahlText(k.MiddleBotY),
          zahlText(k.MiddleBotX)};
}

// Offsets, lines and mark are in box pixels. The picture goes first so that the red lines and the
// mark lie on top of it, and the painter's pen and brush are restored for the caller.
void zeichneKalibrierAnsicht(QPainter& maler, const QImage& bild, const KalibAnsicht& ansicht, bool mitMarke) {
  maler.save();
  maler.drawImage(ansicht.bildVersatz, bild);
  maler.setPen(QPen(Qt::red, 1));
  for (const QLineF& linie : ansicht.hilfslinien) maler.drawLine(linie);
  if (mitMarke && ansicht.marke) {
    maler.setPen(QPen(Qt::red, kMarkenStift));
    maler.setBrush(Qt::NoBrush);
    maler.drawEllipse(*ansicht.marke, kMarkenRadius, kMarkenRadius);
  }
  maler.restore();
}

}  // namespace korvian
