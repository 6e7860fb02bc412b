/*
 * Loads traffic data stored from the internet into the list of sentences for the decoding. The
 * list is first reset to its header, then the file is checked for presence, readability, a valid
 * time and its age, and only fresh data is appended. Setting internetIndex to 1 points to the
 * start of the list. Each outcome but a missing file is reported as a notice.
 */
#include "main/traffic/reception/internet_tmc.h"

#include "main/shell/settings/settings_arrays.h"
#include "main/traffic/reception/internet_tmc_datei.h"
#include "platform/settings/program_folder.h"

#include <QFile>

namespace korvian {

namespace {

constexpr int kHinweisSekunden = 120;
constexpr int kTypFehler = 13;
constexpr int kDateiFehler = 75;
constexpr int kWeiterleiten = 256;

void fehler(InternetTmcUmgebung& u, int nummer) {
  u.hinweis(QStringLiteral("Internet - Error(%1)").arg(nummer), 3, false, kHinweisSekunden);
}

bool frisch(const InternetTmcUmgebung& u, const QDateTime& zeit) {
  const RDSUhr& uhr = u.zustand.empfang.uhr;
  // Without a received station clock the data may be up to one hour old by the PC time. With one,
  // it must be newer than five minutes before that clock: at 14:00, later than 13:55.
  if (!uhr.empfangen()) return zeit.addSecs(3600) > u.pcZeit.ZeitJetzt();
  return zeit > uhr.lokal().addSecs(-300);
}

void weiterleitungAus(InternetTmcUmgebung& u) {
  QList<bool>& check = u.einstellungen.EinstCheck;
  // The notice must come before the loop, which clears the very setting it depends on.
  if (check.value(kWeiterleiten)) u.hinweis(QStringLiteral("Internet TMC Weitergabe AUS"), 2, false, kHinweisSekunden);
  for (const int nummer : {256, 257, 254}) {
    // value() tolerates a short list, but writing by index does not, hence the size check.
    if (nummer < check.size()) check[nummer] = false;
  }
}

}  // namespace

void InternetTMCLesen(InternetTmcUmgebung& u) {
  VerkehrsZustand& z = u.zustand;
  const bool weiterleiten = u.einstellungen.EinstCheck.value(kWeiterleiten);
  // The empty entry at index 0 puts the first header sentence at index 1, where internetIndex
  // starts.
  z.InternetTMCListe = QList<QByteArray>{QByteArray()} + internetTmcKopf();

  QFile datei(programPath(u.programmOrdner, QStringLiteral("\\Data\\TMC\\TMCInternet.dat")));
  if (!datei.exists()) {
    // With forwarding on, the header alone is offered; otherwise the received clock is reset.
    if (weiterleiten) {
      z.empfang.internetIndex = 1;
    } else {
      z.empfang.uhr = {};
    }
    return;
  }
  if (!datei.open(QIODevice::ReadOnly)) {
    fehler(u, kDateiFehler);
    return;
  }
  const InternetTmcDatei inhalt = internetTmcDateiLesen(datei.readAll(), u.locale);
  if (!inhalt.zeit.isValid()) {
    fehler(u, kTypFehler);
    return;
  }
  const QString uhrzeit = inhalt.zeit.toString(QStringLiteral("hh:mm"));
  if (!frisch(u, inhalt.zeit)) {
    u.hinweis(QStringLiteral("Internet - Daten zu alt, von ") + uhrzeit + QStringLiteral(" Uhr"), 3, false,
              kHinweisSekunden);
    if (weiterleiten) z.empfang.internetIndex = 1;
    return;
  }
  z.InternetTMCListe += inhalt.saetze;
  u.hinweis(QStringLiteral("Staudaten von %1 Uhr - %2 OK").arg(uhrzeit).arg(z.InternetTMCListe.size()), 2, false,
            kHinweisSekunden);
  z.empfang.internetIndex = 1;
  // No data line or the flag '0' turns forwarding off, and another flag sets entry 254. A missing
  // flag is reported as an error, though the sentences are already in the list.
  if (!inhalt.datenZeile || inhalt.flagge == '0') {
    weiterleitungAus(u);
  } else if (inhalt.flagge) {
    if (254 < u.einstellungen.EinstCheck.size()) u.einstellungen.EinstCheck[254] = true;
  } else {
    fehler(u, kTypFehler);
  }
}

}  // namespace korvian
