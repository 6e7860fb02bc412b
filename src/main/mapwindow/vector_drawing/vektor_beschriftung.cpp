/*
 * Decides which ways get a label and how names, place nodes and POI icons appear at a zoom. The
 * two label conditions share one zoom and class rule and differ in what they add to it. POI names
 * build on the rule for multilingual names, and the icon choice asks the caller's existence check,
 * so nothing here touches the disk itself.
 */
#include "main/mapwindow/vector_drawing/vektor_beschriftung.h"

#include <QDir>
#include <QStringList>

namespace korvian {

namespace {

// The closer the zoom, the lower the class that is enough: 40 at zoom 12, 32 at zoom 13, any from
// 14 on.
bool labelNachKlasse(int zoom, int klasse) {
  return zoom > 13 || (zoom > 12 && klasse >= 32) || (zoom > 11 && klasse >= 40);
}

// A value that may become part of a file name: no path separator, no "..", no control character.
bool schlichterNamensteil(const QString& wert) {
  if (wert.contains(QLatin1Char('/')) || wert.contains(QLatin1Char('\\')) || wert.contains(QLatin1String("..")))
    return false;
  for (const QChar c : wert) {
    if (c.category() == QChar::Other_Control) return false;
  }
  return true;
}

bool kuecheOderSterne(int poiId) { return poiId == 21235 || poiId == 21495 || poiId == 30035; }

}  // namespace

bool beschriftungA(int zoom, int klasse, bool debugModus) {
  return labelNachKlasse(zoom, klasse) || (zoom > 5 && klasse >= 46) || debugModus;
}

bool beschriftungB(int zoom, int klasse) { return labelNachKlasse(zoom, klasse) || (zoom > 5 && klasse == 48); }

// The cut text is two characters longer than the zoom value: at zoom 10, "E43 / A13 / 2" becomes
// "E43 / A13 ..".
QString kurzeStrassenNummer(const QString& nummer, int zoom) {
  return nummer.size() > zoom ? nummer.left(zoom) + QStringLiteral("..") : nummer;
}

QString mehrsprachigerName(const QString& name, bool deutsch) {
  if (!name.startsWith(QLatin1Char('|'))) return name;
  // The leading bar makes element 0 empty, so the parts count from 1; value() gives an empty
  // string for a missing part.
  const QStringList teile = name.split(QLatin1Char('|'));
  const QString teil3 = teile.value(3);
  return !teil3.isEmpty() && deutsch ? teil3 : teile.value(1);
}

QString poiName(const QString& name, bool deutsch) {
  const QString gezeigt = mehrsprachigerName(name, deutsch);
  // "||28|" has empty parts 1 and 3 and so shows "28"; an empty name without a bar stays empty.
  return gezeigt.isEmpty() && name.startsWith(QLatin1Char('|')) ? name.section(QLatin1Char('|'), 2, 2) : gezeigt;
}

int hoechsteOrtsstufe(int zoom, double diagonaleKm, bool hausnummern) {
  int stufe = zoom;
  if (zoom > 10) {
    stufe = zoom + 1;
  } else if (zoom == 1 && diagonaleKm < 100) {
    stufe = 5;
  }
  // The cap comes last, so zoom 15 first becomes 16 and then 14 without house numbers.
  return stufe > 14 && !hausnummern ? 14 : stufe;
}

std::optional<float> ortsnodeGroesse(float s, int klasse, int level, qint64 pop, int zoom) {
  float z = 0;
  if (klasse == 20) {
    if (zoom != 15) return std::nullopt;
    z = s / 25 + 3;
  } else if (pop > 1000000) {
    z = s < 1 ? 8 : s / 5 + 12;
  } else if (pop > 500000) {
    z = s < 1 ? 7 : s / 5 + 11;
  } else if (pop > 250000) {
    z = s / 5 + 10;
  } else if (pop > 100000) {
    z = s / 5 + 9;
  } else if (pop > 20000) {
    z = s / 5 + 8;
  } else if (pop > 1000) {
    z = s / 5 + 6;
  } else {
    z = s / static_cast<float>(level) + 7;
  }
  // Nodes above the zoom's own level, which hoechsteOrtsstufe lets in, are drawn two units
  // smaller.
  return level > zoom ? z - 2 : z;
}

QColor ortsnodeFarbe(int klasse, int zoom, qint64 pop) {
  if (klasse < 16) return QColor(70, 0, 0, 0xCF);
  if (zoom > 13 && klasse < 20) return QColor(0, 0, 0, 0x5F);
  if (klasse == 20) return QColor(0, 0, 0, 0x7F);
  return QColor(0, 0, 0, zoom > 11 || pop > 10000 ? 0xEF : 0xBF);
}

QString poiIconDatei(const QString& programmPfad, int poiId, const QString& iconName, const QString& poiInfo,
                     const std::function<bool(const QString&)>& existiert) {
  const QDir ordner(QDir(programmPfad).filePath(QStringLiteral("POI/OSM")));
  const auto datei = [&](const QString& name) { return ordner.filePath(name + QStringLiteral(".png")); };
  const auto gefuellt = [&](const QString& wert) { return datei(QString(iconName).replace(QLatin1String("#1"), wert)); };
  if (!kuecheOderSterne(poiId)) {
    const QString gewaehlt = datei(iconName);
    // Falls back to the icon of the thousands group, 21011 to 21000.png, without checking that it
    // exists.
    return existiert(gewaehlt) ? gewaehlt : datei(QString::number(poiId / 1000) + QStringLiteral("000"));
  }
  QString gewaehlt = datei(iconName);
  const QStringList teile = poiInfo.split(QLatin1Char('|'));
  // The text starts with a bar, so keys sit at odd indexes and values after them; a last key
  // without a value is skipped.
  for (qsizetype i = 1; i + 1 < teile.size(); i += 2) {
    const QString& schluessel = teile[i];
    if (schluessel != QLatin1String("cuisine") && schluessel != QLatin1String("stars")) continue;
    const QString& wert = teile[i + 1];
    if (schluessel == QLatin1String("cuisine") && wert == QLatin1String("pizza")) {
      gewaehlt = datei(QStringLiteral("pizza"));
    } else {
      // An empty path marks a rejected value and leads to the fallback below.
      gewaehlt = schlichterNamensteil(wert) ? gefuellt(wert) : QString();
    }
    break;
  }
  // The fallback removes "#1", giving restaurant_.png; it also serves when no key matched, since
  // the name then still holds "#1".
  return !gewaehlt.isEmpty() && existiert(gewaehlt) ? gewaehlt : gefuellt(QString());
}

}  // namespace korvian
