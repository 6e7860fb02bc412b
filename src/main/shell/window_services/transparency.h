#pragma once

#include "main/shell/window_services/window_service_targets.h"
#include "platform/display/window_system.h"

#include <QColor>
#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>

class QWidget;

namespace korvian {

// The transparent colour of the program's own windows: RGB(252, 202, 156).
inline constexpr qint32 kFarbschluessel = 252 + 202 * 256 + 156 * 65536;

// Flags of FensterAlpha.
enum AlphaFlags { kColourKey = 1, kAlpha = 2 };

// Makes the pixels of one colour of a window see-through: a shape mask of the other pixels,
// renewed after each repaint of the window.
class ColourKeyMask : public QObject {
 public:
  ColourKeyMask(QWidget& window, QColor key);
  ~ColourKeyMask() override;
  // Takes the mask from what the window shows now.
  void renew();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  QColor key_;
  bool renewPending_ = false;
};

// Window transparency: SystemAPI.FensterAlpha and SystemAPI.TransparenzSchalten. Alpha is the
// window's opacity for a compositing manager; the colour key works on the program's own
// windows only.
class Transparency {
 public:
  Transparency(const WindowServiceTargets& targets, WindowSystem& windows);
  ~Transparency();

  // Alpha 255 removes opacity and colour key; otherwise flags 1 the colour key, 2 the alpha,
  // 3 both (each left out is removed).
  void FensterAlpha(WindowHandle window, qint32 colourKey, int alpha, int flags);
  // Only while value setting 30 is below 255: on switches to fast drawing and gives the main
  // and the traffic window the colour key and that alpha; off takes both away and repaints.
  void TransparenzSchalten(bool on);

  // Whether one of the program's windows has a colour key now.
  bool hasColourKey(const QWidget& window) const;

 private:
  void setColourKey(QWidget& window, std::optional<QColor> key);

  const WindowServiceTargets& targets_;
  WindowSystem& windows_;
  std::map<const QWidget*, std::unique_ptr<ColourKeyMask>> masks_;
};

}  // namespace korvian
