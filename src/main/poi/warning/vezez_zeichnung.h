#pragma once

#include <QString>

#include <vector>

namespace korvian {

class cFont;
class cGDIP;
class cGraphics;
struct LanguageTexts;
struct VezezBlatt;

// The payment line: the kinds joined by ", ", a line break after every sixth.
QString VezezZahlungsText(const std::vector<QString>& zahlungen, int anzahl);

// Places on the drawn sheet (pixels).
struct VezezMasse {
  int hoehe = 0;                  // the running vertical position at the end: the content height
  int fotoMarke = 0;              // below the photos (0 without photos)
  float beschreibungBreite = 0;   // width of the description's text box (0 without description)
};

// The sheet of a POI: the sections address, contacts, features, offers, opening hours and
// payment (headings are the language texts 163 to 168) at the left, the photos
// `fotoBasis`-1.jpg and -2.jpg at the right, then the description (text 169), which spans
// `volleBreite` pixels once the sections reach below the photos. Draws through `g` (on the
// white 600 x 1024 sheet) in black with the body font `text` and the heading font `kopf`.
VezezMasse BlattZeichnen(cGraphics& g, cGDIP& gdip, const cFont& text, const cFont& kopf, const VezezBlatt& blatt,
                         const LanguageTexts& texte, const QString& fotoBasis, int volleBreite);

}  // namespace korvian
