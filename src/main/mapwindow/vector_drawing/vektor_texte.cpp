// The text and symbol layers of a vector drawing: road labels and shields, place nodes, POI
// icons and the debug route points.
#include "main/mapwindow/vector_drawing/vektor_beschriftung.h"
#include "main/mapwindow/vector_drawing/vektor_zeichner.h"

#include "common/drawing/font.h"

#include <QFileInfo>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace korvian {

namespace {

// Red sits in the lowest byte here, so 0xFF0000 is blue and 0xFFFF, red with green, is yellow.
constexpr qint32 kWeiss = 0xFFFFFF;
constexpr qint32 kBlau = 0xFF0000;
constexpr qint32 kGelb = 0xFFFF;
constexpr qint32 kSchwarz = 0;
const QString kArial = QStringLiteral("Arial");

// Packs in the same order: (255, 255, 0) gives 0xFFFF, which is kGelb. argb below instead has
// alpha on top and blue lowest, so the two forms are not interchangeable.
constexpr qint32 farbwert(int r, int g, int b) { return r | (g << 8) | (b << 16); }
qint32 argb(const QColor& c) { return static_cast<qint32>(c.rgba()); }

// The height is that of the font and does not depend on the text, so callers that need only the
// height pass an empty string. A size of 0 or less is taken as 1, since Qt accepts only positive
// point sizes.
QSizeF textGroesse(const QString& text, float groesse) {
  QFont f(kArial);
  f.setPointSizeF(groesse > 0 ? groesse : 1);
  const QFontMetricsF m(f);
  return {m.horizontalAdvance(text), m.height()};
}

float abstand(QPointF a, QPointF b) { return static_cast<float>(std::hypot(a.x() - b.x(), a.y() - b.y())); }

}  // namespace

// There is one font object, made anew at each call. A reference kept from an earlier call then
// shows the new size, so fetch the font right before it is used.
const cFont& VektorZeichner::schrift(float groesse) {
  font_.Dispose();
  font_.CreateFont(kArial, groesse > 0 ? groesse : 1);
  return font_;
}

// Renews the height th_ but not the width tw_, which needs the text; beschrifte measures that
// itself.
void VektorZeichner::setzeSchrift(float groesse) {
  schriftGroesse_ = groesse;
  const QSizeF g = textGroesse(QString(), groesse);
  th_ = static_cast<float>(g.height());
}

VektorZeichner::Schild* VektorZeichner::schildFuer(const QString& nummer, bool& ohneLabel) {
  ohneLabel = false;
  for (Schild& s : schilder_) {
    if (s.nummer != nummer) continue;
    // The limit falls with the zoom. At zoom 10 it is 2: the count starts at 1, so after two
    // counted places it is 3 and further ways of this number get no label. It is asked once per
    // way, not per segment.
    ohneLabel = s.anzahl > 20.0 / zoom_;
    return &s;
  }
  // The first position lies outside the window, so the distance test passes for the first shield:
  // with a height of 800 and a width of 1000 it is (-800, -1000), more than 400 from any visible
  // point.
  schilder_.push_back({nummer, QPointF(-h_, -w_), 1});
  return &schilder_.back();
}

