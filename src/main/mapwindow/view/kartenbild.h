#pragma once

#include "main/mapwindow/view/karten_wahl.h"

#include <QImage>
#include <QString>

#include <functional>

namespace korvian {

// The loaded picture map (Kartenbild) of the window and its list file: loading a picture sets
// the view's picture size and factor, a size learnt on the first load is written to Maps.ini and
// the list read again.
class Kartenbild final : public KartenBildLader {
 public:
  explicit Kartenbild(QString mapsFolder) : mapsFolder_(std::move(mapsFolder)) {}

  void ladeKartenbild(KartenAnsicht& ansicht, const QString& datei) override;
  void groesseGelernt(KartenAnsicht& ansicht, int index) override;

  const QImage& bild() const { return bild_; }
  // The picture released, so that another program may overwrite its file.
  void freigeben() { bild_ = QImage(); }
  // Runs after a picture was loaded (with the current record), and after the list was read
  // again; the picture-map page shows both.
  std::function<void(int index, int breite, int hoehe)> geladen;
  std::function<void()> listeGelesen;
  const QString& mapsFolder() const { return mapsFolder_; }

 private:
  QString mapsFolder_;
  QImage bild_;
};

}  // namespace korvian
