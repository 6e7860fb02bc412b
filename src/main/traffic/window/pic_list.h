#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

#include <array>
#include <map>
#include <vector>

namespace korvian {

// `PicList`: every picture of the traffic window by key (message icons, POI group pictures and
// their crossed-out forms, speed-camera signs, direction arrows). A plain object, so that the
// map layer, the POI warning window and the touch bar draw from it without the window.
class PicList {
 public:
  // The colour left out when a picture is drawn.
  static const QColor kMaskColour;

  bool empty() const { return bilder_.empty(); }
  int count() const { return static_cast<int>(bilder_.size()); }
  bool contains(const QString& key) const { return bilder_.contains(key); }
  // The picture as stored; a null image for a missing key.
  QImage image(const QString& key) const;
  // The picture with the mask colour transparent; a null icon for a missing key.
  QIcon icon(const QString& key) const;
  QStringList keys() const;

  void add(const QString& key, const QImage& image);
  // Loads a file under `key`; false (and nothing added) when it cannot be read.
  bool addFile(const QString& key, const QString& path);
  void clear() { bilder_.clear(); }

 private:
  std::map<QString, QImage> bilder_;
};

// The picture with every pixel of the mask colour made transparent.
QImage MaskiertesBild(const QImage& image);

// A picture with `mark` drawn over it (the mask colour of both left out), in the picture's size.
QImage Ueberlagert(const QImage& image, const QImage& mark);

// The key of an icon loaded from a file: its name without the extension ("50Bl.bmp" -> "50Bl").
QString BildSchluessel(const QString& fileName);

// Builds the window's pictures in order: "not"; the traffic icons of "\Data\TMC" only when
// "Traffic.bmp" is there ("TMC_Frost" shares "TMC_Baustelle.bmp"); every "\POI\*Bl*.bmp"
// (the numbered speed-camera signs included); every "\POI\POI_Pfeil*.bmp"; "\POI\WayPoint.bmp"
// under "WayPoints".
void PicListAufbauen(PicList& list, const QString& programmPfad, const QImage& notBild);

// A POI group with its picture: the picture under `gruppe` and the crossed-out form under
// "not" + `gruppe`. False when the picture cannot be read.
bool GruppenBildLaden(PicList& list, const QString& gruppe, const QString& bildDatei);

}  // namespace korvian
