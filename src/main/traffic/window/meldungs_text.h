#pragma once

#include <QLocale>
#include <QString>

namespace korvian {

class TemplateEnvironment;
struct Meldung;

// A distance for the head line: above 2 a whole number (half to even), else one decimal with
// the locale's separator; in miles (x 0.621) when `meilen`.
QString EntfernungsZahl(double km, bool meilen, const QLocale& locale = QLocale::system());

// The text of one entry in the tree, its lines joined by CR LF: the wrapped title, the diversion
// text (when advised, ending in "!" or `stauKlasse`), the duration text, the POI-guide hint and
// the head line "Stand hh:nn Uhr - Entfernung d km".
QString MeldungsText(const Meldung& meldung, const TemplateEnvironment& texte, bool meilen,
                     bool stauKlasse, const QLocale& locale = QLocale::system());

}  // namespace korvian
