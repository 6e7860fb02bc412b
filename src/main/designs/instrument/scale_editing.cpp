/*
 * Lets the mouse adjust the speedometer scale, writing straight into the TachoSkala handed to the
 * constructor, so a drag takes effect there at once. Entering the mode pauses a running loop or
 * playback and remembers which, and leaving resumes it. In between, an accepted press stores the
 * start point and start values, and moves compute the new scale from them, so a press has to come
 * before its moves. Both redraw the dial into the speedometer box.
 */
#include "main/designs/instrument/scale_editing.h"

#include "common/vb/vb_rounding.h"
#include "common/vb/vb_val.h"
#include "main/designs/instrument/design_host.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/window_prompts.h"

#include <cmath>

namespace korvian {
namespace {

constexpr int kScaleItem = 1;          // format popup "Einteilung ändern"
constexpr int kLoopPauseItem = 4;      // GPS menu: pause or resume the loop
constexpr int kPlaybackPauseItem = 2;  // recording menu: pause the playback
constexpr int kLockItem = 25;          // design menu "Design gesperrt"
// A double, so that the integer twip differences divide without truncation: 100 twips give 0.5.
constexpr double kTwipsPerStep = 200;

double number(const QStringList& row, int index, double defaultValue) {
  return index < row.size() && !row[index].isEmpty() ? Val(row[index]) : defaultValue;
}

}  // namespace

ScaleEditing::ScaleEditing(GPSWindow& window, DesignHost& host, TachoSkala& geometry)
    : window_(window), host_(host), geometry_(geometry) {}

void ScaleEditing::switchMode() {
  if (editing_) {
    leave();
  } else {
    enter();
  }
}

void ScaleEditing::enter() {
  ProgramValues& values = window_.values();
  window_.prompts().message(WindowPrompts::Icon::Information, values.texts.text(165, kMessageColumn),
                            values.texts.text(166, kMessageColumn));
  window_.menus().setTicked(MenuArray::MTMaus, kScaleItem, true);
  editing_ = true;
  // Without a connection paused_ stays No, and leave() then requests a fresh display through
  // Ablauf instead of a resume.
  if (values.GPSAktiv) {
    if (host_.logPlayback()) {
      host_.MLOG_Click(kPlaybackPauseItem);
      paused_ = Paused::Playback;
    } else {
      host_.MGPS_Click(kLoopPauseItem);
      paused_ = Paused::Loop;
    }
  }
  // Taken before TachoDarstellen() replaces the box's pixmap, so that leave() can put it back.
  if (const WindowControl* box = window_.control(QStringLiteral("Anzeige_Tacho"))) {
    if (const QPixmap picture = box->pixmap(); !picture.isNull()) boxPicture_ = picture;
  }
  TachoDarstellen();
}

void ScaleEditing::leave() {
  // Outside the mode boxPicture_ is empty, so going on would wipe the box's picture and run Ablauf
  // needlessly.
  if (!editing_) return;
  ProgramValues& values = window_.values();
  window_.menus().setTicked(MenuArray::MTMaus, kScaleItem, false);
  editing_ = false;
  if (WindowControl* box = window_.control(QStringLiteral("Anzeige_Tacho"))) box->setPixmap(boxPicture_);
  boxPicture_ = {};
  if (paused_ == Paused::Playback) {
    host_.MLOG_Click(kPlaybackPauseItem);
  } else if (paused_ == Paused::Loop) {
    host_.MGPS_Click(kLoopPauseItem);
  } else {
    values.AnzeigeAuftrag = 2;
    host_.Ablauf();
  }
  paused_ = Paused::No;
}

TachoEinstellungen ScaleEditing::dialSettings() const {
  const SettingsArrays& settings = window_.values().settings;
  TachoEinstellungen dial;
  dial.skala = geometry_;
  // A missing or empty entry keeps the value TachoEinstellungen starts with.
  dial.maximum = number(settings.EinstWerte[1], 10, dial.maximum);
  dial.nadelAbstand = number(settings.EinstWerte[1], 11, dial.nadelAbstand);
  dial.mitte = number(settings.EinstWerte[1], 12, dial.mitte);
  dial.nadelFarbe = static_cast<qint32>(number(settings.EinstFarben[1], 5, dial.nadelFarbe));
  dial.mittenFarbe = static_cast<qint32>(number(settings.EinstFarben[1], 6, dial.mittenFarbe));
  return dial;
}

void ScaleEditing::TachoDarstellen() {
  WindowControl* box = window_.control(QStringLiteral("Anzeige_Tacho"));
  if (box == nullptr) return;
  Instrumentkasten kasten;
  kasten.breite = box->Width();
  kasten.hoehe = box->Height();
  kasten.schrift = box->font();
  kasten.schrift.setPointSizeF(box->FontSize());
  kasten.vordergrund = box->ForeColor();
  kasten.hintergrund = box->BackColor();
  // The saved picture serves as the ground, not the box's current pixmap, so the redraws of a drag
  // do not pile up.
  kasten.bild = boxPicture_.toImage();
  box->setPixmap(QPixmap::fromImage(tachoDarstellen(kasten, dialSettings())));
}

bool ScaleEditing::press(Qt::MouseButton button, QPoint at) {
  if (!editing_ || button != Qt::LeftButton) return false;
  if (!window_.menus().ticked(MenuArray::MOber, kLockItem)) return false;
  grab_ = at;
  // Rounding the start lets a drag by whole steps end on whole positions: 134.6 becomes 135. The
  // divisor keeps its fraction.
  grabVAnf_ = std::round(geometry_.VAnf);
  grabVFak_ = geometry_.VFak;
  TachoDarstellen();
  return true;
}

bool ScaleEditing::move(Qt::MouseButtons buttons, QPoint at) {
  if (!editing_ || !(buttons & Qt::LeftButton)) return false;
  // Counted from the press, not from the last move, so dragging back to the start restores the
  // start values.
  geometry_.VAnf = grabVAnf_ + (at.x() - grab_.x()) / kTwipsPerStep;
  geometry_.VFak = grabVFak_ + (at.y() - grab_.y()) / kTwipsPerStep;
  TachoDarstellen();
  return true;
}

}  // namespace korvian
