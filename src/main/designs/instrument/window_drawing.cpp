/*
 * Renders the instrument window's background and labels into one image and hands it to the window.
 * GDIInit has to succeed first, because GDIZeichnen returns until ready_ is set; each drawing run
 * then stretches the kept background if the client size changed, draws the labels over it and
 * passes the result to showBackground. Both hold pixelUnits_ while they run, which turns nested
 * calls away and makes errors from gdip_ fail the run instead of raising a message. They share one
 * failure count, and the third failed run in a row raises GrafikModus to the value at which both
 * return early.
 */
#include "main/designs/instrument/window_drawing.h"

#include "common/drawing/bitmap.h"
#include "common/drawing/font.h"
#include "common/drawing/graphics.h"
#include "common/drawing/pixel_formats.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/notices/window_prompts.h"

#include <QScopeGuard>

namespace korvian {
namespace {

constexpr int kPlainDrawing = 10;
// First of three neighbouring options, 200 to 202; a switch-off leaves this one set and clears the
// other two.
constexpr int kFastDrawingOption = 200;
constexpr int kFailedRunsReported = 3;
constexpr qint32 kGenericError = 1;

float pixels(int twips) { return static_cast<float>(twipsToPixels(twips)); }

}  // namespace

LabelLook lookOf(const WindowControl& label) {
  LabelLook look;
  look.caption = label.text();
  look.left = pixels(label.Left());
  look.top = pixels(label.Top());
  look.width = pixels(label.Width());
  look.height = pixels(label.Height());
  look.fontSize = static_cast<float>(label.FontSize());
  look.wordWrap = label.wordWrap();
  look.autoSize = label.AutoSize();
  look.alignment = label.Alignment();
  look.backStyle = label.BackStyle();
  look.backColor = label.BackColor();
  look.foreColor = label.ForeColor();
  return look;
}

WindowDrawing::WindowDrawing(GPSWindow& window) : QObject(&window), window_(window) {
  // During a run an error only marks it as failed, so the run counts once however many errors it
  // raised. Outside a run the error switches the drawing off at once.
  connect(&gdip_, &cGDIP::errorRaised, this,
          [this](qint32 code, const QString& description, const QString& className) {
            if (pixelUnits_) {
              runFailed_ = true;
            } else {
              Eventgdip_Error(code, description, className);
            }
          });
}

void WindowDrawing::GDIInit() {
  if (window_.values().GrafikModus >= kPlainDrawing || pixelUnits_) return;
  pixelUnits_ = true;
  runFailed_ = false;
  // Cleared first, so a failed preparation keeps GDIZeichnen idle instead of drawing with an older
  // background.
  ready_ = false;
  const bool prepared = prepareBackground() && !runFailed_;
  pixelUnits_ = false;
  if (prepared) {
    ready_ = true;
    failedRuns_ = 0;
  } else {
    countFailure(QStringLiteral("Init Error in SUB"));
  }
}

bool WindowDrawing::prepareBackground() {
  cBitmap source;
  source.gdip = &gdip_;
  const QPixmap& picture = window_.Picture();
  if (!picture.isNull()) {
    if (source.CreateFromHBitmap(picture.toImage()) != 0) return false;
  } else {
    const QSize client = window_.instrumentArea().size();
    if (source.CreateFromScan0(std::max(1, client.width()), std::max(1, client.height()), 0,
                               PixelFormat32bppARGB) != 0) {
      return false;
    }
  }
  background_ = source.Picture().convertToFormat(QImage::Format_ARGB32);
  // Forgetting the size makes the next drawOnce stretch the new background even when the client
  // has not been resized.
  stretchedSize_ = {};
  return !background_.isNull();
}

void WindowDrawing::GDIZeichnen() {
  const ProgramValues& values = window_.values();
  if (values.SystemMode > 4 || pixelUnits_) return;
  if (values.GrafikModus >= kPlainDrawing || window_.isMinimized() || !ready_) return;
  pixelUnits_ = true;
  runFailed_ = false;
  const bool drawn = drawOnce() && !runFailed_;
  pixelUnits_ = false;
  if (drawn) {
    failedRuns_ = 0;
  } else {
    countFailure(QStringLiteral("Rendering Error in SUB"));
  }
}

bool WindowDrawing::drawOnce() {
  const QSize client = window_.instrumentArea().size();
  cBitmap bitmap;
  bitmap.gdip = &gdip_;
  // Raises the error through gdip_ as well as returning false, so the connected handler takes part
  // as in a run that fails by itself.
  if (bitmapFails_ && bitmapFails_()) {
    gdip_.Error(kGenericError, QStringLiteral("cBitmap"));
    return false;
  }
  if (bitmap.CreateFromScan0(std::max(1, client.width()), std::max(1, client.height()), 0,
                             PixelFormat32bppARGB) != 0) {
    return false;
  }
  if (client != stretchedSize_) {
    stretched_.Dispose();
    stretchedSize_ = {};
    stretched_.gdip = &gdip_;
    const QImage fitted = background_.scaled(client, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (stretched_.CreateFromHBitmap(fitted) != 0) return false;
    // Set only once the stretched bitmap exists, so a failed stretch is tried again in the next
    // run.
    stretchedSize_ = client;
  }
  {
    cGraphics graphics;
    graphics.gdip = &gdip_;
    if (graphics.GetGraphicsContext(bitmap.handle()) != 0) return false;
    graphics.SetQuality(window_.values().GrafikModus);
    graphics.DrawImageI(stretched_.handle(), 0, 0);
    drawLabels(graphics);
    graphics.Dispose();
  }
  drawn_ = bitmap.Picture();
  window_.showBackground(QPixmap::fromImage(drawn_));
  window_.instrumentArea().update();
  return true;
}

void WindowDrawing::drawLabels(cGraphics& graphics) {
  for (WindowControl* label : window_.controls()) {
    if (!label->isLabel() || label->objectName() == QLatin1String("Geschwindigkeit2")) continue;
    // Tag "1" marks a label that an earlier run drew and hid. Without it such a label would drop
    // out of the second drawing, while labels hidden for other reasons stay undrawn.
    if (!label->Visible() && label->Tag() != QLatin1String("1")) continue;
    label->hide();
    label->setTag(QStringLiteral("1"));
    cFont font;
    font.gdip = &gdip_;
    font.CreateFont(label->FontName(), static_cast<float>(label->FontSize()), label->FontBold(),
                    label->FontItalic());
    graphics.DrawLabel(lookOf(*label), font);
  }
}

void WindowDrawing::countFailure(const QString& report) {
  ++failedRuns_;
  if (failedRuns_ >= kFailedRunsReported) {
    failedRuns_ = 0;
    Eventgdip_Error(0, report, QStringLiteral("Intern"));
  }
}

void WindowDrawing::Eventgdip_Error(qint32, const QString& sErrorDesc, const QString&) {
  ProgramValues& values = window_.values();
  QList<bool>& options = values.settings.EinstOptions;
  // A shorter list is left at its length: with 202 entries, options 200 and 201 are written and
  // 202 is skipped.
  for (int option = kFastDrawingOption; option <= kFastDrawingOption + 2; ++option) {
    if (option < options.size()) options[option] = option == kFastDrawingOption;
  }
  values.GrafikModus = kPlainDrawing;
  window_.prompts().message(WindowPrompts::Icon::Critical, QStringLiteral("GDI Error"),
                            QStringLiteral("Error by graphic rendering\nPlease restart program.\nCode: ") +
                                sErrorDesc);
}

}  // namespace korvian
