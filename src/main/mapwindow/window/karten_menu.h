#pragma once

#include "main/mapwindow/view/karten_ansicht.h"

#include <QString>

#include <optional>

namespace korvian {

class OrteDatenbank;

// What the POI hover information leaves for the map's context menu: entry 6 shows the hovered
// object's web address, entry 7 copies its text and position. Empty texts hide the entries.
struct KartenInfo {
  QString adresse;
  QString text;
  KoordPaar position;  // 1/100000 degree
};

// The address of entry 6 as it may be opened: an http or https address as it stands, a bare
// "www." address with "http://" before it; empty for anything else (file:, javascript:, paths).
QString oeffenbareAdresse(const QString& adresse);

// The clipboard text of entry 7: the text, a line break and the position labelled by the
// latitude and longitude texts, the degrees in the system's number text.
QString kopierText(const KartenInfo& info, const QString& breiteText, const QString& laengeText);

// The coordinate line of the printed page for a position in 1/100000 degree.
QString druckKoordinaten(const KoordPaar& punkt, const QString& breiteText, const QString& laengeText);

// The name of the place nearest to `punkt` (1/100000 degree), only when it lies within `maxKm`.
std::optional<QString> naechsterOrt(OrteDatenbank& orte, const KoordPaar& punkt, double maxKm);

}  // namespace korvian
