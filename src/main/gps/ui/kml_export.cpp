/*
 * Builds a KML document of a recorded track as text, line by line, and also derives the file's
 * path and the text of the trip summary. The constructor writes the head and leaves two folders
 * open; each call of platzmarke adds a mark to the inner one and keeps its coordinate.
 * abschliessen then closes the inner folder, draws the kept coordinates as one line and closes the
 * rest. Marks must therefore be added in the order of travel and before the closing call whose
 * result is to contain them.
 */
#include "main/gps/ui/kml_export.h"

#include "common/vb/vb_format.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/shell/languages/text_templates.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace korvian {
namespace {


// Escapes <, >, & and the double quote, but not the apostrophe, so attributes built with it must
// stand in double quotes. Text inside CDATA is not passed through here as a whole, since entities
// are not resolved there by XML.
QString xmlText(const QString& text) { return text.toHtmlEscaped(); }

// A coordinate as the system writes a number, with a point.
QString zahl(double wert) { return CStr(wert); }

// Takes a duration in days. Hours are neither wrapped at 24 nor padded: 1.25 days are 108000
// seconds and give 30:00:00.
QString zeitText(double tage) {
  // Rounding to whole seconds before splitting keeps a seconds part of 60 from appearing.
  const qint64 sekunden = std::llround(tage * 86400);
  return QStringLiteral("%1:%2:%3")
      .arg(sekunden / 3600)
      .arg(sekunden / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(sekunden % 60, 2, 10, QLatin1Char('0'));
}

// Picks the section of the icon palette for the mark. Mitte leaves the switch and takes the return
// below it, which also covers a value outside the enumeration.
QString symbol(Platzmarke::Art art) {
  switch (art) {
    case Platzmarke::Art::Start:
      return QStringLiteral("<y>160</y><x>128</x><w>32</w><h>32</h>");
    case Platzmarke::Art::Ende:
      return QStringLiteral("<y>160</y><x>160</x><w>32</w><h>32</h>");
    case Platzmarke::Art::Mitte:
      break;
  }
  return QStringLiteral("<y>192</y><x>224</x><w>32</w><h>32</h>");
}

}  // namespace

KmlDokument::KmlDokument(const TemplateEnvironment& vorlagen, const KmlKopf& kopf, bool transparenzAus,
                         QString tempoEinheit)
    : vorlagen_(vorlagen), transparenzAus_(transparenzAus), tempoEinheit_(std::move(tempoEinheit)) {
  const QString name = xmlText(kopf.programmName);
  zeile(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
  zeile(QStringLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\">"));
  zeile(QStringLiteral("<Folder>"));
  zeile(QStringLiteral("  <name>GPS-Track by ") + name + QStringLiteral("</name>"));
  zeile(QStringLiteral("   <open>1</open>"));
  QString beschreibung = kopf.beschreibung;
  // "]]>" would end the CDATA section early and break the document, so a space is put into it. The
  // link added afterwards needs no such step, because xmlText turns its > into an entity.
  beschreibung.replace(QStringLiteral("]]>"), QStringLiteral("]] >"));
  if (!kopf.makerServer.isEmpty()) {
    beschreibung += QStringLiteral("<BR><a href=\"") + xmlText(kopf.makerServer) + QStringLiteral("\">") + name +
                    QStringLiteral("</a>");
  }
  zeile(QStringLiteral("   <description><![CDATA[") + beschreibung + QStringLiteral("]]></description>"));
  zeile(QStringLiteral("   <Folder>"));
  // Format is given a date with a time, so midnight fills the time; "Short Date" shows only the
  // day.
  zeile(QStringLiteral("   <name>Positions (") +
        Format(QDateTime(kopf.logDatum, QTime(0, 0)), QStringLiteral("Short Date"), QLocale()) +
        QStringLiteral(")</name>"));
  zeile(QStringLiteral("   <visibility>1</visibility>"));
  // The logo's address is built from the server, so without one the overlay is left out. Both
  // folders are open at either exit, as abschliessen expects.
  if (kopf.makerServer.isEmpty()) return;
  zeile(QStringLiteral("      <ScreenOverlay>"));
  zeile(QStringLiteral("         <name>") + name + QStringLiteral(" Logo</name>"));
  zeile(QStringLiteral("          <Icon>"));
  zeile(QStringLiteral("            <href>") + xmlText(kopf.makerServer) + QStringLiteral("/bilder/") +
        xmlText(kopf.programmName.toLower()) + QStringLiteral("earth.gif</href>"));
  zeile(QStringLiteral("          </Icon>"));
  // This point of the image is pinned to the screen point below. KML measures fractions from the
  // lower left, so the logo sits near the upper left corner.
  zeile(QStringLiteral(
      "         <overlayXY x=\"0.1\" y=\"0.8\" xunits=\"fraction\" yunits=\"fraction\"/>"));
  zeile(QStringLiteral(
      "         <screenXY x=\"0.05\" y=\"0.95\" xunits=\"fraction\" yunits=\"fraction\"/>"));
  zeile(QStringLiteral("         <size x=\"0\" y=\"0\" xunits=\"fraction\" yunits=\"fraction\"/>"));
  zeile(QStringLiteral("      </ScreenOverlay>"));
}

void KmlDokument::platzmarke(const Platzmarke& marke) {
  // Both numbers go into the coordinate list, where a comma separates the parts; a decimal comma
  // would split one value into two.
  const QString lon = zahl(marke.laenge);
  const QString lat = zahl(marke.breite);
  const QLocale locale;
  // The values fill text 95 in this order, so the template and this list must change together. The
  // unit follows the speed directly, so a space between them has to be part of tempoEinheit_.
  const QString beschreibung = SystemAPI::Zeilenumbrueche(SystemAPI::TextVorlage(
      vorlagen_, vorlagen_.texts().text(95, kTextColumn), QString::number(marke.tempo) + tempoEinheit_,
      QString::number(marke.hoeheUeberNN) + QStringLiteral(" m"), marke.zeit,
      Format(marke.laenge, QStringLiteral("0.000"), locale) + QStringLiteral(" / ") +
          Format(marke.breite, QStringLiteral("0.000"), locale),
      QString::number(marke.satelliten)));
  // The filled-in template can contain the CDATA end mark as well, so it gets the same treatment
  // as the head's description.
  QString sicher = beschreibung;
  sicher.replace(QStringLiteral("]]>"), QStringLiteral("]] >"));
  zeile(QStringLiteral("     <Placemark>"));
  zeile(QStringLiteral("       <description><![CDATA[") + sicher + QStringLiteral("]]></description>"));
  zeile(QStringLiteral("       <LookAt longitude=\"%1\" latitude=\"%2\" range=\"500\" tilt=\"0\" heading=\"0\" />")
            .arg(lon, lat));
  zeile(QStringLiteral("       <name>") + xmlText(marke.name) + QStringLiteral("</name>"));
  zeile(QStringLiteral("       <visibility>1</visibility>"));
  zeile(QStringLiteral("       <Style>"));
  zeile(QStringLiteral("         <IconStyle>"));
  if (marke.art == Platzmarke::Art::Mitte) {
    // Grows with the satellites and is cut off to fit one byte: 0 gives 30, 7 gives 240, and 8
    // would give 270 but stays at 255.
    const int rot = std::min(255, marke.satelliten * 30 + 30);
    zeile(QStringLiteral("          <color>FF%1</color>").arg(rot, 6, 16, QLatin1Char('0')).toUpper());
    zeile(QStringLiteral("           <scale>0.5</scale>"));
  }
  zeile(QStringLiteral("           <Icon>"));
  zeile(QStringLiteral("             <href>root://icons/palette-4.png</href>"));
  zeile(QStringLiteral("             ") + symbol(marke.art));
  zeile(QStringLiteral("           </Icon>"));
  zeile(QStringLiteral("         </IconStyle>"));
  zeile(QStringLiteral("       </Style>"));
  zeile(QStringLiteral("       <Point>"));
  if (!transparenzAus_) zeile(QStringLiteral("         <extrude>1</extrude>"));
  zeile(QStringLiteral("         <altitudeMode>relativeToGround</altitudeMode>"));
  // KML wants longitude before latitude, then the height. This is marke.hoehe, matching the mode
  // relative to the ground, while the description shows hoeheUeberNN.
  const QString koordinate = lon + QLatin1Char(',') + lat + QLatin1Char(',') + QString::number(marke.hoehe);
  zeile(QStringLiteral("         <coordinates>") + koordinate + QStringLiteral("</coordinates>"));
  zeile(QStringLiteral("       </Point>"));
  zeile(QStringLiteral("     </Placemark>"));
  // The same text serves again as a point of the track line, so marks and line cannot drift apart.
  koordinaten_.append(koordinate);
}

// Works on a copy of the text, so the object stays open: more marks can follow, and a later call
// returns a longer complete document.
QByteArray KmlDokument::abschliessen(const QString& spurTitel) const {
  QString text = text_;
  // Hides the member of the same name, so that the lines below go to the copy and not into text_.
  const auto zeile = [&text](const QString& inhalt) { text += inhalt + QLatin1Char('\n'); };
  // Ends the positions folder from the constructor; the track becomes its sibling in the outer
  // folder.
  zeile(QStringLiteral("   </Folder>"));
  zeile(QStringLiteral("   <Placemark>"));
  zeile(QStringLiteral("    <name>GPS-Track (") + xmlText(spurTitel) + QStringLiteral(")</name>"));
  for (const char* stil : {"    <Style>", "      <IconStyle>", "       <Icon>",
                           "          <href>root://icons/palette-4.png</href>", "          <x>32</x>",
                           "          <y>128</y>", "          <w>32</w>", "          <h>32</h>", "       </Icon>",
                           "      </IconStyle>", "    <LineStyle>", "     <color>870000ff</color>",
                           "    </LineStyle>", "    </Style>", "    <LineString>", "     <tessellate>1</tessellate>"}) {
    zeile(QString::fromLatin1(stil));
  }
  if (transparenzAus_) zeile(QStringLiteral("           <extrude>1</extrude>"));
  zeile(QStringLiteral("     <altitudeMode>relativeToGround</altitudeMode>"));
  zeile(QStringLiteral("      <coordinates>"));
  // Line breaks separate the points, as KML expects white space between them. Without marks the
  // element stays empty.
  for (const QString& koordinate : koordinaten_) zeile(koordinate);
  zeile(QStringLiteral("    </coordinates>"));
  zeile(QStringLiteral("    </LineString>"));
  zeile(QStringLiteral("   </Placemark>"));
  zeile(QStringLiteral("</Folder>"));
  zeile(QStringLiteral("</kml>"));
  // The encoding must agree with the one declared in the first line of the document.
  return text.toUtf8();
}

// Only the last suffix is replaced and the directory stays: "a.b.log" becomes "a.b.kml". A path
// that already ends in .kml comes back as the same file.
QString kmlPfad(const QString& logPfad) {
  const QFileInfo info(logPfad);
  return info.dir().filePath(info.completeBaseName() + QStringLiteral(".kml"));
}

QString auswertungsText(const TemplateEnvironment& vorlagen, const LogZusammenfassung& z, bool meilen) {
  const LanguageTexts& texte = vorlagen.texts();
  const QString strecke = QLatin1Char(' ') + texte.text(meilen ? 38 : 39, kTextColumn);
  const QString tempo = QLatin1Char(' ') + texte.text(meilen ? 8 : 9, kTextColumn);
  // Applied to the two distances only; the speeds are printed as they arrive, with the unit word
  // chosen above.
  const double faktor = meilen ? kKmInMeilen : 1.0;
  // floor rounds downwards before the cast: 12.9 becomes 12, and a height of -0.5 becomes -1,
  // where the cast alone would give 0.
  const auto ganz = [](double wert) { return QString::number(static_cast<qint64>(std::floor(wert))); };
  const QString teil1 = SystemAPI::TextVorlage(vorlagen, texte.text(93, kTextColumn), z.start, z.ende,
                                               zeitText(z.fahrzeit), zeitText(z.standzeit),
                                               ganz(z.strecke * faktor) + strecke);
  const QString teil2 = SystemAPI::TextVorlage(vorlagen, texte.text(94, kTextColumn), ganz(z.luftlinie * faktor) + strecke,
                                               ganz(z.maxTempo) + tempo, ganz(z.maxHoehe), ganz(z.mittelTempo) + tempo,
                                               QString::number(z.letzteHoehe));
  // The two parts are joined without a separator, so any break between them has to come from the
  // templates.
  return SystemAPI::Zeilenumbrueche(teil1 + teil2);
}

}  // namespace korvian