// Picks the text and font size first and leaves early if the way gets no label. Then it walks the
// segments: each must pass the view test, a distance test and the search for free room before it
// is labelled, and after a label the walk jumps ahead so that labels do not crowd. What is drawn
// is entered in platz_, where later labels look for room.
void VektorZeichner::beschrifte(const VektorWeg& weg) {
  const int c = weg.typ.klasse;
  const int l = weg.level;
  const int n = static_cast<int>(weg.punkte.size());
  QString name = weg.name;
  QString nummer = weg.nummer;
  // Stands in for a way without a number, so that schild is valid in the loop and its distance
  // test passes.
  Schild ohneNummer{QString(), QPointF(-h_, -w_), 1};
  Schild* schild = &ohneNummer;
  if (lage_.debugModus) {
    nummer = QString::number(weg.typId);
    name = QString::number(weg.wayId);
    setzeSchrift(s_ / 5 + 4);
    // Replaces the whole list, so counts from other ways cannot hold back labels in debug mode.
    schilder_.assign(1, Schild{nummer, QPointF(-h_, -w_), 1});
    schild = &schilder_.front();
  } else if (!nummer.isEmpty()) {
    // Shortened before the lookup, so numbers with the same short form share one count and one
    // last position.
    nummer = kurzeStrassenNummer(nummer, zoom_);
    bool ohneLabel = false;
    schild = schildFuer(nummer, ohneLabel);
    if (ohneLabel) return;
    if (c == 48) setzeSchrift(s_ / 5 + 7);
    if (c == 45 || c == 46) setzeSchrift(s_ / 12 + 5);
  } else if (zoom_ < 12 || name.isEmpty()) {
    return;
  } else {
    setzeSchrift(s_ / 18 + 4);
  }
  // Must run again after a change of font size, because the distance test and the centring use tw_
  // and th_.
  const auto messe = [&] {
    const QSizeF g = textGroesse(name, schriftGroesse_);
    tw_ = static_cast<float>(g.width());
    th_ = static_cast<float>(g.height());
  };
  messe();
  const qint32 textFarbe = weg.typ.gruppe > 4 ? farbwert(120, 120, 120) : kSchwarz;
  const bool fernstrasse = (zoom_ > 11 && c == 46) || c == 48;
  const bool schildKlasse = c == 46 || c == 48;
  for (int i = 1; i <= n - 1; ++i) {
    const QPointF a(weg.punkte[static_cast<size_t>(i - 1)].X, weg.punkte[static_cast<size_t>(i - 1)].Y);
    const QPointF b(weg.punkte[static_cast<size_t>(i)].X, weg.punkte[static_cast<size_t>(i)].Y);
    if (!(a.x() > 0 && a.y() > 0 && b.x() < w_ && b.y() < h_)) continue;
    bool hier = false;
    if (fernstrasse) {
      hier = abstand(a, schild->zuletzt) > h_ / 2;
      // Together with the loop's own step this moves six points on, from i = 1 to 7.
      if (!hier) i += 5;
    } else {
      // The segment must be longer than a share of the name's width: with a width of 90 and l = 10
      // that is 60 pixels. A ZoomWert above 1000 waives the test.
      hier = kontext_.ansicht.ZoomWert > 1000 || abstand(a, b) > tw_ * static_cast<float>(l) / 15;
    }
    const QPointF mitte = (a + b) / 2;
    const auto oben = [this]() -> cGraphics& { return ebene(bereich_.hi); };
    // What goes onto this segment, each part only where it finds room; else the walk goes on.
    std::optional<QPolygonF> kasten;  // the name's box in plain drawing, or the shield
    std::optional<QPolygonF> zug;     // the name along the segment
    const bool schlicht = lage_.zeichenmodus == 10;
    const bool mitSchild = !schlicht && zoom_ < 15 && !nummer.isEmpty();
    const float nameGroesse = s_ / 18 + 4;
    float o = 0;  // the name's distance from the segment
    if (hier && schlicht) {
      // Text, font and position have to match the DrawTextBox calls further down, or the room
      // tested is not the room drawn on. The same holds for the shield's box.
      kasten = QPolygonF(oben().TextBoxArea(name, schrift(schriftGroesse_), c == 46 || c == 48,
                                          static_cast<float>(mitte.x()) - tw_ / 2,
                                          static_cast<float>(mitte.y()) + th_, 0, 0, false, false));
      hier = platz_.frei(BeschriftungsArt::Name, name, *kasten);
    } else if (hier) {
      if (mitSchild && schildKlasse) {
        const QSizeF r = textGroesse(nummer, schriftGroesse_);
        kasten = QPolygonF(oben().TextBoxArea(nummer, schrift(schriftGroesse_), true,
                                            static_cast<float>(mitte.x() - r.width() / 2),
                                            static_cast<float>(mitte.y() + r.height()), 0, 0, false, false));
        hier = platz_.frei(BeschriftungsArt::Schild, nummer, *kasten);
      }
      if (hier && zoom_ > 12 && !name.isEmpty()) {
        // With s_ = 180 and l = 11 this is -(15 + 2) = -17. For a font height of 34 the next line
        // makes it -2 - 8.5 = -10.5. The + 1 keeps l = 0 from dividing by zero.
        o = -(s_ / static_cast<float>(l + 1) + 2);
        o = static_cast<float>(textGroesse(QString(), nameGroesse).height()) / o + o / 2;
        zug = ebene(bereich_.hi - 1).StringAngleArea(name, schrift(nameGroesse), 2, nameGroesse, o,
                                                   static_cast<float>(a.x()), static_cast<float>(a.y()),
                                                   static_cast<float>(b.x()), static_cast<float>(b.y()));
        // Nor over the way's own shield, which takes its room only when both are drawn.
        hier = platz_.frei(BeschriftungsArt::Name, name, *zug) && !(kasten && kasten->intersects(*zug));
      }
    }
    if (!hier) {
      // Halfway along, a way of a class below 46 gets a smaller font: with s_ = 180 the size drops
      // to 10. The narrower name makes the distance test easier for the segments that follow. A
      // middle segment out of view or jumped over does not trigger this.
      if (i == n / 2 && c < 46) {
        setzeSchrift(s_ / 30 + 4);
        messe();
      }
      continue;
    }
    if (schlicht) {
      const cFont& f = schrift(schriftGroesse_);
      const auto links = static_cast<float>(mitte.x()) - tw_ / 2;
      const auto top = static_cast<float>(mitte.y()) + th_;
      if (c == 48) {
        oben().DrawTextBox(name, kWeiss, kBlau, f, true, links, top, 0, 0, false, false, true, false);
      } else if (c == 46) {
        oben().DrawTextBox(name, kSchwarz, kGelb, f, true, links, top, 0, 0, false, false, true, false);
      } else {
        oben().DrawTextBox(name, textFarbe, kGelb, f, false, links, top, 0, 0, false, false, true, false);
      }
      // kasten is always set here, since plain drawing reaches this point only through the branch
      // that fills it.
      if (!name.isEmpty()) platz_.belege(BeschriftungsArt::Name, name, *kasten);
      i += 30 - l;
      continue;
    }
    if (mitSchild) {
      if (kasten) {
        const QSizeF r = textGroesse(nummer, schriftGroesse_);
        const auto links = static_cast<float>(mitte.x() - r.width() / 2);
        const auto top = static_cast<float>(mitte.y() + r.height());
        const cFont& f = schrift(schriftGroesse_);
        if (c == 48) oben().DrawTextBox(nummer, kWeiss, kBlau, f, true, links, top, 0, 0, false, false, true, false);
        if (c == 46) oben().DrawTextBox(nummer, kSchwarz, kGelb, f, true, links, top, 0, 0, false, false, true, false);
        platz_.belege(BeschriftungsArt::Schild, nummer, *kasten);
      }
      // Position and count move on even for classes without a shield box, so their labels use up
      // the number's limit too.
      schild->zuletzt = b;
      ++schild->anzahl;
    }
    if (zoom_ > 12) {
      // From here schriftGroesse_ equals nameGroesse, the size the area in zug was worked out
      // with, so the name is drawn as it was tested.
      setzeSchrift(nameGroesse);
      if (i + 2 < n) i += 2;
    } else {
      // Stays empty for the rest of the way. Nothing below misses it, because zug is filled only
      // above zoom 12.
      name.clear();
    }
    if (zug) {
      const cFont& f = schrift(schriftGroesse_);
      ebene(bereich_.hi - 1).DrawStringAngle(name, textFarbe, f, 2, schriftGroesse_, o, static_cast<float>(a.x()),
                                             static_cast<float>(a.y()), static_cast<float>(b.x()),
                                             static_cast<float>(b.y()));
      platz_.belege(BeschriftungsArt::Name, name, *zug);
    }
    // With l = 10 this skips 20 points, besides the loop's step and the 2 that may have been added
    // above. It relies on l being at most 30; a greater one would keep the walk from moving
    // forward.
    i += 30 - l;
  }
}

