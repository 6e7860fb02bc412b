#pragma once

#include <QObject>
#include <QString>

namespace korvian {

// Text of a drawing status number ("Unknown GDI+ Error" for numbers without one).
QString gdiStatusText(qint32 status);

// The drawing session of one window and the channel through which its drawing objects report
// failed calls: each drawing object holds the window's cGDIP as its `gdip`, and every failed
// call raises `errorRaised` once.
class cGDIP : public QObject {
  Q_OBJECT

 public:
  explicit cGDIP(QObject* parent = nullptr);

  // Looks up the text of the status and raises `errorRaised`.
  void Error(qint32 lGdiError, const QString& sClassName);

 signals:
  void errorRaised(qint32 lGdiError, const QString& sErrorDesc, const QString& sClassName);
};

}  // namespace korvian
