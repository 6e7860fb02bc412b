#pragma once

#include "main/mapwindow/vector_drawing/garmin_stufen.h"

#include <QString>

#include <array>

namespace korvian {

class DebugLog;

// What the handler of the Garmin server's events does in the map window.
class GarminEreignisFenster {
 public:
  virtual ~GarminEreignisFenster() = default;
  virtual bool garminBevorzugt() const = 0;  // setting 118
  virtual void setzeKartenQuelle(quint8 quelle) = 0;
  virtual void basiskarteVerwerfen() = 0;
  virtual bool mausAktiv() const = 0;       // a mouse action on the map is under way
  virtual bool kartenScrollen() const = 0;  // "Karte scrollen" ticked
  virtual void starteShowMap() = 0;         // Timer_ShowMap redraws on its tick
  virtual void zeichneKarte() = 0;          // redraw around the view centre at once
  virtual bool sucheWartet() const = 0;     // the street search waits for data and has text
  virtual void starteSuche() = 0;
  virtual std::array<bool, 16> imgLevels() = 0;  // the open map's levels, asked of the server
  virtual int systemMode() const = 0;
  virtual void setzeGarminStufen(const GarminStufenTabelle& stufen) = 0;
  virtual void hinweis(const QString& text) = 0;  // a notice of category 3
  virtual void setzeGarminStatus(const QString& text) = 0;
  virtual void serverFreigeben() = 0;
  virtual void showMapNeuStarten(int intervallMs) = 0;
  virtual void statesNeuLaden() = 0;
};

// Handles GarminEvent(ergebnis, text): 1 view cached, 2 levels known, 4 view not covered,
// 5 error, 6 status text, 7 release, 8 compaction started, 9 place index done; others are
// ignored. A failing step ends the handler with the line "Err: n / Garmin Event <code>".
void garminEreignis(GarminEreignisFenster& fenster, int ergebnis, const QString& text, const DebugLog& log);

}  // namespace korvian