void VektorZeichner::zeichneOrte() {
  // Who comes first gets the room, so the order decides which names survive: lower stufe first,
  // then the larger size. The stable sort keeps equals in their order of arrival.
  std::stable_sort(orte_.begin(), orte_.end(), [](const VektorOrt& a, const VektorOrt& b) {
    return a.stufe != b.stufe ? a.stufe < b.stufe : a.groesse > b.groesse;
  });
  for (const VektorOrt& ort : orte_) zeichneOrt(ort);
  orte_.clear();
}

void VektorZeichner::zeichneOrt(const VektorOrt& ort) {
  cGraphics& g = ebene(bereich_.hi);
  const float z = ort.groesse;
  const auto x = static_cast<float>(ort.pixel.x());
  const auto y = static_cast<float>(ort.pixel.y());
  const qreal r = z / 2.5F;
  // A square around the dot stands for it in the search for room: z = 10 gives a radius of 4 and a
  // box of 8 by 8.
  const QPolygonF punkt(QRectF(x - r, y - r, 2 * r, 2 * r));
  const auto zeichnePunkt = [&] {
    g.DrawCircle(x, y, z / 2.5F, z / 2.5F, argb(ort.farbe), true);
    platz_.belege(BeschriftungsArt::Ort, ort.text, punkt);
  };
  if (ort.hausnummer) {
    // House numbers line the streets closely: road names may cross them.
    if (ort.punkt) zeichnePunkt();
    // The number itself neither asks for room nor takes it; only the dot is entered.
    g.DrawTextBox(ort.text, argb(ort.farbe), kGelb, schrift(z), false, x, y - z, 0, 0, true, true, false, true);
    return;
  }
  // The name's area as it will be drawn; the place is left out, dot and name, where either
  // would cover a label drawn before.
  const bool umrissen = kontext_.ansicht.AktKarte != 0 || z > 10;
  const float top = y - 1.75F * z;
  // A running number gives each path a name of its own.
  const QString pfad = umrissen ? QString::number(++pfadNummer_) : QString();
  QPolygonF name;
  // The path is built before it is known whether the name fits, because its points yield the area
  // to test.
  if (umrissen) {
    g.PathCreate(pfad);
    g.PathAddString(pfad, ort.text, schrift(1.35F * z), 2, 0, static_cast<qint32>(x),
                    static_cast<qint32>(std::lround(top)));
    std::vector<PointF> punkte;
    std::vector<quint8> arten;
    QPolygonF umriss;
    for (qint32 k = 0, anzahl = g.PathGetData(pfad, punkte, arten); k < anzahl; ++k) {
      umriss << QPointF(punkte[static_cast<size_t>(k)].X, punkte[static_cast<size_t>(k)].Y);
    }
    // The outline's pen reaches a pixel beyond the letters.
    if (!umriss.isEmpty()) name = QPolygonF(umriss.boundingRect().adjusted(-1, -1, 1, 1));
  } else {
    name = QPolygonF(g.TextBoxArea(ort.text, schrift(z), false, x, top, 0, 0, true, true));
  }
  // Settled before the dot takes its room, so a place's own dot cannot push out its name.
  const bool frei = (!ort.punkt || platz_.frei(BeschriftungsArt::Ort, ort.text, punkt)) &&
                    platz_.frei(BeschriftungsArt::Ort, ort.text, name);
  if (frei && ort.punkt) zeichnePunkt();
  if (frei && umrissen) {
    g.PathDraw(pfad, static_cast<qint32>(qRgba(240, 240, 240, 0xC0)), argb(ort.farbe), 2, 1, 0, true);
  } else if (frei) {
    g.DrawTextBox(ort.text, argb(ort.farbe), kGelb, schrift(z), false, x, top, 0, 0, true, true, false, true);
  }
  // Also for a place that was left out, since its path was built all the same.
  if (umrissen) g.PathClear(pfad);
  if (frei && !name.isEmpty()) platz_.belege(BeschriftungsArt::Ort, ort.text, name);
}

