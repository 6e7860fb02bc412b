/*
 * Shows the POI groups as tree nodes and turns clicks on them into changes of the group table, the
 * settings file and the choice of a single group. A node is numbered by its place in the list
 * while its tag holds the table row, so a filtered list still leads back to the right row.
 * knotenGeklickt must run first: it stores the row in POIZeile, on which Click and DblClick then
 * work before they rebuild the list.
 */
#include "main/traffic/window/poi_gruppen_liste.h"

#include "common/drawing/colour.h"
#include "common/files/ini_file.h"
#include "common/vb/vb_val.h"

#include <QTreeWidget>

namespace korvian {

PoiGruppenListe::PoiGruppenListe(SchluesselBaum& baum, TmcPoiGruppen& gruppen,
                                 QString settingsDatei)
    : baum_(baum), gruppen_(gruppen), settingsDatei_(std::move(settingsDatei)) {}

// Shorter names are filled up and longer ones are not cut: "Blitzer" gets three spaces, a name of
// 12 characters stays as it is.
QString PoiGruppenListe::anzeigeName(const QString& name) { return name.leftJustified(10, QLatin1Char(' ')); }

// Null for a row outside the table, which covers the -1 of "nothing remembered" and an index left
// over from a longer table. The pointer leads into the vector and must not be kept across a change
// of its size.
TmcGruppenZeile* PoiGruppenListe::zeile(int row) {
  std::vector<TmcGruppenZeile>& rows = gruppen_.POIGruppen();
  if (row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
  return &rows[static_cast<std::size_t>(row)];
}

void PoiGruppenListe::POI_aktualisieren(int kategorie, const Farben& farben) {
  QTreeWidget& tree = baum_.tree();
  tree.setUpdatesEnabled(false);
  const std::vector<TmcGruppenZeile>& rows = gruppen_.POIGruppen();
  const int gewaehlt = gruppen_.POIEinzelGruppe();
  int n = 0;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const TmcGruppenZeile& row = rows[static_cast<std::size_t>(r)];
    if (kategorie != 0 && Val(row[kGruppeKategorie]) != kategorie) continue;
    if (!row[kGruppeName].isEmpty()) {
      ++n;
      // An existing node is returned and reused, so a rebuild sets its text and tag again for the
      // row it now stands for.
      QTreeWidgetItem* item = baum_.hinzufuegen(QStringLiteral("P%1").arg(n));
      item->setText(0, anzeigeName(row[kGruppeName]));
      SchluesselBaum::setTag(*item, QString::number(r));
      const bool mitBild = !row[kGruppeBild].isEmpty();
      // While a group is chosen its row alone looks active, whatever the "Active" fields say; with
      // -1 each row follows its own field.
      const bool aktiv = gewaehlt == -1 ? row[kGruppeAktiv] == QLatin1String("1") : gewaehlt == r;
      if (aktiv) {
        item->setBackground(0, colourOf(farben.baum, false));
        item->setForeground(0, colourOf(farben.schrift, false));
        baum_.setBild(*item, mitBild ? row[kGruppeSchluessel] : QString());
      } else if (gewaehlt == -1) {
        item->setBackground(0, colourOf(kInaktivHintergrund, false));
        item->setForeground(0, colourOf(kInaktivSchrift, false));
        baum_.setBild(*item, QStringLiteral("not") + (mitBild ? row[kGruppeSchluessel] : QString()));
      } else {
        item->setBackground(0, farben.fensterHintergrund);
        item->setForeground(0, farben.fensterSchrift);
      }
    }
    // Stands outside the name check, so the Traffic row is found even when it has no display name
    // and gets no node.
    if (row[kGruppeSchluessel] == QLatin1String("Traffic")) TrafficZeile = r;
  }
  // Nodes "P"n+1 and on: rows that left the table or the category.
  while (tree.topLevelItemCount() > n) {
    // New nodes are appended, so the last one has the highest number: with five nodes and n = 3,
    // P5 goes and then P4.
    baum_.entfernen(SchluesselBaum::schluesselVon(*tree.topLevelItem(tree.topLevelItemCount() - 1)));
  }
  tree.setUpdatesEnabled(true);
}

void PoiGruppenListe::knotenGeklickt(const QString& key) {
  const QTreeWidgetItem* item = baum_.knoten(key);
  POIZeile = item ? static_cast<int>(Val(SchluesselBaum::tag(*item))) : -1;
}

void PoiGruppenListe::aktivSchreiben(const TmcGruppenZeile& row, const QString& wert) {
  INISchreiben(settingsDatei_, row[kGruppeSchluessel], QStringLiteral("Active"), wert);
}

// Switching on works in either state, switching off just while no group is chosen. A click on an
// active row during a choice therefore changes no field and merely releases the choice.
void PoiGruppenListe::Click(int kategorie, const Farben& farben) {
  TmcGruppenZeile* row = zeile(POIZeile);
  if (!row || (*row)[kGruppeSchluessel].isEmpty()) return;
  if ((*row)[kGruppeAktiv] == QLatin1String("0")) {
    (*row)[kGruppeAktiv] = QStringLiteral("1");
    aktivSchreiben(*row, QStringLiteral("1"));
    gruppen_.POIBereichLoeschen();
  } else if (gruppen_.POIEinzelGruppe() == -1) {
    (*row)[kGruppeAktiv] = QStringLiteral("0");
    aktivSchreiben(*row, QStringLiteral("0"));
  }
  // Must follow the checks above, which still need to know whether a group was chosen.
  gruppen_.POIEinzelGruppe() = -1;
  POI_aktualisieren(kategorie, farben);
}

void PoiGruppenListe::DblClick(int kategorie, const Farben& farben) {
  if (POIZeile < 0) return;
  if (gruppen_.POIEinzelGruppe() == -1) {
    gruppen_.POIEinzelGruppe() = POIZeile;
    const TmcGruppenZeile* row = zeile(POIZeile);
    // Goes to the file alone; the field in the table keeps its value.
    if (row && !(*row)[kGruppeSchluessel].isEmpty()) aktivSchreiben(*row, QStringLiteral("1"));
  } else {
    gruppen_.POIEinzelGruppe() = -1;
  }
  POI_aktualisieren(kategorie, farben);
  gruppen_.POIBereichLoeschen();
  // Forgets the row, so another Click or DblClick does nothing until knotenGeklickt has run again.
  POIZeile = -1;
}

}  // namespace korvian
