/*
 * Turns typed city and street texts into result lists and one destination, steered by string tags.
 * Typing either chooses from the list already loaded or sets a tag to TRUE and starts the search
 * timer, whose tick runs a due city query before a street query. Choosing a place sets the
 * destination and its streets are then awaited; choosing a street found on the map normally moves
 * the destination there and, for OSM, starts the timer that lists house numbers. The methods
 * overwrite the same tags, lists and texts for one another, so the order of assignments and calls
 * matters.
 */
#include "main/mapwindow/search/ziel_suche.h"

#include "main/mapwindow/search/such_text.h"

#include <algorithm>

namespace korvian {

namespace {

// In 1/100000 degree, so a street query reaches 0.02 degree beyond the view on each side.
constexpr qint32 kBoxRand = 2000;
constexpr double kHundertTausendstel = 100000;
constexpr double kGroessterSuchZoom = 100;
constexpr double kOrtZoomFaktor = 1.5;
constexpr double kOrtsdatenbankZoomFaktor = 2;
constexpr int kKleinsteStrassenStufe = 8;
constexpr int kGroessteStrassenStufe = 10;
constexpr int kHausnummernStufe = 12;
constexpr qsizetype kNummerBereich = 6;
const QString kTrue = QStringLiteral("TRUE");
const QString kFalse = QStringLiteral("FALSE");
const QString kLoad = QStringLiteral("LOAD");
const QString kOsm = QStringLiteral("OSM");
const QString kGarmin = QStringLiteral("Garmin");
const QString kTmc = QStringLiteral("TMC");
// Traffic locations are not listed again when their name stands among this many entries.
constexpr qsizetype kVergleichsEintraege = 101;
const QString kStadtFeld = QStringLiteral("City");
const QString kStrassenFeld = QStringLiteral("Street");

// The letters that follow the typed text in the entries beginning with it, and the first such
// entry (-1 none).
struct Treffer {
  QString buchstaben;
  int erster = -1;
};

// Walks the whole list instead of stopping at the first match, because the next letters of all
// matches are collected. For "zür" in Vaduz, Zürich, Zug it gives "i" and index 1.
Treffer sucheAnfang(const QList<SuchEintrag>& liste, const QString& getippt) {
  Treffer t;
  for (int i = 0; i < liste.size(); ++i) {
    if (!beginntMitGetipptem(liste[i].text, getippt)) continue;
    t.buchstaben += naechsterBuchstabe(liste[i].text, getippt);
    if (t.erster < 0) t.erster = i;
  }
  return t;
}

}  // namespace

// Anything but Garmin counts as OSM, so clearing ortsQuelle after a defective database sends the
// next place query to OSM.
KartenArt ZielSuche::ortsArt() const { return ortsQuelle == kGarmin ? KartenArt::Garmin : KartenArt::OSM; }

void ZielSuche::stadtGetippt() {
  suchStrTag.clear();
  if (fenster_.garminServerDa()) fenster_.garminSuchen(false);
  if (!stadtText.isEmpty()) {
    if (wartetAufMehrText(stadtText)) return;
    stadtText = ersetzeTastenUmlaute(stadtText);
  }
  // Two characters go on when staatIndex is above 0: "Va" passes at index 1 but stops at 0 or -1.
  if (stadtText.size() <= 2 && (stadtText.size() <= 1 || staatIndex <= 0)) {
    fenster_.suchTimerStoppen();
    return;
  }
  const Treffer treffer = sucheAnfang(orte, stadtText);
  if (treffer.erster >= 0) {
    fenster_.bieteBuchstabenAn(kStadtFeld, treffer.buchstaben);
    // Choosing the same entry again would repeat its query and discard the street list.
    if (ortWahl != treffer.erster) stadtGewaehlt(treffer.erster);
    return;
  }
  suchBoxTag = kTrue;
  fenster_.setzeZoomWert(std::min(fenster_.zoomWert(), kGroessterSuchZoom));
  fenster_.suchTimerStarten(suchVerzoegerungMs(fenster_.tastaturSichtbar(), fenster_.leistungsKlasse()));
}

void ZielSuche::staatGewaehlt() {
  orte.clear();
  ortWahl = -1;
  staatAlleStaaten = false;
  const OrtsErgebnis ergebnis = db_.sucheOrte({ortsArt(), 1, staatId, stadtText, 0});
  if (ergebnis.datenbankDefekt) {
    fenster_.garminFreigeben();
    ortsQuelle.clear();
  }
  orte = ergebnis.eintraege;
  if (!orte.isEmpty()) stadtGewaehlt(0);
}

void ZielSuche::suchTick() {
  // The tags stay as they are, so a later tick can still run the search.
  if (fenster_.vollansicht()) return;
  if (suchBoxTag == kTrue) {
    stadtSuche();
  } else if (suchStrTag.startsWith(kTrue)) {
    strassenSuche();
  }
}

void ZielSuche::stadtSuche() {
  const QString gesucht = stadtText;
  orte.clear();
  ortWahl = -1;
  staatAlleStaaten = false;
  const OrtsErgebnis ergebnis = db_.sucheOrte({ortsArt(), 0, staatId, stadtText, 0});
  if (ergebnis.datenbankDefekt) {
    fenster_.garminFreigeben();
    ortsQuelle.clear();
  }
  // Must be set before stadtGewaehlt, which then looks the place up with state 0 instead of
  // staatId.
  staatAlleStaaten = ergebnis.alleStaaten;
  orte = ergebnis.eintraege;
  if (orte.isEmpty()) {
    const OrtsErgebnis datenbank = datenbankSuche(stadtText);
    orte = datenbank.eintraege;
    if (datenbank.erster) {
      staatText = QLatin1Char('*') + meldung(198, false);
      ortGewaehlt(*datenbank.erster, kOrtsdatenbankZoomFaktor);
    }
  }
  const Treffer treffer = sucheAnfang(orte, gesucht);
  // When the list came from the cities database, this runs datenbankSuche a second time, now with
  // the full text of the entry.
  if (treffer.erster >= 0) stadtGewaehlt(treffer.erster);
  if (orte.isEmpty()) orte.append(sprachZeile(103, true));
  // If the text changed meanwhile and still has two characters or more, the tag stays TRUE and the
  // next tick searches again.
  if (stadtText.size() < 2 || stadtText == gesucht) suchBoxTag = kFalse;
}

OrtsErgebnis ZielSuche::datenbankSuche(const QString& text) {
  OrtsErgebnis staedte = db_.sucheOrtsdatenbank(text);
  const OrtsErgebnis verkehrsorte = db_.sucheVerkehrsorte(VerkehrsSpalte::FIRST_NAME, text, staedte.eintraege.size());
  for (const SuchEintrag& ort : verkehrsorte.eintraege) {
    // Taken anew for each location, because the append below can reallocate the list and
    // invalidate the iterators.
    const auto vorne = staedte.eintraege.cbegin();
    const auto ende = vorne + std::min<qsizetype>(staedte.eintraege.size(), kVergleichsEintraege);
    if (std::none_of(vorne, ende, [&ort](const SuchEintrag& e) { return e.text == ort.text; })) staedte.eintraege.append(ort);
  }
  // A city found by name wins; the traffic location is the destination only when there is none.
  if (!staedte.erster) staedte.erster = verkehrsorte.erster;
  return staedte;
}

void ZielSuche::ortGewaehlt(const OrtsLage& lage, double naechsteBreite) {
  const double zoom = fenster_.zoomWert();
  // With width 55 and factor 2, zoom 20 is widened to 55 (40 < 55), 30 stays (60 is not below 55)
  // and 100 is reduced to 55. A width of 0 leaves the zoom alone.
  if (lage.breite > 0 && (naechsteBreite * zoom < lage.breite || zoom > lage.breite)) fenster_.setzeZoomWert(lage.breite);
  ziel = lage;
  // Kept apart from ziel, which a chosen street moves; the third round of an empty street search
  // returns to this point.
  stadtPunkt = lage;
  zielOrt = lage.text;
  fenster_.zeigeOrt(lage);
}

void ZielSuche::stadtGewaehlt(int index) {
  if (index < 0 || index >= orte.size()) return;
  ortWahl = index;
  const SuchEintrag eintrag = orte[index];
  strassenOrt.reset();
  // A negative value marks an entry without a place id, so it is searched again by its text.
  if (eintrag.daten < 0) {
    const OrtsErgebnis datenbank = datenbankSuche(eintrag.text);
    if (datenbank.erster) ortGewaehlt(*datenbank.erster, kOrtsdatenbankZoomFaktor);
    // Without a value the old street list stays; an empty list replaces it but leaves the source
    // tag unchanged.
    if (const auto verkehrsstrassen = db_.sucheVerkehrsstrassen(eintrag.text)) {
      strassen = *verkehrsstrassen;
      strassenWahl = -1;
      if (!strassen.isEmpty()) ergebnis2Tag = kTmc;
    }
  } else {
    const OrtsErgebnis ergebnis = db_.sucheOrte({ortsArt(), 2, staatAlleStaaten ? 0 : staatId, stadtText, eintrag.daten});
    if (ergebnis.datenbankDefekt) {
      fenster_.garminFreigeben();
      ortsQuelle.clear();
    }
    if (ergebnis.erster) {
      ortGewaehlt(*ergebnis.erster, kOrtZoomFaktor);
      strassenOrt = StrassenOrt{ortsArt(), eintrag.daten};
    }
    strassen = {sprachZeile(130, false)};
    strassenWahl = -1;
    // From here strassenGeladen turns the tag into TRUE and starts the street query.
    suchStrTag = kLoad;
  }
  strassenText.clear();
  // Runs after both branches, so it replaces LOAD by TRUE and also empties a list of traffic
  // streets just filled.
  if (fenster_.garminBevorzugt() && fenster_.garminServerDa()) {
    suchStrTag = kTrue;
    strassen.clear();
    strassenWahl = -1;
  }
}

void ZielSuche::strasseGetippt() {
  strassenText = ersetzeTastenUmlaute(strassenText);
  fenster_.bieteBuchstabenAn(kStrassenFeld, {});
  if (strassenText.isEmpty()) {
    fenster_.suchTimerStoppen();
    return;
  }
  const StrasseUndNummer teile = teileHausnummerAb(strassenText);
  // The number is split off and trailing blanks go, so "Le  123" is compared with the list as
  // "Le".
  QString strasse = teile.strasse;
  while (strasse.endsWith(QLatin1Char(' '))) strasse.chop(1);
  const Treffer treffer = sucheAnfang(strassen, strasse);
  if (treffer.erster >= 0) {
    fenster_.bieteBuchstabenAn(kStrassenFeld, treffer.buchstaben);
    if (strassenWahl != treffer.erster) strasseGewaehlt(treffer.erster);
    // Must follow strasseGewaehlt, which clears nummerText.
    if (!teile.nummer.isEmpty()) nummerText = teile.nummer;
    return;
  }
  suchStrTag = kTrue;
  // Sets the same value again so that the zoom level is derived from it anew.
  fenster_.setzeZoomWert(fenster_.zoomWert());
  fenster_.suchTimerStarten(suchVerzoegerungMs(fenster_.tastaturSichtbar(), fenster_.leistungsKlasse()));
}

void ZielSuche::strassenSuche() {
  const StrasseUndNummer teile = teileHausnummerAb(strassenText);
  nummernSichtbar = false;
  nummern.clear();
  nummerWahl = -1;
  nummerText.clear();
  naviHausnummer.clear();
  // With both caches present the preference decides; with one, that one is used.
  const bool garmin = db_.cacheDa(KartenArt::Garmin) && (!db_.cacheDa(KartenArt::OSM) || fenster_.garminBevorzugt());
  if (!garmin && !db_.cacheDa(KartenArt::OSM)) {
    // suchStrTag is left alone, so the query is still due on a later tick.
    fenster_.cacheSofortAnfordern();
    return;
  }
  const KartenArt art = garmin ? KartenArt::Garmin : KartenArt::OSM;
  SuchBoxGrenzen box = fenster_.sichtBox();
  box = {box.west - kBoxRand, box.ost + kBoxRand, box.sued - kBoxRand, box.nord + kBoxRand};
  const QString gesucht = strassenText;
  // The street under a double-click on the map is looked for wherever it lies.
  strassen = db_.sucheStrassen(art, box, teile.strasse, kartenKlickSuche ? std::nullopt : strassenOrt);
  strassenWahl = -1;
  suchBoxTag = kFalse;
  // Must precede strasseGewaehlt, which reads this tag to know where the way is looked up.
  if (!strassen.isEmpty()) ergebnis2Tag = garmin ? kGarmin : kOsm;
  fenster_.bieteBuchstabenAn(kStrassenFeld, sucheAnfang(strassen, teile.strasse).buchstaben);
  if (strassenText == gesucht && !strassen.isEmpty()) suchStrTag = kFalse;
  if (!strassen.isEmpty()) {
    if (!strassenText.isEmpty()) strasseGewaehlt(0);
    if (!teile.nummer.isEmpty()) nummerText = teile.nummer;
    return;
  }
  if (!strassenText.isEmpty()) nachLeererStrassenSuche(art);
}

void ZielSuche::nachLeererStrassenSuche(KartenArt art) {
  // The third round centres on the chosen city and steps one level at a time towards levels 8 to
  // 10. Outside them the tag falls back to LOAD2 or LOAD, so the rounds repeat until the level
  // fits.
  if (suchStrTag == QLatin1String("TRUE3")) {
    fenster_.zeigeKarte(stadtPunkt.lon, stadtPunkt.lat);
    if (fenster_.zoomStufe() < kKleinsteStrassenStufe) {
      ziel = stadtPunkt;
      fenster_.zoomSchritt(+1);
      suchStrTag = QStringLiteral("LOAD2");
    } else if (fenster_.zoomStufe() > kGroessteStrassenStufe) {
      fenster_.zoomSchritt(-1);
      suchStrTag = kLoad;
    }
  }
  if (fenster_.osmServerDa() || fenster_.garminServerDa()) {
    if (suchStrTag == QLatin1String("TRUE4")) {
      suchStrTag = kFalse;
      strassen.append(sprachZeile(103, true));
    } else if (suchStrTag == kTrue || suchStrTag == QLatin1String("TRUE2") || suchStrTag == QLatin1String("TRUE3")) {
      // The round number follows the four letters: TRUE gives LOAD2, TRUE2 gives LOAD3, TRUE3
      // gives LOAD4, and TRUE4 ends above with FALSE.
      const int runde = suchStrTag == kTrue ? 1 : suchStrTag.mid(4).toInt();
      strassen.append(sprachZeile(130, false));
      suchStrTag = kLoad + QString::number(runde + 1);
    }
  } else {
    strassen = {sprachZeile(103, true)};
    fenster_.bieteBuchstabenAn(kStrassenFeld, {});
  }
  if (art == KartenArt::Garmin) {
    // Garmin does not wait for strassenGeladen: LOAD3 becomes TRUE3 at once and the timer repeats
    // the query.
    if (suchStrTag != kFalse) {
      suchStrTag = kTrue + suchStrTag.mid(4, 1);
      suchBoxTag = kFalse;
      fenster_.garminSuchen(true);
      fenster_.suchTimerStarten(kGarminWartenMs);
    }
  } else {
    // the map server's events move the tag on
    fenster_.suchTimerStoppen();
  }
  // Read only now, because the third round may have moved the map.
  const SuchBoxGrenzen sicht = fenster_.sichtBox();
  fenster_.zeigeKarte((sicht.west + sicht.ost) / 2.0 / kHundertTausendstel, (sicht.sued + sicht.nord) / 2.0 / kHundertTausendstel);
}

bool ZielSuche::spracheGewechselt() {
  bool geaendert = false;
  for (QList<SuchEintrag>* liste : {&orte, &strassen}) {
    for (SuchEintrag& eintrag : *liste) {
      if (eintrag.sprachZeile == 0) continue;
      eintrag.text = meldung(eintrag.sprachZeile, eintrag.ausMeldungen);
      geaendert = true;
    }
  }
  return geaendert;
}

void ZielSuche::strassenGeladen() {
  if (!strassenLadenFaellig()) return;
  suchStrTag = kTrue + suchStrTag.mid(4);
  // Otherwise suchTick would run the city search instead of this one.
  suchBoxTag = kFalse;
  fenster_.suchTimerStarten(kLadenWartenMs);
}

void ZielSuche::strasseGewaehlt(int index) {
  // Cleared before the index is checked, so an invalid index still removes the numbers of the
  // previous street.
  nummernSichtbar = false;
  naviHausnummer.clear();
  nummern.clear();
  nummerWahl = -1;
  nummerText.clear();
  if (index < 0 || index >= strassen.size()) return;
  strassenWahl = index;
  if (ergebnis2Tag == kTmc) {
    const OrtsErgebnis ort = db_.sucheVerkehrsorte(VerkehrsSpalte::LOCATIONCODE, QString::number(strassen[index].daten), 0);
    if (!ort.erster) return;
    ziel = *ort.erster;
    stadtPunkt = *ort.erster;
    zielOrt = ort.erster->text;
    fenster_.zeigeZiel(*ziel);
    return;
  }
  if (ergebnis2Tag != kOsm && ergebnis2Tag != kGarmin) return;
  const KartenArt art = ergebnis2Tag == kGarmin ? KartenArt::Garmin : KartenArt::OSM;
  const std::optional<GefundenerWeg> weg = db_.sucheWeg(art, strassen[index].daten);
  // A line that stands in for results carries 0 instead of a way id.
  if (!weg) {
    if (fenster_.zoomStufe() > kGroessteStrassenStufe) fenster_.zoomSchritt(-1);
    return;
  }
  // After a map click the clicked point stays the destination and the street only names it. The
  // flag is used up here, so the next choice moves the point again.
  if (kartenKlickSuche || !ziel) {
    if (!ziel) ziel = OrtsLage{weg->lon, weg->lat, 100, {}};
    kartenKlickSuche = false;
  } else {
    ziel->lon = weg->lon;
    ziel->lat = weg->lat;
  }
  naviStrasse = strassen[index].text;
  // Built from zielOrt, not from the previous text, so choosing another street does not append to
  // the first one.
  ziel->text = zielOrt.isEmpty() ? naviStrasse : zielOrt + QStringLiteral(" / ") + naviStrasse;
  fenster_.zeigeZiel(*ziel);
  if (art != KartenArt::OSM) return;
  // Takes the five digits after the first: 1001230000 gives "00123", hence 123.
  strassenNummer = QString::number(weg->streetTyp).mid(1, 5).toInt();
  fenster_.hausnummerTimerStarten();
}

void ZielSuche::hausnummerTick() {
  if (strassenNummer == 0 || !ziel) return;
  nummern = db_.sucheHausnummern(strassenNummer, ziel->lon, ziel->lat);
  nummerWahl = -1;
  nummernSichtbar = !nummern.isEmpty();
  if (nummern.isEmpty()) {
    nummerText.clear();
    naviHausnummer.clear();
    return;
  }
  if (fenster_.zoomStufe() < kHausnummernStufe) {
    fenster_.zeigeKarte(ziel->lon, ziel->lat);
    fenster_.zoomSchritt(+1);
  }
  const qsizetype blank = strassenText.lastIndexOf(QLatin1Char(' '));
  // The last blank must lie within the last six characters, which leaves at most five for the
  // number. "Im Pardiel 28" has 13 characters and its blank at 10, so "28" is taken.
  if (strassenText.size() < kNummerBereich || blank < 0 || blank < strassenText.size() - kNummerBereich) return;
  nummerText = strassenText.mid(blank + 1);
  for (int i = 0; i < nummern.size(); ++i) {
    if (nummern[i].name.compare(nummerText, Qt::CaseInsensitive) == 0) {
      hausnummerGewaehlt(i);
      break;
    }
  }
}

void ZielSuche::hausnummerGewaehlt(int index) {
  if (ergebnis2Tag != kOsm || index < 0 || index >= nummern.size()) return;
  nummerWahl = index;
  const Hausnummer& nummer = nummern[index];
  if (!ziel) ziel = OrtsLage{};
  // The divisor is a double, so 951000 becomes 9.51 and no digits are lost.
  ziel->lon = nummer.lon / kHundertTausendstel;
  ziel->lat = nummer.lat / kHundertTausendstel;
  naviHausnummer = nummer.name;
  fenster_.zeigeZiel(*ziel);
}

// Leaves stadtPunkt and the view alone; kartenKlickSuche is the caller's to set.
void ZielSuche::kartenZiel(double lon, double lat, const QString& ort) {
  ziel = OrtsLage{lon, lat, OrtsLage{}.breite, ort};
  zielOrt = ort;
}

}  // namespace korvian
