// The map menu's position items: the position as a KML file, and the position's address.
#include "main/shell/menus/main_window_menus.h"

#include "common/vb/vb_format.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/main_window/gps_window.h"
#include "main/shell/menus/menu_links.h"
#include "main/shell/menus/position_kml.h"
#include "platform/location/position_link.h"

namespace korvian {

void MainWindowMenus::positionAlsKml() {
  // A 0 stands for "no position yet", and one zero coordinate is enough to write no file and start
  // nothing.
  if (fix_.Laenge == 0 || fix_.Breite == 0) return;
  const ProgramValues& values = window_.values();
  // Read once, so the date and the time in the description belong to the same moment.
  const QDateTime jetzt = templates_.now();
  PositionKml position;
  position.programmName = values.ProgrammName;
  position.laenge = fix_.Laenge;
  position.breite = fix_.Breite;
  // The arguments fill #1 to #4 in this order: speed, height, date, time. The line breaks are made
  // last, on the filled text, where a "µ" of the template becomes one.
  position.beschreibung = SystemAPI::Zeilenumbrueche(
      SystemAPI::TextVorlage(templates_, text(95, 1), QString::number(fix_.Geschwindigkeit),
                             QString::number(fix_.Hoehe), Format(jetzt, QStringLiteral("Short Date")),
                             Format(jetzt, QStringLiteral("Long Time"))));
  position.name = SystemAPI::TextVorlage(templates_, text(96, 2));
  position.makerServer = targets_.makerServer();
  const QString datei = values.ProgrammPfad + QLatin1Char('/') + values.ProgrammName + QStringLiteral(".kml");
  // The file is opened only after it was written successfully.
  if (PositionKmlSchreiben(datei, position)) targets_.ProgrammStarten(datei);
}

void MainWindowMenus::karteImInternet() {
  const SystemAPI::PositionsLink& link = window_.values().positionsLink;
  // Without a configured link the item does nothing.
  if (link.url.isEmpty()) return;
  const QString adresse = SystemAPI::PositionsURL(
      link, fix_.Breite, fix_.Laenge, templates_.now(),
      [this](const QString& vorlage, const QString& breite, const QString& laenge, const QString& zeit) {
        return SystemAPI::TextVorlage(templates_, vorlage, breite, laenge, zeit);
      },
      !link.datei.isEmpty());
  // ProgrammStarten opens local files as well, so only a result that is a web address may reach
  // it.
  if (isWebAddress(adresse)) targets_.ProgrammStarten(adresse);
}

}  // namespace korvian
