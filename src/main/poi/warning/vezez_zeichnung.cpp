/*
 * Lays out and draws the detail sheet of a POI and returns the measures its window needs.
 * `BlattZeichnen` sends the sections through one `Blatt`, whose `y` is the shared running
 * position: a heading goes at `y`, its body 15 pixels lower, and the measured bottom plus 10
 * becomes the next `y`. The photos follow in their own column, and the description comes last
 * because its width depends on where both the sections and the photos ended.
 */
#include "main/poi/warning/vezez_zeichnung.h"

#include "common/drawing/bitmap.h"
#include "common/drawing/font.h"
#include "common/drawing/graphics.h"
#include "common/files/file_functions.h"
#include "main/poi/warning/vezez_daten.h"
#include "main/shell/languages/language_texts.h"

#include <QStringList>

#include <cmath>
#include <optional>

namespace korvian {

namespace {

const QString kZeilenende = QStringLiteral("\r\n");
constexpr int kLinks = 10;
constexpr int kRechts = 200;
constexpr int kBreite = 380;
constexpr int kSpalte = 180;
// Narrower than `kSpalte` so that a feature's description ends where the photos begin: 200 + 150 =
// 350.
constexpr int kMerkmalBreite = 150;
constexpr int kZeile = 15;
constexpr int kAbstand = 10;
constexpr int kFotoX = 350;
constexpr int kFotoBreite = 220;
constexpr int kFotoOben = 15;
constexpr qint32 kSchatten = 80 + 80 * 256 + 70 * 65536;  // RGB(80,80,70)
constexpr int kZahlungenJeZeile = 6;

// Draws the sections one below the other and keeps the running position.
class Blatt {
 public:
  Blatt(cGraphics& g, const cFont& text, const cFont& kopf, const LanguageTexts& texte)
      : g_(g), text_(text), kopf_(kopf), texte_(texte) {}

  int y = kAbstand;

  // Leaves `y` alone; whoever draws the body adds `kZeile` to get below the heading.
  void ueberschrift(int nummer) {
    g_.DrawString(texte_.text(nummer, kTextColumn), 0, kopf_, 0, 0, kLinks, y);
  }
  // A wrapped body at (x, top); returns the bottom of its measured box.
  float koerper(const QString& inhalt, int x, float top, int breite) {
    g_.DrawTextBox(inhalt, 0, 0, text_, false, static_cast<float>(x), top, static_cast<float>(breite), 0, true);
    RectF box;
    qint32 zeichen = 0;
    qint32 zeilen = 0;
    // Must use the same text, font and width as the drawing above, or the returned bottom would
    // not match the drawn lines. The top is cut to whole pixels, which loses nothing as the
    // callers pass whole values.
    g_.MeasureString(inhalt, text_, box, zeichen, zeilen, 0, 0, x, static_cast<qint32>(top), breite);
    return box.Top + box.Height;
  }
  // A section with one body at x 10, width 380.
  void abschnitt(int nummer, const QString& inhalt) {
    ueberschrift(nummer);
    weiter(koerper(inhalt, kLinks, y + kZeile, kBreite));
  }
  // A section with two columns; the position follows the left one.
  void spalten(int nummer, const QString& links, const QString& rechts) {
    // Line n of the left text belongs to line n of the right one; the callers build both with one
    // line per entry.
    ueberschrift(nummer);
    const float unten = koerper(links, kLinks, y + kZeile, kSpalte);
    koerper(rechts, kRechts, y + kZeile, kSpalte);
    weiter(unten);
  }
  // Rounds before adding the gap: a bottom of 84.6 gives 95.
  void weiter(float unten) { y = static_cast<int>(std::lround(unten)) + kAbstand; }

