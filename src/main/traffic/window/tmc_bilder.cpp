/*
 * Loads the window's BMP pictures from its picture folder, hands them out by number or key, and
 * keeps a scratch picture on which one icon at a time is drawn. The lookups return null images
 * until laden has run. A file that cannot be read raises no error and shows up only as a null
 * image.
 */
#include "main/traffic/window/tmc_bilder.h"

#include "main/traffic/window/pic_list.h"
#include "platform/settings/program_folder.h"

#include <QDir>
#include <QPainter>

namespace korvian {
namespace {

QString ordner(const QString& programmPfad) {
  return programPath(programmPfad, QString::fromLatin1(kFensterBilderOrdner));
}

QImage bildLaden(const QString& programmPfad, const QString& name) {
  return QImage(QDir(ordner(programmPfad)).filePath(name + QStringLiteral(".bmp")));
}

}  // namespace

TempBild::TempBild() : bild_(kSeite, kSeite, QImage::Format_RGB32) { leeren(); }

void TempBild::leeren() { bild_.fill(PicList::kMaskColour); }

void TempBild::zeichnen(const QImage& icon) {
  // The picture grows but does not shrink: a 40 x 20 icon turns 31 x 31 into 40 x 31, and later
  // small icons keep that size. Clearing has to follow, since a new QImage starts with undefined
  // pixels.
  if (icon.width() > bild_.width() || icon.height() > bild_.height()) {
    bild_ = QImage(std::max(icon.width(), bild_.width()), std::max(icon.height(), bild_.height()),
                   QImage::Format_RGB32);
  }
  leeren();
  QPainter painter(&bild_);
  painter.drawImage(0, 0, MaskiertesBild(icon));
}

void TrayBilder::laden(const QString& programmPfad) {
  for (int n = 1; n <= kAnzahl; ++n) {
    bilder_[static_cast<std::size_t>(n - 1)] = bildLaden(programmPfad, QStringLiteral("Tray%1").arg(n));
  }
}

QImage TrayBilder::bild(int nummer) const {
  // Frames count from 1 but slots from 0, so frame 13 sits in slot 12.
  if (nummer < 1 || nummer > kAnzahl) return {};
  return bilder_[static_cast<std::size_t>(nummer - 1)];
}

void FensterBilder::laden(const QString& programmPfad) {
  Speaker = bildLaden(programmPfad, QStringLiteral("Speaker"));
  SpeakerNot = bildLaden(programmPfad, QStringLiteral("SpeakerNot"));
  PicNot = bildLaden(programmPfad, QStringLiteral("PicNot"));
  TMC_Rot = bildLaden(programmPfad, QStringLiteral("TMC_Rot"));
  TMC_Gelb = bildLaden(programmPfad, QStringLiteral("TMC_Gelb"));
  TMC_Gruen = bildLaden(programmPfad, QStringLiteral("TMC_Gruen"));
}

QImage FensterBilder::icon(const QString& key) const {
  if (key == QLatin1String("TMC_Rot")) return TMC_Rot;
  if (key == QLatin1String("TMC_Gelb")) return TMC_Gelb;
  if (key == QLatin1String("TMC_Gruen")) return TMC_Gruen;
  return {};
}

}  // namespace korvian
