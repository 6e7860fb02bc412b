/*
 * Builds the place texts and coordinates of a traffic message from the location table. A walk
 * along the neighbours finds the far end, then the primary location and the far end fill one
 * shared TmcMeldungsort, which later steps read and partly overwrite. The order therefore matters:
 * the kind left by the last location looked up decides on the area text and on the final exchange
 * of names and road ends.
 */
#include "main/traffic/decoding/tmc_meldungsort.h"

#include "main/traffic/decoding/tmc_tabellen.h"

#include <QSet>

namespace korvian {

namespace {

// Both area loops run only for codes above this value.
constexpr int kHoechsteGebietsnummer = 255;
const QString kKreuzung = QStringLiteral("Kreuzung");

// The diversion route number for the direction of travel (positive for direction 1).
const QString& umleitungsNummer(const TmcPunkt& p, int direction) {
  return direction == 0 ? p.diversionNegative : p.diversionPositive;
}

void umleitungVermerken(const TmcPunkt& p, int direction, const QString& ortText, TmcMeldungsort& ort) {
  const QString& nummer = umleitungsNummer(p, direction);
  if (nummer.isEmpty()) return;
  // The list collects the numbers in the order of the walk, while umleitungsOrt is overwritten and
  // so keeps the last location that had a number.
  ort.umleitungsListe += ort.umleitungsListe.isEmpty() ? nummer : QLatin1Char(',') + nummer;
  ort.umleitungsOrt = ortText;
}

// A second name equal to the first would only repeat it in the text.
bool zweiterNameZaehlt(const TmcPunkt& p) { return !p.secondName.isEmpty() && p.secondName != p.firstName; }

QString ortsName(const TmcPunkt& p, const QString& artName) {
  QString name = p.firstName;
  if (zweiterNameZaehlt(p)) {
    // For the kind "Kreuzung", the names "Nord" and "Süd" become "Nord / Süd", and tmcArtRegel
    // then puts "Kreuzung" in front.
    name += (artName == kKreuzung ? QStringLiteral(" / ") : QStringLiteral(" ")) + p.secondName;
  }
  return tmcArtRegel(name, artName);
}

void artBestimmen(const TmcPunkt& p, TmcTabellen& tabellen, TmcMeldungsort& ort) {
  // Called for the primary location and again for the far end, whose kind then replaces the first
  // one.
  ort.artCode = p.artCode();
  ort.artName = tabellen.artName(p.typ, p.subtyp).trimmed();
}

// Step 1: the far-end code, the coordinate list and the diversion list along the way. A chain
// that ends before the extent is used up ends at its last location; a primary location without
// a neighbour has no far end (0).
int ortslauf(TmcTabellen& tabellen, int location, int direction, int extent, const std::function<bool()>& budget,
             TmcMeldungsort& ort) {
  int aktuell = location;
  int rest = extent;
  bool erster = true;
  // The body runs at least once, so extent 0 gives the direct neighbour just as extent 1 does.
  // When the extent is used up, the returned location itself has not been visited; its diversion
  // is added by fernesEnde.
  do {
    const std::optional<TmcPunkt> p = tabellen.punkt(aktuell);
    // An unknown code ends the walk and is still returned, so the caller has to look it up again
    // before using it.
    if (!p) break;
    if (p->hatX) {
      ort.coordList += QStringLiteral("%1,%2,").arg(p->y).arg(p->x);
    }
    // The primary location's own diversion number is left out of the list.
    if (!erster) umleitungVermerken(*p, direction, p->firstName, ort);
    erster = false;
    --rest;
    const int naechster = p->nachbar(direction);
    if (naechster == 0) return aktuell == location ? 0 : aktuell;
    aktuell = naechster;
  } while (rest > 0 && !budget());
  return aktuell;
}

// Step 2: names, road and road ends of the primary location.
void primaerort(const TmcPunkt& p, TmcTabellen& tabellen, int direction, bool einzelpunkt, TmcMeldungsort& ort) {
  ort.primaerGefunden = true;
  ort.urban = p.urban;
  artBestimmen(p, tabellen, ort);
  // A single location puts road number, name and kind into P and leaves N1 and road empty. With
  // two locations the name goes to N1 and P describes only the road.
  if (einzelpunkt) {
    QString name = (p.roadNumber + QLatin1Char(' ') + p.firstName).trimmed();
    if (zweiterNameZaehlt(p) && ort.artName == kKreuzung) name += QStringLiteral(" / ") + p.secondName;
    ort.P = tmcArtRegel(name, ort.artName);
    ort.einzelpunkt = true;
  } else {
    ort.N1 = ortsName(p, ort.artName);
    if (!p.roadNumber.trimmed().isEmpty()) {
      // Urban places get the number alone here, because their street names are appended to P in a
      // later step.
      ort.P = p.urban ? p.roadNumber.trimmed() : (p.roadNumber.trimmed() + QLatin1Char(' ') + p.roadName).trimmed();
    }
    ort.road = ort.P;
  }
  ort.gebietCode = p.areaReference;
  ort.breite1 = p.y;
  ort.laenge1 = p.x;
  if (p.linearReference != 0) {
    if (const std::optional<TmcPunkt> strasse = tabellen.punkt(p.linearReference)) {
      // Direction 1 reads the road's two end names in stored order, and other values swap them.
      const QString& endeA = direction == 1 ? strasse->firstName : strasse->secondName;
      const QString& endeB = direction == 1 ? strasse->secondName : strasse->firstName;
      if (!endeA.isEmpty()) ort.A = endeA;
      if (!endeB.isEmpty()) ort.B = endeB;
    }
  }
}

// Step 3: the far end's names, diversion, coordinates and road end A.
void fernesEnde(const TmcPunkt& f, const QString& primaerStrasse, TmcTabellen& tabellen, int direction,
                TmcMeldungsort& ort) {
  ort.fernGefunden = true;
  artBestimmen(f, tabellen, ort);
  ort.N2 = ortsName(f, ort.artName);
  // Replaces a place noted during the walk, this time with the full name including the kind.
  umleitungVermerken(f, direction, ort.N2, ort);
  ort.breite2 = f.y;
  ort.laenge2 = f.x;
  // Without a road reference, end A from the primary location stays and no street names are added.
  if (f.linearReference == 0) return;
  if (const std::optional<TmcPunkt> strasse = tabellen.punkt(f.linearReference)) {
    ort.A = direction == 1 ? strasse->firstName : strasse->secondName;
  }
  if (ort.urban) {
    QString strassen;
    // The same street is named once. Different ones read from the far end to the primary location,
    // such as "Ringstraße bis Hauptstraße", and if one is missing the other stands alone.
    if (f.roadName == primaerStrasse) {
      strassen = f.roadName;
    } else if (!f.roadName.isEmpty() && !primaerStrasse.isEmpty()) {
      strassen = f.roadName + QStringLiteral(" bis ") + primaerStrasse;
    } else {
      strassen = f.roadName + primaerStrasse;
    }
    ort.P += QLatin1Char(' ') + strassen;
  }
}

// Step 5: a primary location without coordinates takes those of a location in its area.
void positionErsatz(TmcTabellen& tabellen, int location, const std::function<bool()>& budget, TmcMeldungsort& ort) {
  QSet<int> besucht;
  int code = location;
  // Coordinates of 0/0 count as missing. A replacement that is 0/0 as well becomes the next code
  // to search from.
  while (ort.breite1 == 0 && ort.laenge1 == 0 && location > kHoechsteGebietsnummer && !budget()) {
    besucht.insert(code);
    const std::optional<TmcPunkt> p = tabellen.punktImGebiet(code);
    // The set of visited codes ends the search when locations refer back to each other; the
    // coordinates then stay 0/0.
    if (!p || besucht.contains(p->code)) return;
    code = p->code;
    ort.breite1 = p->y;
    ort.laenge1 = p->x;
  }
}

bool mitGebietsText(const TmcMeldungsort& ort) {
  static const QStringList kArten{QStringLiteral("A110"), QStringLiteral("A80"), QStringLiteral("L22"),
                                  QStringLiteral("L30"),  QStringLiteral("L50"), QStringLiteral("P110")};
  return ort.urban || kArten.contains(ort.artCode);
}

// Step 6: the names of the enclosing areas, outermost first, " / " between them.
void gebietsText(TmcTabellen& tabellen, const std::function<bool()>& budget, TmcMeldungsort& ort) {
  if (!mitGebietsText(ort)) return;
  QSet<int> besucht;
  int code = ort.gebietCode;
  // The visited set guards against areas that enclose each other. If the budget runs out, R keeps
  // the inner names found so far.
  while (code > kHoechsteGebietsnummer && !besucht.contains(code) && !budget()) {
    besucht.insert(code);
    const std::optional<TmcPunkt> gebiet = tabellen.punkt(code);
    if (!gebiet) break;
    // The loop moves outwards, so each new name goes in front: "Bezirk", then "Stadt", gives
    // "Stadt / Bezirk".
    ort.R = ort.R.isEmpty() ? gebiet->firstName : gebiet->firstName + QStringLiteral(" / ") + ort.R;
    code = gebiet->areaReference;
  }
}

}  // namespace

QString tmcArtRegel(const QString& name, const QString& artName) {
  // The search ignores case, and an empty kind leaves the name as it is. "AS" needs the stricter
  // test because it also occurs inside names: "Kassel" contains it and still becomes "AS Kassel".
  if (!name.toUpper().contains(artName.toUpper()) ||
      (artName == QLatin1String("AS") && !name.startsWith(QLatin1String("AS ")))) {
    return artName.trimmed() + QLatin1Char(' ') + name;
  }
  return name;
}

TmcMeldungsort tmcMeldungsort(TmcTabellen& tabellen, int location, int direction, int walkExtent,
                              const TmcOrtBudgets& budgets) {
  TmcMeldungsort ort;
  const int fernCode = ortslauf(tabellen, location, direction, walkExtent, budgets.lauf, ort);
  QString primaerStrasse;
  if (const std::optional<TmcPunkt> p = tabellen.punkt(location)) {
    // A far-end code of 0 means the primary location has no neighbour, which makes it a single
    // point.
    primaerort(*p, tabellen, direction, fernCode == 0, ort);
    primaerStrasse = p->roadName;
  }
  // An urban message without extent ignores the neighbour that the walk returned and adds only its
  // own street to P.
  if (walkExtent == 0 && ort.urban) {
    if (!primaerStrasse.isEmpty()) {
      ort.P = ort.P.isEmpty() ? primaerStrasse : ort.P + QStringLiteral(", ") + primaerStrasse;
    }
  } else if (fernCode != 0) {
    if (const std::optional<TmcPunkt> f = tabellen.punkt(fernCode)) {
      fernesEnde(*f, primaerStrasse, tabellen, direction, ort);
    }
  }
  // With neither location known there is nothing to complete, and the flags tell the caller so.
  if (!ort.primaerGefunden && !ort.fernGefunden) return ort;
  // Has to follow primaerort, which sets the coordinates tested here.
  positionErsatz(tabellen, location, budgets.position, ort);
  gebietsText(tabellen, budgets.gebiet, ort);
  // For these kinds the two names serve as the road ends and replace those taken from the road. N1
  // is cleared only after it has been copied to A, and N2 is kept.
  if (ort.artCode.startsWith(QLatin1String("L1")) || ort.artCode.startsWith(QLatin1String("L3"))) {
    ort.B = ort.N2;
    ort.A = ort.N1;
    ort.N1.clear();
  }
  return ort;
}

}  // namespace korvian
