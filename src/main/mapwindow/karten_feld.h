#pragma once

#include <QImage>
#include <QWidget>

namespace korvian {

// The map picture box (MapPic): shows the compositor's picture and reports its size.
class KartenFeld final : public QWidget {
  Q_OBJECT

 public:
  explicit KartenFeld(QWidget* parent = nullptr);

  void zeige(const QImage& bild);

 signals:
  void groesseGeaendert();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QImage bild_;
};

}  // namespace korvian
