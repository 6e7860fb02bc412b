/*
 * Carries out what the user asks for on a selected tree node: show the entry on the map, open its
 * guide sheet or navigate to it. Each action first turns the node into an entry number through
 * `eintragVon`, with 0 meaning none. Navigation tries a linked navigator, then a running RC-Win,
 * then the map's own route, and stops at the first that takes the request. The neighbouring
 * windows are reached through pointers that may be null and are tested before use.
 */
#include "main/traffic/window/meldungs_aktionen.h"

#include "common/files/path_functions.h"
#include "common/vb/vb_format.h"
#include "common/vb/vb_val.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/window_services/window_search.h"
#include "main/traffic/messages/meldungs_liste.h"
#include "main/traffic/window/rcwin_ziel.h"
#include "main/traffic/window/schluessel_baum.h"
#include "platform/settings/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QTreeWidgetItem>

namespace korvian {
namespace {

constexpr int kNaviFensterNachrichten = 4;
constexpr int kNaviTcp = 9;
constexpr int kBefehlZiel = 12;
constexpr int kBefehlNavigieren = 3;
constexpr int kTcpInfoZiel = 2;
constexpr int kZielGesetzt = 5;

// A decimal comma becomes a point, because the navigator command separates latitude and longitude
// by a comma.
QString punktZahl(double wert) { return CStr(wert).replace(QLatin1Char(','), QLatin1Char('.')); }

}  // namespace

MeldungsAktionen::MeldungsAktionen(MeldungsListe& meldungen, TmcNachbarn nachbarn, const Clock& clock)
    : meldungen_(meldungen), n_(nachbarn), clock_(clock) {}

int MeldungsAktionen::eintragVon(const QTreeWidgetItem* node) const {
  if (!node) return 0;
  // A line's own tag can hold text such as "ID", so the entry number is read from its root.
  const QTreeWidgetItem* wurzel = node->parent() ? node->parent() : node;
  const int index = static_cast<int>(Val(SchluesselBaum::tag(*wurzel)));
  // A tag beyond the present list, for example after entries were removed, counts as no entry.
  return index >= 1 && index <= meldungen_.MeldungsAnzahl() ? index : 0;
}

QString MeldungsAktionen::bisZumStrich(const QString& titel) {
  const qsizetype strich = titel.indexOf(QLatin1Char('-'));
  // A space before the dash stays: "A7 Stau - Kassel" gives "A7 Stau ".
  return strich < 0 ? titel : titel.left(strich);
}

// Answers false without an entry or a map, or when the map refuses; `BShowKarte_Click` then opens
// the plain map view instead.
bool MeldungsAktionen::aufKarteZeigen(int index) {
  if (index == 0 || !n_.karte) return false;
  const Meldung& m = meldungen_[index];
  // Longitude comes first in this call, whereas the navigation calls take latitude first.
  if (!n_.karte->ShowFromExtern(m.Lon1, m.Lat1, SystemAPI::Zeilenumbrueche(m.Title), true)) return false;
  if (n_.menue) n_.menue->setMPOIHaken(false);
  return true;
}

void MeldungsAktionen::BShowKarte_Click(const QTreeWidgetItem* selected) {
  if (!aufKarteZeigen(eintragVon(selected)) && n_.menue) n_.menue->MKarte_Click(kKartenansicht);
}

void MeldungsAktionen::TMCAnzeige_DblClick(const QTreeWidgetItem* node) {
  // Only line nodes act on a double click; a root is ignored.
  if (!node || !node->parent()) return;
  const int index = eintragVon(node);
  if (index == 0) return;
  const Meldung& m = meldungen_[index];
  // An "ID" line opens the sheet only if the entry has a guide number above 0; otherwise it goes
  // to the map like other lines.
  if (SchluesselBaum::tag(*node) == QLatin1String("ID") && m.POIId > 0) {
    if (n_.warnung) n_.warnung->ShowInfo(m);
    return;
  }
  aufKarteZeigen(index);
}

void MeldungsAktionen::BNaviZiel_Click(const QTreeWidgetItem* selected) {
  const int index = eintragVon(selected);
  if (index == 0) return;
  if (anNavigator(index) || anRcWin(index)) return;
  anKarte(index);
}

// Once a link exists this answers true, so neither RC-Win nor the map is tried afterwards.
bool MeldungsAktionen::anNavigator(int index) {
  if (!n_.navi || n_.navi->Verbindung() == 0) return false;
  const Meldung& m = meldungen_[index];
  n_.navi->setFuehrung(0);
  if (n_.navi->NaviTyp() == kNaviFensterNachrichten) {
    n_.navi->NaviSenden(kBefehlZiel, m.Lat1, m.Lon1);
    n_.navi->NaviSenden(kBefehlNavigieren, m.Lat1, m.Lon1);
  } else if (n_.navi->NaviTyp() == kNaviTcp) {
    n_.navi->Send(kTcpInfoZiel, QStringLiteral("$destination=") + punktZahl(m.Lat1) +
                                    QLatin1Char(',') + punktZahl(m.Lon1) + QStringLiteral(";navigate"));
  }
  n_.navi->setZielText(bisZumStrich(m.Title));
  return true;
}

QString MeldungsAktionen::rcWinOrdner() const {
  if (!n_.prefix) return {};
  const QString gespeichert = Registry::StringLesen(Registry::HKEY_CURRENT_USER, QStringLiteral("Software\\Korvian\\Programm"),
                                                    QString::fromLatin1(kRcWinWert), QString());
  if (!gespeichert.isEmpty()) {
    // A stored path wins without a check that the program exists; the default place below counts
    // only if its file is there.
    const QString programm = n_.prefix->lokalerPfad(gespeichert);
    if (!programm.isEmpty()) return SystemAPI::NurPfad(programm);
  }
  const QString standard = n_.prefix->lokalerPfad(QString::fromLatin1(kRcWinStandard));
  if (!standard.isEmpty() && QFileInfo(standard).isFile()) return SystemAPI::NurPfad(standard);
  return {};
}

bool MeldungsAktionen::anRcWin(int index) {
  if (!n_.fenster) return false;
  const WindowHandle rcWin = n_.fenster->FensterSuchen(QStringLiteral("*RC-Win*"), 0);
  if (rcWin == 0) return false;
  const QString ordner = rcWinOrdner();
  // False passes the request on to the map. A folder is found only with a prefix, so `n_.prefix`
  // can be used below without a test.
  if (ordner.isEmpty()) return false;
  const Meldung& m = meldungen_[index];
  // A target file that cannot be written still ends the request here, so the map does not plan a
  // route either.
  if (!RcWinZielSchreiben(ordner, m.Title, m.Lat1, m.Lon1)) return true;  // nothing started
  n_.prefix->starten(QDir(ordner).filePath(QStringLiteral("RC-Win.exe")), {});
  // The foreground window must be read before RC-Win is brought forward, or RC-Win itself would be
  // remembered as the window to return to.
  if (n_.rueckkehr) n_.rueckkehr->setRueckkehrFenster(clock_.tickMs(), n_.fenster->Vordergrund());
  n_.fenster->setVordergrundFenster(rcWin);
  n_.fenster->NaviVordergrund(0);
  return true;
}

void MeldungsAktionen::anKarte(int index) {
  const Meldung& m = meldungen_[index];
  if (n_.navi) {
    n_.navi->setFuehrung(kZielGesetzt);
    // Only traffic messages lose the part after the dash; other entries keep their full title. The
    // map receives the full title in both cases.
    n_.navi->setZielText(m.istVerkehrsmeldung() ? bisZumStrich(m.Title) : m.Title);
    n_.navi->zielFuerKarteGesetzt();
  }
  if (n_.karte) n_.karte->StartNavi(m.Lat1, m.Lon1, m.Title, true);
}

}  // namespace korvian
