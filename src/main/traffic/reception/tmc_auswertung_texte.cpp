/*
 * Writes the status text that stands in the traffic window's caption while the message list is
 * empty, and builds the RDS label. nichtGenommen() puts the status there and sets statusImTitel_,
 * and statusZeileZuruecknehmen() uses that flag to bring the plain caption back once. Both the
 * status and the label read the current row of the shared station table, and the label then goes
 * through rows 1 to 4 as well.
 */
#include "main/traffic/reception/tmc_auswertung.h"

#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/reception/rds_zeichen.h"

// The texts of the group assembly: the RDS label and the traffic window's caption while no
// message can be taken.
namespace korvian {

namespace {

constexpr int kLandText = 83;
constexpr int kWartenText = 135;
constexpr int kSenderText = 136;
constexpr int kLeeresFensterText = 25;  // [Text]: the caption of the window without messages

// The value counts steps of 100 kHz, so 875 gives "87.5" and 1000 keeps its decimal as "100.0".
QString megahertz(int frequenz) { return QString::number(frequenz / 10.0, 'f', 1); }

// The table number matters only where two countries share a code: land 14 gives Spain with table
// 17, Sweden with 33, and both names with another number.
QString landName(int land, int tabelle) {
  switch (land) {
    case 2: return QStringLiteral("Tschechien");
    case 4: return QStringLiteral("Schweiz");
    case 5: return QStringLiteral("Italien");
    case 6:
      if (tabelle == 1) return QStringLiteral("Belgien");
      if (tabelle == 17) return QStringLiteral("Finnland");
      return QStringLiteral("Finnland / Belgien");
    case 8: return QStringLiteral("Niederlande");
    case 9: return QStringLiteral("Dänemark");
    case 10: return QStringLiteral("Österreich");
    case 12: return QStringLiteral("England");
    case 13: return QStringLiteral("Deutschland");
    case 14:
      if (tabelle == 17) return QStringLiteral("Spanien");
      if (tabelle == 33) return QStringLiteral("Schweden");
      return QStringLiteral("Spanien / Schweden");
    case 15:
      if (tabelle == 32) return QStringLiteral("Frankreich");
      if (tabelle == 49) return QStringLiteral("Norwegen");
      return QStringLiteral("Norwegen / Frankreich");
    default: return QStringLiteral("?");
  }
}

}  // namespace

void TmcAuswertung::nichtGenommen(const RdsGruppe& g, int land) {
  if (u_.eingebettet()) return;
  SenderZeile& s = u_.zustand.sender();
  const int tabelle = vertrauteTabelle(g);
  const bool leer = u_.liste.MeldungsAnzahl() == 0;
  if (land != kDeutschland) {
    // Set before the check for an empty list, so the row loses its table number even when messages
    // keep the caption unchanged.
    s.tabellenNummer = SenderZeile::kKeinTmc;
    if (!leer) return;
    u_.fensterTitel(text(kLandText).replace(QLatin1String("#1"), landName(land, tabelle)));
    statusImTitel_ = true;
  } else if (leer) {
    const QString zustand = s.tabellenNummer == SenderZeile::kKeinTmc
                                ? QStringLiteral(" MHz) hat nur verschlüsseltes TMC...auf nächsten TMC-Sender warten...")
                                : QStringLiteral(" MHz) sendet Verkehrsmeldungen für Deutschland...Bitte warten");
    // Until a whole name has arrived the caption begins at the bracket, as in "(87.5 MHz) ...",
    // instead of with eight underscores.
    const QString name = s.nameEmpfangen() ? rdsText(s.name) : QString();
    u_.fensterTitel(name + QLatin1Char('(') + megahertz(s.frequenz) + zustand);
    statusImTitel_ = true;
  }
}

// Messages are taken again (the station's table number arrived): the status line gives way to
// the window's caption without messages until the window's next fill pass.
void TmcAuswertung::statusZeileZuruecknehmen() {
  // Without this check, a call with no status showing would overwrite whatever caption the window
  // has by then.
  if (!statusImTitel_) return;
  statusImTitel_ = false;
  u_.fensterTitel(u_.texte.text(kLeeresFensterText, kTextColumn));
}

QString TmcAuswertung::rdsBeschriftung(const QByteArray& TMCtxt) const {
  const VerkehrsZustand& z = u_.zustand;
  const SenderZeile& s = z.sender();
  QString beschriftung;
  if (TMCtxt == "Warten") {
    beschriftung = text(kWartenText);
  } else {
    beschriftung = text(kSenderText)
                       .replace(QLatin1String("#1"), rdsText(s.name))
                       .replace(QLatin1String("#2"), megahertz(s.frequenz))
                       .replace(QLatin1String("#3"), s.abstimmung == 2 ? QStringLiteral("H") : QStringLiteral("A"))
                       .replace(QLatin1String("#4"), QString::number(z.SenderNr));
  }
  if (s.tmc == 1) beschriftung += QStringLiteral(" (TMC)");
  // Row 0 of the five is skipped because stations are kept in rows 1 to 4. Names are padded to
  // eight characters so that the colons line up.
  for (int i = 1; i <= 4; ++i) {
    const SenderZeile& zeile = z.SenderTabelle[static_cast<std::size_t>(i)];
    if (zeile.frequenz <= 0) continue;
    beschriftung += QLatin1Char('\n') + rdsText(zeile.name).leftJustified(8) + QStringLiteral(" : ") +
                    zeile.radiotext.trimmed();
  }
  const QString titel = u_.playerTitel();
  if (!titel.isEmpty()) beschriftung += QStringLiteral("\nPlayer   : ") + titel;
  return beschriftung;
}

void TmcAuswertung::beschriften(const QByteArray& TMCtxt) {
  // "Search" leaves the previous label standing; other values rebuild it.
  if (TMCtxt == "Search") return;
  u_.rdsInfo(rdsBeschriftung(TMCtxt));
}

}  // namespace korvian
