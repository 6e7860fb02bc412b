/*
 * Keeps another program's window aligned with the picture area of its host, driven by repeated
 * ticks. A tick compares the host's frame with the last one handled and, if it differs, computes
 * the target and places the window; minimising, restoring and unloading follow in the same tick.
 * naviMausTick() is separate and keeps no state: it only decides, and the caller applies the
 * result.
 */
#include "main/navlink/hosting_window/navi_window_follow.h"

#include "common/vb/vb_rounding.h"

#include <algorithm>

namespace korvian {
namespace {

constexpr int kArtGarmin = 6;
constexpr int kArtAutoMapa = 7;
constexpr int kArtTcp = 9;
constexpr int kPicRand = 30;  // twips between `NaviPic`'s edge and the program's window
constexpr int kNachVorneMs = 300;
constexpr int kNachVorneNachPlatzMs = 600;
constexpr int kAnzeigeMs = 10000;
constexpr int kMausMs = 300;

int pixel(double twips) { return CLng(twips / kTwipsPerPixel); }

}  // namespace

QRect NaviFensterFolge::ziel(const QRect& rahmen) const {
  const NaviFolgeMasse m = masse_();
  const QRect pic = host_.bild();
  const int x = pixel(rahmen.x() + pic.x() + m.rahmenBreite + kPicRand);
  int y = pixel(rahmen.y() + pic.y() + m.rahmenBreite + m.captionHoehe + kPicRand);
  // Kind 9 is exempt. For the others a 60-twip border and a 300-twip caption give 300 - 60 - 30 =
  // 210 twips, 14 pixels lower at 15 twips per pixel.
  if (art_ != kArtTcp) y += pixel(m.captionHoehe - m.rahmenBreite - kPicRand);
  return QRect(x, y, pixel(pic.width()), pixel(pic.height() + kPicRand));
}

void NaviFensterFolge::mindestGroesseFuerArt() {
  int hoehe = 0;
  int breite = 0;
  if (art_ == kArtAutoMapa) {
    hoehe = 570;
    breite = 660;
  } else if (art_ == kArtGarmin) {
    hoehe = 550;
    breite = 820;
  } else {
    return;
  }
  const QSize schirm = masse_().bildschirm;
  const QRect r = host_.rahmen();
  // Height and width are tested separately, a screen of exactly 480 or 640 pixels does not count,
  // and max() never shrinks the window.
  const int neuHoehe = schirm.height() > 480 ? std::max(r.height(), hoehe * kTwipsPerPixel) : r.height();
  const int neuBreite = schirm.width() > 640 ? std::max(r.width(), breite * kTwipsPerPixel) : r.width();
  if (neuHoehe != r.height() || neuBreite != r.width()) host_.mindestGroesse(neuBreite, neuHoehe);
}

void NaviFensterFolge::tick(NaviVollbild vollbild) {
  if (!host_.minimiert() && !programmMinimiert_) {
    QRect rahmen = host_.rahmen();
    // Tested before the full-screen state, so a change of `vollbild` alone places nothing until
    // positionVergessen() has cleared `letzte_`.
    if (rahmen == letzte_) {
      if (host_.imVordergrund() && !host_.nachVorneLaeuft()) host_.nachVorneArmieren(kNachVorneMs);
    } else if (vollbild != NaviVollbild::An) {
      mindestGroesseFuerArt();
      // Read again because growing changes the frame: the target needs the new size, and `letzte_`
      // must hold it or the next tick would place the window once more.
      rahmen = host_.rahmen();
      const QRect ort = ziel(rahmen);
      if (art_ == kArtGarmin) fenster_.placeFrame(programm_, ort.adjusted(0, 0, -1, -1));
      fenster_.placeFrame(programm_, ort);
      host_.nachVorneArmieren(kNachVorneNachPlatzMs);
    } else {
      fenster_.placeFrame(programm_, masse_().alleMonitore);
      fenster_.restore(programm_);
    }
    letzte_ = rahmen;
  }
  if (host_.minimiert() && !programmMinimiert_) {
    fenster_.iconify(programm_);
    programmMinimiert_ = true;
  }
  // On the tick that restores, the placement above was skipped because the flag was still set; it
  // resumes on the next tick.
  if (!host_.minimiert() && programmMinimiert_) {
    fenster_.restore(programm_);
    programmMinimiert_ = false;
  }
  if (naviTyp_() == 0) host_.entladen();
}

void NaviFensterFolge::nachVorne() {
  if (!host_.minimiert() && programm_ != 0) fenster_.raiseWindow(programm_);
}

NaviMausSchritt naviMausTick(NaviVollbild zustand, QPoint zeiger, QPoint letzterZeiger) {
  NaviMausSchritt schritt{zustand};
  if (zeiger != letzterZeiger) {
    if (zustand == NaviVollbild::An) {
      schritt.zustand = NaviVollbild::Pause;
      schritt.zeigen = true;
    }
    schritt.intervallMs = kAnzeigeMs;
  } else if (zustand == NaviVollbild::Pause) {
    schritt.zustand = NaviVollbild::An;
    schritt.verbergen = true;
    schritt.intervallMs = kMausMs;
  }
  return schritt;
}

}  // namespace korvian
