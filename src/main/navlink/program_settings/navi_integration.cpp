/*
 * Shows whether a navigation program is integrated in the touch menu, or offers to integrate it.
 * The stored `NavigationID` decides: the program's own kind is only shown, "0" leads to the offer,
 * and any other kind leaves the row alone.
 */
#include "main/navlink/program_settings/navi_integration.h"

#include "main/navlink/program_settings/navi_menu.h"
#include "main/navlink/system_check/system_check.h"
#include "main/shell/languages/text_templates.h"
#include "platform/settings/registry.h"

#include <QLabel>

namespace korvian {
namespace {

void programmWert(const QString& name, const QString& wert) {
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey, name, wert);
}

}  // namespace

void naviEinbinden(SystemCheck& dialog, const NaviEinbindung& e) {
  const SystemCheckTeile& teile = dialog.teile();
  QLabel* bild = dialog.bild(QStringLiteral("IntImage"));
  SyscheckBefund& befund = dialog.lauf().befund;
  const QString titel = teile.texte.text(75, kMessageColumn);
  const auto zeigen = [&](bool ok) {
    dialog.bildSetzen(bild, ok);
    if (ok) dialog.label(QStringLiteral("StartMenuLabel"))->setText(titel + QStringLiteral(" - ") + e.anzeigeName);
    if (e.befundSetzen) befund.naviIntegriert = ok;
  };
  const QString art = Registry::StringLesen(Registry::HKEY_CURRENT_USER, SystemCheck::kProgrammKey,
                                            QStringLiteral("NavigationID"), QStringLiteral("0"));
  if (art == e.art) {
    zeigen(e.vorhanden && e.bedingung);
    return;
  }
  // The offer also needs the program file and a data source, so the user is not asked about a
  // program that could not work.
  if (art != u"0" || !e.vorhanden || !e.bedingung) return;
  if (!teile.prompts.askYesNo(titel, SystemAPI::TextVorlage(teile.vorlagen, teile.texte.text(76, kMessageColumn),
                                                             e.frageName))) {
    // Nothing is stored on No, so the next check asks again.
    zeigen(false);
    return;
  }
  QString fehler;
  // The menu goes first: if it fails, `NavigationID` stays "0" and the program does not count as
  // integrated.
  if (!naviMenueEinbinden(teile.programmOrdner, e.pic5, &fehler)) {
    teile.prompts.message(WindowPrompts::Icon::Critical, teile.texte.text(62, kMessageColumn), fehler);
    dialog.bildSetzen(bild, false);
    return;
  }
  programmWert(QStringLiteral("NavigationEXE"), e.befehl ? e.befehl(e.programm) : e.programm);
  programmWert(QStringLiteral("NavigationID"), e.art);
  // Runs after both values are stored, so an error it reports itself does not undo the
  // integration.
  if (e.danach) e.danach();
  zeigen(true);
}

}  // namespace korvian
