#pragma once

#include <QDate>
#include <QImage>
#include <QRect>
#include <QString>

class QPrinter;
class QWidget;

namespace korvian {

// The printer dialog of the map's "Print..." entry; tests answer it with a file printer.
class DruckerDialog {
 public:
  virtual ~DruckerDialog() = default;
  // Sets up `drucker`; false when the user cancels.
  virtual bool druckerWaehlen(QPrinter& drucker) = 0;
};

// The system's printer dialog over a window.
class QtDruckerDialog final : public DruckerDialog {
 public:
  explicit QtDruckerDialog(QWidget* eltern) : eltern_(eltern) {}
  bool druckerWaehlen(QPrinter& drucker) override;

 private:
  QWidget* eltern_;
};

// The file filter of the map's "Save..." entry.
QString kartenSpeicherFilter();

// Writes the composed map by the file name's ending (jpg, gif, tif, png) with the encoders of
// the drawing classes at their default quality; false when nothing was written.
bool speichereKarte(const QImage& karte, const QString& datei);

// The size at which a composed map is printed: at most 700 pixels wide; a narrower one at most
// 1200 pixels high; sizes rounded to whole pixels.
QSize druckGroesse(QSize bild);

// The texts of the printed page.
struct DruckTexte {
  QString titel;           // the nearest city, or empty
  QString programmName;
  QDate heute;
  QString koordinaten;     // the coordinate line of the view's centre
};

// Where the picture stands on the page (twips) for a map of `bild` pixels.
QRect druckBildPlatz(QSize bild);

// Prints the map page: the title, the scaled copy of the map drawn with the quality of
// `zeichenmodus`, a rule under it, the program name with the date, the coordinate line and the
// data licence; positions in twips as on the original printer page.
void druckeKarte(QPrinter& drucker, const QImage& karte, const DruckTexte& texte, int zeichenmodus);

}  // namespace korvian
