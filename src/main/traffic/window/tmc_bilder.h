#pragma once

#include <QImage>
#include <QString>

#include <array>

namespace korvian {

// The folder of the traffic window's own pictures below the program folder.
inline constexpr char kFensterBilderOrdner[] = "\\Data\\TMCInfo";

// `TempBild`: a scratch picture on which the POI warning window and the map layer draw one
// icon without the window (31 x 31 pixels, filled with the mask colour when cleared).
class TempBild {
 public:
  static constexpr int kSeite = 31;

  TempBild();
  QImage& bild() { return bild_; }
  const QImage& bild() const { return bild_; }
  void leeren();
  // Clears and draws `icon` at the top-left corner; the picture grows to hold it.
  void zeichnen(const QImage& icon);

 private:
  QImage bild_;
};

// `TIconList`: the 13 frames of the tray icon (1..10 running fix, 11..12 no fix, 13 no data)
// and in `Tag` the frame shown now, driven by the main window.
class TrayBilder {
 public:
  static constexpr int kAnzahl = 13;

  // Loads "Tray1.bmp".."Tray13.bmp" of the window's picture folder; missing ones stay null.
  void laden(const QString& programmPfad);
  // Frame 1..13; a null image outside or when missing.
  QImage bild(int nummer) const;
  int Tag = 0;

 private:
  std::array<QImage, kAnzahl> bilder_{};
};

// The window's hidden pictures: loudspeaker on and off, the "not" mark and the icons for old,
// ageing and fresh traffic data.
struct FensterBilder {
  QImage Speaker;
  QImage SpeakerNot;
  QImage PicNot;
  QImage TMC_Rot;
  QImage TMC_Gelb;
  QImage TMC_Gruen;

  void laden(const QString& programmPfad);
  // The icon by its key ("TMC_Rot", "TMC_Gelb", "TMC_Gruen"); null for another key.
  QImage icon(const QString& key) const;
};

}  // namespace korvian
