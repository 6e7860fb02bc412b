/*
 * Keeps the pictures of the traffic window under string keys and loads them from the program's
 * folders. Pictures are stored as read, with the mask colour still in them; it turns transparent
 * when an icon is made or a mark is laid over another picture.
 */
#include "main/traffic/window/pic_list.h"

#include "platform/settings/program_folder.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>

namespace korvian {

// Pixels of exactly this colour stand for "transparent" in the bitmaps.
const QColor PicList::kMaskColour(252, 202, 156);

QImage PicList::image(const QString& key) const {
  const auto it = bilder_.find(key);
  return it == bilder_.end() ? QImage() : it->second;
}

QIcon PicList::icon(const QString& key) const {
  const auto it = bilder_.find(key);
  if (it == bilder_.end()) return {};
  return QIcon(QPixmap::fromImage(MaskiertesBild(it->second)));
}

QStringList PicList::keys() const {
  QStringList result;
  for (const auto& [key, bild] : bilder_) result << key;
  return result;
}

// A null image is ignored and leaves an earlier picture in place; otherwise a key used twice keeps
// the later one.
void PicList::add(const QString& key, const QImage& image) {
  if (!image.isNull()) bilder_[key] = image;
}

bool PicList::addFile(const QString& key, const QString& path) {
  const QImage image(path);
  if (image.isNull()) return false;
  add(key, image);
  return true;
}

// The ARGB32 conversion makes each scan line an array of `QRgb`. The comparison leaves out the
// alpha byte, and 0 is a fully transparent pixel.
QImage MaskiertesBild(const QImage& image) {
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  const QRgb mask = PicList::kMaskColour.rgb();
  for (int y = 0; y < result.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) {
      if ((line[x] & 0x00FFFFFFu) == (mask & 0x00FFFFFFu)) line[x] = 0;
    }
  }
  return result;
}

QImage Ueberlagert(const QImage& image, const QImage& mark) {
  QImage result = image.convertToFormat(QImage::Format_RGB32);
  QPainter painter(&result);
  // Drawing into the full rectangle scales the mark to the size of the picture.
  painter.drawImage(result.rect(), MaskiertesBild(mark));
  return result;
}

// Cuts four characters, the length of ".bmp": "POI_Pfeil3.bmp" becomes "POI_Pfeil3", the form of
// key `MeldungsAnzeige::Liste` asks for.
QString BildSchluessel(const QString& fileName) { return fileName.left(fileName.size() - 4); }

namespace {

void ordnerLaden(PicList& list, const QString& ordner, const QString& muster) {
  const QDir dir(ordner);
  for (const QString& name : dir.entryList({muster}, QDir::Files, QDir::Name)) {
    list.addFile(BildSchluessel(name), dir.filePath(name));
  }
}

}  // namespace

void PicListAufbauen(PicList& list, const QString& programmPfad, const QImage& notBild) {
  // Has to be in the list before `GruppenBildLaden` runs, which fetches it as the mark to overlay.
  list.add(QStringLiteral("not"), notBild);
  const QString tmc = programPath(programmPfad, QStringLiteral("\\Data\\TMC"));
  if (QFileInfo::exists(QDir(tmc).filePath(QStringLiteral("Traffic.bmp")))) {
    static const char* const kTmcBilder[] = {
        "TMC_Baustelle", "TMC_Frost", "TMC_Gefahr", "TMC_Glaette", "TMC_Sperrung", "TMC_Spur",
        "TMC_Stau",      "TMC_Unfall", "TMC_Wetter", "TMC_Wind",   "TMC_Info"};
    for (const char* key : kTmcBilder) {
      const QString name = QString::fromLatin1(key);
      // Frost shares the picture file of the roadworks but keeps its own key.
      const QString datei = name == QLatin1String("TMC_Frost") ? QStringLiteral("TMC_Baustelle") : name;
      list.addFile(name, QDir(tmc).filePath(datei + QStringLiteral(".bmp")));
    }
  }
  const QString poi = programPath(programmPfad, QStringLiteral("\\POI"));
  ordnerLaden(list, poi, QStringLiteral("*Bl*.bmp"));
  ordnerLaden(list, poi, QStringLiteral("POI_Pfeil*.bmp"));
  // Way points show on the map also while the POI group table has no "WayPoints" row (no POI
  // store yet, POI warnings off); the row's own picture replaces this one.
  list.addFile(QStringLiteral("WayPoints"), QDir(poi).filePath(QStringLiteral("WayPoint.bmp")));
}

// Stores two pictures per group, for example "Blitzer" and "notBlitzer", the second with the "not"
// mark on top. If the file can't be read, both keys stay as they were.
bool GruppenBildLaden(PicList& list, const QString& gruppe, const QString& bildDatei) {
  const QImage bild(bildDatei);
  if (bild.isNull()) return false;
  list.add(gruppe, bild);
  list.add(QStringLiteral("not") + gruppe, Ueberlagert(bild, list.image(QStringLiteral("not"))));
  return true;
}

}  // namespace korvian
