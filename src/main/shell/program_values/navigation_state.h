#pragma once

#include <QString>
#include <QVariant>

namespace korvian {

// The navigation state shared by the map window's guidance and the link to outside navigation
// programs: fields in their published order.
struct NaviStatusRec {
  quint8 Verbindung = 0;   // outside program: 0 none, 1 linked, 2 route active, 10 mode 9 seen
  quint8 Fuehrung = 0;     // own guidance: 0 none, 1 accepted, 2 interim, 3 guiding, 5 no route
  qint32 Punkt = 0;        // route point ending the current segment; 0 not found yet
  qint32 VorpunktLat = 0;  // 1e-5 degree
  qint32 VorpunktLon = 0;
  qint32 PunktLat = 0;
  qint32 PunktLon = 0;
  float Abstand = 0;  // distance from the segment, 1e-5 degree units
  float KmAnweisung = 0;
  quint8 Neuberechnung = 0;  // 0 none, 1 route found, 2 request again, 3 route left
  QString Anweisung;         // "template|text|free text"; empty = none
  float AnweisungEntf = 0;
  double AnweisungNodeID = 0;
  qint32 AnweisungTypID = 0;
  quint8 Ansagestufe = 0;  // 0..3
  qint32 AnweisungPunkt = 0;
  qint32 Winkel = 0;
  QString Schild;
  QString NaechsteAnweisung;
  float NaechsteEntf = 0;
  float ZielLon = 0;
  float ZielLat = 0;
  quint8 Version = 0;
  QString VersionText;
  qint16 NeueDaten = 0;  // -1 when the remaining values changed
  qint32 RestSekunden = 0;
  double RestZeit = 0;  // time of day (date serial fraction)
  qint32 RestMeter = 0;
  float RestKm = 0;
  float PosLat = 0;
  float PosLon = 0;
  // The destination.
  QString ZielText;  // shown in the main window and spoken
  QString Land;      // country or state
  QString PLZ;
  QString Ort;
  QString Strasse;
  QString Hausnummer;
  qint32 NaechsterWinkel = 0;  // `Winkel` of `NaechsteAnweisung` (its roundabout exit)
};

// The destination of the map window.
struct ZielPunktRec {
  float Laenge = 0;   // longitude, degrees
  QVariant Breite{0.0};  // latitude, degrees
};

}  // namespace korvian
