/*
 * Chooses one diversion text by testing the cases in order; the first must require an empty
 * detailed advice, or the route text would hide it.
 */
#include "main/traffic/decoding/tmc_umleitung.h"

namespace korvian {

QString tmcUmleitungsText(const QString& umleitungsListe, const QString& umleitungsOrt,
                          const QString& umleitungsEmpfehlung, bool traegtUmleitung) {
  if (!umleitungsListe.isEmpty() && !umleitungsOrt.isEmpty() && umleitungsEmpfehlung.isEmpty()) {
    return (traegtUmleitung ? QStringLiteral("Umleitung empfohlen! Sie können den Bereich ab ")
                            : QStringLiteral("Sie können den Bereich ab ")) +
           umleitungsOrt + QStringLiteral(" über die U ") + umleitungsListe + QStringLiteral(" umfahren.");
  }
  if (!umleitungsEmpfehlung.isEmpty()) return umleitungsEmpfehlung;
  // A route list without a place gets past the first case and ends with an empty text.
  if (traegtUmleitung && umleitungsListe.isEmpty()) return QStringLiteral("Es wird empfohlen den Bereich zu umfahren!");
  return {};
}

}  // namespace korvian
