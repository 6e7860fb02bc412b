#pragma once

#include <QString>

namespace korvian {

// `DiversionText`: the advice built from the diversion route numbers along the way, else the
// detailed advice of the optional content, else the plain advice when the message carries one.
// traegtUmleitung: a single-group message with `Diversion` 1 or a multi-group message with
// `Diversion` not 0.
QString tmcUmleitungsText(const QString& umleitungsListe, const QString& umleitungsOrt,
                          const QString& umleitungsEmpfehlung, bool traegtUmleitung);

}  // namespace korvian