// Returns true only if the icon was drawn; no room and an icon that cannot be loaded both give
// false and take no room.
bool VektorZeichner::zeichnePoi(QPointF pixel, int poiId, const QString& iconName, const QString& poiInfo,
                                const QString& name) {
  const auto w = static_cast<qint32>(std::lround(0.24F * s_));
  const auto h = static_cast<qint32>(std::lround(0.2775F * s_));
  const auto x = static_cast<qint32>(pixel.x());
  const auto y = static_cast<qint32>(pixel.y());
  cGraphics& g = ebene(bereich_.hi);
  const bool mitName = kontext_.ansicht.ZoomWert > 1000 && !name.isEmpty();
  // The icon and its name take room as one: neither goes over a label or symbol drawn before.
  QRectF flaeche(x - w / 2, y - h, w, h);
  if (mitName) {
    flaeche |= g.TextBoxArea(name, schrift(s_ / 20), false, static_cast<float>(x), static_cast<float>(y - h), 0, 0,
                             false, true);
  }
  // Asked before the icon file is looked for, so crowded spots cost no file access.
  if (!platz_.frei(BeschriftungsArt::Symbol, name, QPolygonF(flaeche))) return false;
  const QString datei = poiIconDatei(lage_.programmPfad, poiId, iconName, poiInfo,
                                     [](const QString& pfad) { return QFileInfo::exists(pfad); });
  cBitmap icon;
  if (icon.LoadFromFile(datei) != 0 || icon.handle() == 0) return false;
  g.DrawImageRectI(icon.handle(), x - w / 2, y - h, w, h);
  icon.Dispose();
  if (mitName) {
    g.DrawTextBox(name, kBlau, kGelb, schrift(s_ / 20), false, static_cast<float>(x), static_cast<float>(y - h), 0, 0,
                  false, false, false, true);
  }
  // Entered only after drawing, so an icon that failed to load blocks no other label.
  platz_.belege(BeschriftungsArt::Symbol, name, QPolygonF(flaeche));
  return true;
}

void VektorZeichner::zeichneRoutenpunkt(QPointF pixel, const QString& text) {
  cGraphics& g = ebene(bereich_.hi);
  const qint32 farbe = static_cast<qint32>(qRgba(50, 50, 80, 0x50));
  const auto x = static_cast<float>(pixel.x());
  const auto y = static_cast<float>(pixel.y());
  g.DrawCircle(x, y, 3.2F, 3.2F, farbe, true);
  // The text appears only above zoom 14; below that the dot stands alone. Neither asks platz_ for
  // room.
  if (zoom_ > 14) g.DrawTextBox(text, farbe, kGelb, schrift(s_ / 15), false, x, y - 14, 0, 0, true, true, false, true);
}

}  // namespace korvian
