#pragma once

#include <QFrame>

namespace korvian {

// A colour field of the settings dialog: its background is a Windows colour value
// (red + 256 x green + 65536 x blue); a click asks for another colour.
class ColourSwatch : public QFrame {
  Q_OBJECT

 public:
  explicit ColourSwatch(QWidget* parent = nullptr);

  qint32 colourValue() const { return value_; }
  void setColourValue(qint32 value);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  qint32 value_ = 0;
};

}  // namespace korvian
