// Frames, pages and frame properties of a cBitmap.
#include "common/drawing/bitmap.h"

#include "common/drawing/image_frames.h"

namespace korvian {

qint32 cBitmap::SelectActiveFrame(qint32 lFrame, bool lIsGIF) {
  // GIF frames count along time, TIFF pages along pages: both are the reader's images here.
  Q_UNUSED(lIsGIF);
  const auto held = image();
  if (!held || held->encoded.isEmpty()) {
    return CheckStatus(lFrame == 0 && held ? GdiOk : GdiInvalidParameter);
  }
  if (held->drawers > 0) {
    return CheckStatus(GdiObjectBusy);
  }
  QImage frame = decodeFrame(held->encoded, lFrame);
  if (frame.isNull()) {
    return CheckStatus(GdiInvalidParameter);
  }
  held->image = std::move(frame);
  if (frameCount_ == 0) {
    frameCount_ = frameCountOf(held->encoded);
  }
  readSize();
  return CheckStatus(GdiOk);
}

std::optional<QList<qint32>> cBitmap::propertyValues(qint32 eTag) const {
  const auto held = image();
  if (!held) {
    return std::nullopt;
  }
  QList<qint32> values;
  if (eTag == PropertyTagFrameDelay) {
    values = frameDelaysOf(held->encoded);
  } else if (eTag == PropertyTagLoopCount) {
    if (const auto loops = loopCountOf(held->encoded)) {
      values = {*loops};
    }
  }
  return values;
}

qint32 cBitmap::GetPropertyItem(qint32 eTag, QVariant& vValue, qint32 lPropertyIndex) {
  const auto values = propertyValues(eTag);
  if (!values) {
    return CheckStatus(GdiInvalidParameter);
  }
  if (values->isEmpty()) {
    return CheckStatus(GdiPropertyNotFound);
  }
  const bool inside = lPropertyIndex >= 0 && lPropertyIndex < values->size();
  vValue = inside ? static_cast<qint64>(static_cast<quint32>(values->at(lPropertyIndex))) : 0;
  return CheckStatus(GdiOk);
}

// A missing delay or loop count is an answer (0), not a failure: nothing is reported.
qint32 cBitmap::GetDelay(qint32 lFrame) const {
  const auto delays = propertyValues(PropertyTagFrameDelay);
  return delays && lFrame >= 0 && lFrame < delays->size() ? delays->at(lFrame) : 0;
}

qint32 cBitmap::GetLoopCount() const {
  const auto loops = propertyValues(PropertyTagLoopCount);
  return loops && !loops->isEmpty() ? loops->first() : 0;
}

}  // namespace korvian
