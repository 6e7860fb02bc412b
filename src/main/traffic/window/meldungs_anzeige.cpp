/*
 * Fills the message tree of the traffic window from the message table and works out the window's
 * caption and icon. A pass walks the table in order, drops entries that fail the group or word
 * filter, marks colour and bold on the rest, and writes their text at the next display position.
 * Node keys come from display position and line number, so a pass updates the tree in place and
 * then removes roots left over from a longer one. With nothing to show, one placeholder stands at
 * position 1.
 */
#include "main/traffic/window/meldungs_anzeige.h"

#include "common/drawing/colour.h"
#include "common/vb/vb_val.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/window/farbklasse.h"
#include "main/traffic/window/filter_text.h"
#include "main/traffic/window/meldungs_text.h"
#include "main/traffic/window/titel_umbruch.h"

#include <QComboBox>
#include <QTreeWidget>

namespace korvian {
namespace {

// Index into `EinstCheck`. When set, the speed is taken as mph and distances are written in miles.
constexpr int kMeilenEinstellung = 204;
constexpr int kHoechsteWurzel = 200;
constexpr int kHoechsteZeile = 10;
constexpr int kWarnfensterLeer = 255;

// Keys count display positions, not table indices: the third shown entry is "R3" and its first
// line "R3_1", whatever its place in the table.
QString wurzelSchluessel(int position) { return QStringLiteral("R%1").arg(position); }
QString zeilenSchluessel(int position, int zeile) {
  return QStringLiteral("R%1_%2").arg(position).arg(zeile);
}

// An age in seconds as "hh:nn" of a time of day.
QString alterText(qint64 sekunden) {
  // Whole days drop out: 7500 s gives "02:05", 90000 s (25 h) gives "01:00".
  return QStringLiteral("%1:%2")
      .arg((sekunden / 3600) % 24, 2, 10, QLatin1Char('0'))
      .arg((sekunden / 60) % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

MeldungsAnzeige::MeldungsAnzeige(Dienste dienste, SchluesselBaum& baum, QComboBox& filter)
    : dienste_(dienste), baum_(baum), filter_(filter) {}

QString MeldungsAnzeige::filterText() const { return filter_.currentText(); }

// The language's text 187 counts as no filter, just like an empty field.
bool MeldungsAnzeige::filterAktiv() const {
  const QString text = filterText();
  return !text.isEmpty() && text != dienste_.texte->texts().text(187, kTextColumn);
}

qint32 MeldungsAnzeige::textFarbe() const {
  const QStringList& farben = dienste_.settings->EinstFarben[1];
  return kFarbeNormal < farben.size() ? static_cast<qint32>(Val(farben[kFarbeNormal])) : 0;
}

// A missing service or a row out of range gives an empty string, which is neither "1" nor "0". In
// `gezeigt` that hides traffic messages but lets POIs pass.
QString MeldungsAnzeige::gruppenAktiv(int zeile) const {
  if (!dienste_.gruppen) return {};
  const std::vector<TmcGruppenZeile>& gruppen = dienste_.gruppen->POIGruppen();
  if (zeile < 0 || zeile >= static_cast<int>(gruppen.size())) return {};
  return gruppen[static_cast<std::size_t>(zeile)][kGruppeAktiv];
}

void MeldungsAnzeige::strasseMerken(const QString& road) {
  if (filter_.findText(road, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) filter_.addItem(road);
}

// A chosen group overrides both the active flags and the distance rule. With none chosen (-1), a
// POI shows when it is nearer than `Location` or would be reached within `Duration` seconds. The 2
// added to `v` keeps the division valid at standstill: 1 km at speed 0 counts as 1800 s.
bool MeldungsAnzeige::gezeigt(int index, double v, const QStringList* woerter) const {
  const Meldung& m = (*dienste_.meldungen)[index];
  const int gewaehlt = dienste_.gruppen ? dienste_.gruppen->POIEinzelGruppe() : -1;
  bool zeigen;
  if (gewaehlt == -1) {
    if (m.istVerkehrsmeldung()) {
      zeigen = gruppenAktiv(TrafficZeile) == QLatin1String("1");
    } else {
      zeigen = (m.Distance < m.Location || m.Duration > m.Distance * 3600 / (v + 2)) &&
               gruppenAktiv(m.GroupSequence) != QLatin1String("0");
    }
  } else {
    zeigen = m.istVerkehrsmeldung() ? gewaehlt == TrafficZeile : m.GroupSequence == gewaehlt;
  }
  return zeigen && (!woerter || FilterPasst(*woerter, m.Title));
}

AnzeigeKopf MeldungsAnzeige::TMC_Meldungen_anzeigen(const AnzeigeLage& lage) {
  MeldungsListe& liste = *dienste_.meldungen;
  const SettingsArrays& settings = *dienste_.settings;
  const bool meilen = isSet(settings.EinstCheck, kMeilenEinstellung);
  const QString gefahrWort = dienste_.texte->texts().text(90, kTextColumn);
  int angezeigt = 0;
  if (liste.MeldungsAnzahl() > 0) {
    // The time rule in `gezeigt` works in km/h: 62.1 mph become 100 km/h.
    const double v = meilen ? lage.geschwindigkeit / 0.621 : lage.geschwindigkeit;
    const bool mitFilter = filterAktiv();
    const QStringList woerter = mitFilter ? FilterWoerter(filterText()) : QStringList();
    bool uebergeben = false;
    for (int i = 1; i <= liste.MeldungsAnzahl(); ++i) {
      // A hidden window needs no more than the entry for the warning window. The empty result
      // leaves caption and icon as they are, and roots further down stay untouched.
      if (uebergeben && !lage.fensterSichtbar) return {};
      Meldung& m = liste[i];
      // Runs before the group check, so roads of messages hidden by their group can still be
      // picked as a filter.
      if (!mitFilter && m.istVerkehrsmeldung()) strasseMerken(m.Road);
      if (!gezeigt(i, v, mitFilter ? &woerter : nullptr)) continue;
      // A latitude of 0 counts as no position; such an entry is listed but not handed over.
      if (!uebergeben && m.Lat1 != 0) {
        if (dienste_.warnung && dienste_.warnung->MiniPOIAktiv()) dienste_.warnung->Anzeigen(i);
        WarnMeldung = i;
        uebergeben = true;
      }
      ++angezeigt;
      // Must come before `Liste`, which reads `Colour` and `Bold` from the message.
      FarbeUndFettSetzen(m, settings, gefahrWort, lage.rdsJetzt);
      Liste(i, MeldungsText(m, *dienste_.texte, meilen, IstStauKlasse(m)), angezeigt);
    }
    // Emptying the tree lets the placeholder below start as a new node instead of taking over a
    // message's root.
    if (angezeigt == 0) Liste_Clear();
    restEntfernen(angezeigt);
  }
  if (angezeigt > 0) return kopf(lage, angezeigt);

  const LanguageTexts& texte = dienste_.texte->texts();
  if (!baum_.NodeDA(wurzelSchluessel(1))) {
    QTreeWidgetItem* platzhalter = baum_.hinzufuegen(wurzelSchluessel(1));
    SchluesselBaum::setTag(*platzhalter, QStringLiteral("1"));
    baum_.setBild(*platzhalter, QStringLiteral("not"));
    platzhalter->setBackground(0, colourOf(baumFarbe, false));
  }
  // Also an entry left from before a change of language.
  if (QTreeWidgetItem* platzhalter = baum_.knoten(wurzelSchluessel(1))) platzhalter->setText(0, texte.text(103, kMessageColumn));
  AnzeigeKopf result;
  if (lage.fensterSichtbar && lage.eingebettet) {
    result.caption = lage.programmName + QStringLiteral("-POI");
  } else {
    result.caption = texte.text(25, kTextColumn);
  }
  if (dienste_.warnung && dienste_.warnung->MiniPOIAktiv()) dienste_.warnung->Anzeigen(kWarnfensterLeer);
  return result;
}

// Relies on positions being filled without gaps: after 3 entries where 5 stood, R4 and R5 go and
// the failed removal of R6 ends the loop.
void MeldungsAnzeige::restEntfernen(int angezeigt) {
  for (int k = angezeigt + 1; k <= kHoechsteWurzel; ++k) {
    if (!baum_.entfernen(wurzelSchluessel(k))) break;
  }
}

AnzeigeKopf MeldungsAnzeige::kopf(const AnzeigeLage& lage, int angezeigt) const {
  AnzeigeKopf result;
  result.angezeigt = angezeigt;
  if (lage.fensterSichtbar && lage.eingebettet) {
    result.caption = lage.programmName;
    return result;
  }
  const TemplateEnvironment& env = *dienste_.texte;
  const LanguageTexts& texte = env.texts();
  // An age not yet computed counts as fresh. Both limits are exclusive: exactly 600 s is still
  // green, exactly 3600 s still yellow.
  const qint64 alter = lage.datenAlterSekunden.value_or(0);
  if (alter > 3600) {
    result.caption = SystemAPI::TextVorlage(env, texte.text(27, kTextColumn), alterText(alter));
    result.iconKey = QStringLiteral("TMC_Rot");
  } else if (alter > 600) {
    result.caption =
        SystemAPI::TextVorlage(env, texte.text(26, kTextColumn), QString::number(alter / 60));
    result.iconKey = QStringLiteral("TMC_Gelb");
  } else {
    result.caption =
        SystemAPI::TextVorlage(env, texte.text(28, kTextColumn), QString::number(angezeigt));
    result.iconKey = QStringLiteral("TMC_Gruen");
  }
  return result;
}

void MeldungsAnzeige::Liste(int realAT, const QString& txtMeld, int position) {
  if (txtMeld.isEmpty()) return;
  const Meldung& m = (*dienste_.meldungen)[realAT];
  // The appended break and blank become a spacer line below the entry, so there are at least two
  // parts: the root's text and one child.
  const QStringList zeilen = (txtMeld + kZeilenumbruch + QLatin1Char(' ')).split(kZeilenumbruch);
  const QColor hintergrund = colourOf(baumFarbe, false);
  const QColor schrift = colourOf(textFarbe(), false);

  const QString wurzelKey = wurzelSchluessel(position);
  QTreeWidgetItem* wurzel = baum_.hinzufuegen(wurzelKey);
  // Table index for finding the message again; under a filter, entry 4 may stand at R2 with tag
  // "4".
  SchluesselBaum::setTag(*wurzel, QString::number(realAT));
  if (wurzel->text(0) != zeilen[0]) {
    wurzel->setText(0, zeilen[0]);
    if (!m.Icon.isEmpty()) baum_.setBild(*wurzel, m.Icon);
    wurzel->setBackground(0, hintergrund);
  }
  const QColor farbe = colourOf(static_cast<qint32>(m.Colour), false);
  if (wurzel->foreground(0).color() != farbe) wurzel->setForeground(0, farbe);
  if (wurzel->font(0).bold() != (m.Bold != 0)) {
    QFont font = wurzel->font(0);
    font.setBold(m.Bold != 0);
    wurzel->setFont(0, font);
  }
  if (position == 1 && SortAnzeigen) baum_.tree().scrollToItem(wurzel);

  const int letzte = static_cast<int>(zeilen.size()) - 1;
  for (int i = 1; i <= letzte; ++i) {
    QTreeWidgetItem* zeile = baum_.hinzufuegen(zeilenSchluessel(position, i), wurzelKey);
    if (zeile->text(0) != zeilen[i]) {
      if (i == 1 && m.POIId > 0) SchluesselBaum::setTag(*zeile, QStringLiteral("ID"));
      // Sits inside the text check, so a root that was collapsed stays so while its lines are
      // unchanged.
      if (position < 4) wurzel->setExpanded(true);
      zeile->setText(0, zeilen[i]);
      zeile->setBackground(0, hintergrund);
      zeile->setForeground(0, schrift);
    }
    const QString pfeil = QStringLiteral("POI_Pfeil%1").arg(m.PositionClass);
    // Tested after the expansion above, so a root just opened gets its arrow in the same pass.
    if (i == 1 && wurzel->isExpanded() && SchluesselBaum::bildSchluessel(*zeile) != pfeil) {
      baum_.setBild(*zeile, pfeil);
    }
  }
  // Drops lines of a longer earlier text: going from 5 lines to 3 removes numbers 4 and 5.
  for (int i = letzte + 1; i <= kHoechsteZeile; ++i) {
    if (!baum_.entfernen(zeilenSchluessel(position, i))) break;
  }
}

}  // namespace korvian
