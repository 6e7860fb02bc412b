// cGraphics: surfaces, device contexts, transforms, quality, clip and saved states.
#include "common/drawing/colour.h"
#include "common/drawing/graphics.h"

#include <QPaintDevice>

namespace korvian {
namespace {

constexpr qint32 kInterpolationNearestNeighbor = 5;
constexpr qint32 kLastInterpolationMode = 7;
constexpr qint32 kLastTextRenderingHint = 5;

}  // namespace

cGraphics::cGraphics() : GdiObject(QStringLiteral("cGraphics")) {}

// Gives a borrowed painter its former state back and ends an own one, even when the caller did not
// call Dispose().
cGraphics::~cGraphics() { Dispose(); }

// Releases the earlier surface first, because Qt allows one active painter on a device and the new
// device may be the same one. A failed start therefore leaves no surface at all, with handle 0.
qint32 cGraphics::begin(QPaintDevice* device, std::shared_ptr<GdiImage> target) {
  Dispose();
  auto painter = std::make_unique<QPainter>();
  if (device == nullptr || !painter->begin(device)) {
    return CheckStatus(GdiInvalidParameter);
  }
  ownPainter_ = std::move(painter);
  painter_ = ownPainter_.get();
  painter_->setRenderHint(QPainter::SmoothPixmapTransform);
  // The count marks the image as being drawn into until Dispose() lowers it again, and the shared
  // pointer keeps the pixels alive while the painter points at them.
  if (target) {
    ++target->drawers;
    target_ = std::move(target);
  }
  handle_ = nextObjectHandle();
  return CheckStatus(GdiOk);
}

qint32 cGraphics::CreateFromHdc(QPainter* lHdc) {
  // Checked before Dispose(), so a refused call leaves the current surface usable. The object's
  // own painter is refused because Dispose() would destroy it before it could be taken over.
  if (lHdc == nullptr || !lHdc->isActive() || lHdc == ownPainter_.get()) {
    return CheckStatus(GdiInvalidParameter);
  }
  // Must come before the save below: when the same painter is handed in again, its earlier save
  // has to be undone first.
  Dispose();
  painter_ = lHdc;
  // Paired with the last restore() in Dispose(), which brings back the caller's transform, clip
  // and other settings.
  painter_->save();
  painter_->resetTransform();
  handle_ = nextObjectHandle();
  return CheckStatus(GdiOk);
}

qint32 cGraphics::CreateFromHWND(QPaintDevice* lHwnd) { return begin(lHwnd, nullptr); }

qint32 cGraphics::GetGraphicsContext(ImageHandle lBitmap) {
  auto image = findImage(lBitmap);
  if (!image || image->image.colorCount() > 0) {
    return CheckStatus(GdiInvalidParameter);  // no image, or one with a palette
  }
  // Taken before the pointer is moved away; the target parameter of begin() then keeps the image
  // alive.
  QImage* device = &image->image;
  return begin(device, std::move(image));
}

// May be called repeatedly, since without a painter there is nothing to undo. Saves left open are
// unwound before the borrowed painter's first one, and the painter ends before its target image is
// let go.
void cGraphics::Dispose() {
  if (painter_ == nullptr) {
    return;
  }
  ReleaseDC();
  for (; saveDepth_ > 0; --saveDepth_) {
    painter_->restore();
  }
  if (ownPainter_) {
    ownPainter_->end();
    ownPainter_.reset();
  } else {
    painter_->restore();
  }
  painter_ = nullptr;
  if (target_) {
    --target_->drawers;
    target_.reset();
  }
  handle_ = 0;
}

// Records the failure itself, so callers need only return CurErr() when they get null.
QPainter* cGraphics::painterOrFail() {
  if (painter_ == nullptr) {
    CheckStatus(GdiInvalidParameter);
  }
  return painter_;
}

qint32 cGraphics::Clear() {
  QPainter* painter = painterOrFail();
  if (!painter) {
    return CurErr();
  }
  painter->save();
  painter->resetTransform();
  // Source mode overwrites the pixels; the default mode would blend the transparent colour and
  // change nothing. The transform is reset so that the rectangle is measured in device pixels.
  painter->setCompositionMode(QPainter::CompositionMode_Source);
  painter->fillRect(QRect(0, 0, painter->device()->width(), painter->device()->height()),
                    QColor::fromRgba(0x00FFFFFFu));
  painter->restore();
  return CheckStatus(GdiOk);
}

qint32 cGraphics::GetDC() {
  if (painterOrFail()) {
    dc_ = painter_;
    CheckStatus(GdiOk);
  }
  // The result is 0 on success as well as failure; the painter itself is kept in dc_ until
  // ReleaseDC().
  return 0;
}

void cGraphics::ReleaseDC() { dc_ = nullptr; }

qint32 cGraphics::applyTransform(const QTransform& step, qint32 eOrder) {
  QPainter* painter = painterOrFail();
  if (!painter) {
    return CurErr();
  }
  if (eOrder != MatrixOrderPrepend && eOrder != MatrixOrderAppend) {
    return CheckStatus(GdiInvalidParameter);
  }
  const QTransform world = painter->worldTransform();
  // Qt applies the left factor to a point first. After a move by 50, a prepended turn by 90 takes
  // (10, 0) to (0, 10) and then (50, 10); an appended one takes it to (60, 0) and then (0, 60).
  painter->setWorldTransform(eOrder == MatrixOrderPrepend ? step * world : world * step);
  return CheckStatus(GdiOk);
}

qint32 cGraphics::ResetTransform() {
  if (QPainter* painter = painterOrFail()) {
    painter->resetTransform();
    return CheckStatus(GdiOk);
  }
  return CurErr();
}

qint32 cGraphics::RotateTransform(float sngAngle, qint32 eOrder) {
  return applyTransform(QTransform().rotate(sngAngle), eOrder);
}

qint32 cGraphics::TranslateTransform(float dX, float dy, qint32 eOrder) {
  return applyTransform(QTransform::fromTranslate(dX, dy), eOrder);
}

qint32 cGraphics::ScaleTransform(float dX, float dy, qint32 eOrder) {
  return applyTransform(QTransform::fromScale(dX, dy), eOrder);
}

qint32 cGraphics::SetInterpolationMode(qint32 eMode) {
  QPainter* painter = painterOrFail();
  if (!painter) {
    return CurErr();
  }
  if (eMode < 0 || eMode > kLastInterpolationMode) {
    return CheckStatus(GdiInvalidParameter);
  }
  painter->setRenderHint(QPainter::SmoothPixmapTransform, eMode != kInterpolationNearestNeighbor);
  return CheckStatus(GdiOk);
}

qint32 cGraphics::SetTextRenderingHint(qint32 eHint) {
  QPainter* painter = painterOrFail();
  if (!painter) {
    return CurErr();
  }
  if (eHint < 0 || eHint > kLastTextRenderingHint) {
    return CheckStatus(GdiInvalidParameter);
  }
  // 1 and 2 draw single-bit text; the others smooth it.
  painter->setRenderHint(QPainter::TextAntialiasing, eHint != 1 && eHint != 2);
  return CheckStatus(GdiOk);
}

// Modes other than 0, 4 and 7 change the interpolation alone. For a number out of range, the error
// recorded by SetInterpolationMode() stays as the current one because the default branch sets no
// new status.
void cGraphics::SetQuality(qint32 eMode) {
  SetInterpolationMode(eMode);
  if (painter_ == nullptr) {
    return;
  }
  // The text contrast of the presets has no counterpart here.
  switch (eMode) {
    case 0:
      SetTextRenderingHint(0);
      painter_->setRenderHint(QPainter::Antialiasing, false);
      break;
    case 4:
      SetTextRenderingHint(5);
      painter_->setRenderHint(QPainter::Antialiasing, false);
      break;
    case 7:
      SetTextRenderingHint(4);
      painter_->setRenderHint(QPainter::Antialiasing, true);
      break;
    default:
      break;
  }
}

// The result reports failure: false means the clip was set, true that it was not. The rectangle is
// taken in the current transformed coordinates and replaces the earlier clip.
bool cGraphics::SetClipping(qint32 X, qint32 Y, qint32 Width, qint32 Height) {
  QPainter* painter = painterOrFail();
  if (!painter) {
    return true;
  }
  painter->setClipRect(QRectF(X, Y, Width, Height), Qt::ReplaceClip);
  return CheckStatus(GdiOk) != GdiOk;
}

qint32 cGraphics::Save(qint32& state) {
  QPainter* painter = painterOrFail();
  if (!painter) {
    return CurErr();
  }
  painter->save();
  // States are numbered by depth, starting at 1, so a number can come back after a Restore().
  state = ++saveDepth_;
  return CheckStatus(GdiOk);
}

qint32 cGraphics::Restore(qint32 state) {
  QPainter* painter = painterOrFail();
  if (!painter) {
    return CurErr();
  }
  if (state < 1 || state > saveDepth_) {
    return CheckStatus(GdiInvalidParameter);
  }
  // The named state is dropped too: at depth 3, Restore(2) undoes two saves and leaves depth 1,
  // after which state 2 is refused.
  for (; saveDepth_ >= state; --saveDepth_) {
    painter->restore();
  }
  return CheckStatus(GdiOk);
}

// The namespace is needed, as the bare name would call this method again without end.
qint32 cGraphics::RGBtoARGB(qint32 Color) { return korvian::RGBtoARGB(Color); }

}  // namespace korvian
