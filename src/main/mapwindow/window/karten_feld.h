#pragma once

#include <QImage>
#include <QWidget>

namespace korvian {

// The map picture box (MapPic): shows the compositor's picture, or a text until the first one.
class KartenFeld final : public QWidget {
  Q_OBJECT

 public:
  explicit KartenFeld(QWidget* parent = nullptr);

  void zeige(const QImage& bild);
  // A text printed at (5, 5) while no picture is shown.
  void zeigeText(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage bild_;
  QString text_;
};

}  // namespace korvian
