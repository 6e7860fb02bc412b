#include "main/poi/warning/hinter_eigenen_fenstern.h"

#include <QApplication>
#include <QEvent>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace korvian {
namespace {

// The window with its frame (title bar and its buttons) as the window system has it now.
QRect rahmen(const QWidget& fenster) {
  return fenster.windowHandle() != nullptr ? fenster.windowHandle()->frameGeometry() : fenster.frameGeometry();
}

// Where the window shows itself on the screen: its frame, less what its shape cuts out of its
// inside (a window that frames another program's window shows that program there).
QRegion gezeigt(const QWidget& fenster) {
  const QRegion ganz(rahmen(fenster));
  if (fenster.mask().isEmpty()) return ganz;
  const QRect innen(fenster.mapToGlobal(QPoint(0, 0)), fenster.size());
  return ganz.subtracted(QRegion(innen)).united(fenster.mask().translated(innen.topLeft()));
}

bool fensterEreignis(QEvent::Type art) {
  switch (art) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
      return true;
    default:
      return false;
  }
}

}  // namespace

HinterEigenenFenstern::HinterEigenenFenstern(QWidget& fenster) : QObject(&fenster), fenster_(fenster) {
  pruefung_.setSingleShot(true);
  pruefung_.setInterval(0);
  connect(&pruefung_, &QTimer::timeout, this, [this] { pruefen(); });
  qApp->installEventFilter(this);
}

bool HinterEigenenFenstern::eventFilter(QObject* watched, QEvent* event) {
  if (watched->isWidgetType() && fensterEreignis(event->type()) && static_cast<QWidget*>(watched)->isWindow()) {
    // Shown again, the window comes up in front of its layer: it steps back once more.
    if (watched == &fenster_ && event->type() == QEvent::Show) wiederGezeigt_ = true;
    pruefung_.start();
  }
  return false;
}

bool HinterEigenenFenstern::ueberdeckt() const {
  if (!fenster_.isVisible()) return false;
  const QRect eigenerPlatz = rahmen(fenster_);
  const QWidget* besitzer = fenster_.parentWidget() != nullptr ? fenster_.parentWidget()->window() : nullptr;
  for (const QWidget* anderes : QApplication::topLevelWidgets()) {
    if (anderes == &fenster_ || anderes == besitzer || !anderes->isVisible() || anderes->isMinimized()) continue;
    const Qt::WindowType art = anderes->windowType();
    if (art != Qt::Window && art != Qt::Dialog && art != Qt::Tool) continue;
    if (anderes->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) continue;
    if (gezeigt(*anderes).intersects(eigenerPlatz)) return true;
  }
  return false;
}

void HinterEigenenFenstern::pruefen() {
  const bool ueberdeckt = this->ueberdeckt();
  const bool erneut = std::exchange(wiederGezeigt_, false) && ueberdeckt;
  if (ueberdeckt == zurueckgetreten_ && !erneut) return;
  zurueckgetreten_ = ueberdeckt;
  // On the window system's window only: the widget keeps its flags, and changing them there would
  // hide the window.
  if (QWindow* handle = fenster_.windowHandle()) handle->setFlag(Qt::WindowStaysOnTopHint, !ueberdeckt);
  if (!fenster_.isVisible()) return;
  if (ueberdeckt) {
    fenster_.lower();
  } else {
    fenster_.raise();
  }
}

}  // namespace korvian