  cGraphics& g_;
  const cFont& text_;
  const cFont& kopf_;
  const LanguageTexts& texte_;
};

// The entries of a list up to the first whose first text is empty.
template <typename Zeile, typename Erster>
int vorhanden(const std::vector<Zeile>& liste, Erster erster) {
  // An empty first text ends the list even if filled entries follow: "Bar", "", "EC" counts as 1.
  // The result is also a valid bound for indexing.
  int n = 0;
  while (n < static_cast<int>(liste.size()) && !erster(liste[n]).isEmpty()) ++n;
  return n;
}

QString zeilen(const QStringList& teile) {
  QString text;
  for (const QString& teil : teile) text += teil + kZeilenende;
  return text;
}

void merkmaleZeichnen(Blatt& b, const VezezBlatt& blatt, int anzahl) {
  b.ueberschrift(165);
  float unten = static_cast<float>(b.y + kZeile);
  for (int i = 0; i < anzahl; ++i) {
    // Each feature starts at the rounded bottom of the one before, because `y` is set `kZeile`
    // above it. With `y` 100 the top is 115; boxes ending at 130 and 145 set `y` to 130, so the
    // next top is 145.
    const float top = static_cast<float>(b.y + kZeile);
    const float merkmal = b.koerper(blatt.merkmale[i][0], kLinks, top, kSpalte);
    const float beschreibung = b.koerper(blatt.merkmale[i][1], kRechts, top, kMerkmalBreite);
    // A feature without description still takes its own height.
    unten = std::max(merkmal, beschreibung);
    b.y = static_cast<int>(std::lround(unten)) - kZeile;
  }
  b.weiter(unten);
}

// Draws the photo with its shadow at (x, y); its height, or nothing when it is missing or
// does not load.
std::optional<int> fotoZeichnen(cGraphics& g, cGDIP& gdip, const QString& datei, int y) {
  if (!DateiExistiert(datei)) return std::nullopt;
  cBitmap foto;
  foto.gdip = &gdip;
  // A width of 0 must be refused here because the height below divides by it.
  if (foto.LoadFromFile(datei) != 0 || foto.handle() == 0 || foto.Width() <= 0) return std::nullopt;
  // Keeps the proportions in whole pixels: 400 x 1200 becomes 220 x 660, and 300 x 100 becomes 220
  // x 73.
  const int hoehe = kFotoBreite * foto.Height() / foto.Width();
  // The shadow has to come first; the photo then covers all of it but 5 pixels at the right and
  // bottom.
  g.DrawBox(kSchatten, kFotoX + 5, y + 5, kFotoBreite, hoehe);
  g.DrawImageRectI(foto.handle(), kFotoX, y, kFotoBreite, hoehe);
  foto.Dispose();
  return hoehe;
}

}  // namespace

// `anzahl` must not exceed the list's size. The separator is put before an entry, so after a break
// the next line starts with it, and exactly six kinds end in a break.
QString VezezZahlungsText(const std::vector<QString>& zahlungen, int anzahl) {
  QString text;
  for (int i = 0; i < anzahl; ++i) {
    if (i > 0) text += QStringLiteral(", ");
    text += zahlungen[i];
    if ((i + 1) % kZahlungenJeZeile == 0) text += kZeilenende;
  }
  return text;
}

VezezMasse BlattZeichnen(cGraphics& g, cGDIP& gdip, const cFont& text, const cFont& kopf, const VezezBlatt& blatt,
                         const LanguageTexts& texte, const QString& fotoBasis, int volleBreite) {
  Blatt b(g, text, kopf, texte);
  const auto& a = blatt.adresse;
  // Drawn unconditionally, so the line for a missing database or POI, which stands in `a[1]`,
  // appears too. It also moves `y` past its start value before the width test below.
  b.abschnitt(163, a[1] + kZeilenende + a[2] + QLatin1Char(' ') + a[3] + kZeilenende + a[4] + QLatin1Char(' ') + a[5] +
                       kZeilenende + a[7]);
  const auto erster = [](const auto& zeile) -> const QString& { return zeile[0]; };
  if (const int n = vorhanden(blatt.kontakte, erster); n > 0) {
    QStringList teile;
    for (int i = 0; i < n; ++i) teile << blatt.kontakte[i][0] + QStringLiteral(": ") + blatt.kontakte[i][1];
    b.abschnitt(164, zeilen(teile));
  }
  if (const int n = vorhanden(blatt.merkmale, erster); n > 0) merkmaleZeichnen(b, blatt, n);
  if (const int n = vorhanden(blatt.angebote, erster); n > 0) {
    QStringList angebote, preise;
    for (int i = 0; i < n; ++i) {
      angebote << blatt.angebote[i][0];
      // Prices "2" and "4" read "2€ - 4€".
      preise << blatt.angebote[i][1] + QStringLiteral("€ - ") + blatt.angebote[i][2] + QStringLiteral("€");
    }
    b.spalten(166, zeilen(angebote), zeilen(preise));
  }
  if (const int n = vorhanden(blatt.oeffnungszeiten, erster); n > 0) {
    QStringList bezeichnungen, zeiten;
    for (int i = 0; i < n; ++i) {
      bezeichnungen << blatt.oeffnungszeiten[i][0];
      zeiten << blatt.oeffnungszeiten[i][1];
    }
    b.spalten(167, zeilen(bezeichnungen), zeilen(zeiten));
  }
  if (const int n = vorhanden(blatt.zahlungen, [](const QString& z) -> const QString& { return z; }); n > 0)
    b.abschnitt(168, VezezZahlungsText(blatt.zahlungen, n));

  VezezMasse masse;
  if (const auto h = fotoZeichnen(g, gdip, fotoBasis + QStringLiteral("-1.jpg"), kFotoOben))
    masse.fotoMarke = kFotoOben + *h + 5;
  // The photos don't depend on each other: after a first one 660 high the mark is 680 and the
  // second starts at 695; without a first one it starts at 15.
  if (const auto h = fotoZeichnen(g, gdip, fotoBasis + QStringLiteral("-2.jpg"), kFotoOben + masse.fotoMarke))
    masse.fotoMarke += *h + 5;

  if (!blatt.beschreibung.isEmpty()) {
    // With the mark at 680 the sections must reach below 690 for the full width; otherwise the
    // text stays in the left 380 pixels. Without photos the mark is 0 and the full width applies.
    masse.beschreibungBreite = static_cast<float>(b.y > masse.fotoMarke + kAbstand ? volleBreite - 20 : kBreite);
    b.ueberschrift(169);
    b.weiter(b.koerper(blatt.beschreibung, kLinks, static_cast<float>(b.y + kZeile), static_cast<int>(masse.beschreibungBreite)));
  }
  // Includes the gap of 10 after the last section.
  masse.hoehe = b.y;
  return masse;
}

}  // namespace korvian
