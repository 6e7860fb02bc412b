#pragma once

#include <QtGlobal>

namespace korvian {

// Status numbers of the drawing classes (0 = Ok); every failed call reports one of them.
enum GdiStatus : qint32 {
  GdiOk = 0,
  GdiGenericError = 1,
  GdiInvalidParameter = 2,
  GdiOutOfMemory = 3,
  GdiObjectBusy = 4,
  GdiInsufficientBuffer = 5,
  GdiNotImplemented = 6,
  GdiWin32Error = 7,
  GdiWrongState = 8,
  GdiAborted = 9,
  GdiFileNotFound = 10,
  GdiValueOverflow = 11,
  GdiAccessDenied = 12,
  GdiUnknownImageFormat = 13,
  GdiFontFamilyNotFound = 14,
  GdiFontStyleNotFound = 15,
  GdiNotTrueTypeFont = 16,
  GdiUnsupportedVersion = 17,
  GdiNotInitialized = 18,
  GdiPropertyNotFound = 19,
  GdiPropertyNotSupported = 20,
};

// A point of a point list (single precision, like the callers' records).
struct PointF {
  float X = 0;
  float Y = 0;
};

// A layout or bounding rectangle.
struct RectF {
  float Left = 0;
  float Top = 0;
  float Width = 0;
  float Height = 0;
};

// Line caps the callers pass (the numbers are part of their data).
enum LineCap : qint32 {
  LineCapFlat = 0,
  LineCapSquare = 1,
  LineCapRound = 2,
  LineCapTriangle = 3,
  LineCapArrowAnchor = 20,
};

// Order in which a transform step combines with the current world transform.
enum MatrixOrder : qint32 {
  MatrixOrderPrepend = 0,
  MatrixOrderAppend = 1,
};

}  // namespace korvian
