/*
 * Keeps what the route request does to the window in plain public fields, so a test sets the view
 * state beforehand and reads texts and call counts afterwards. Questions are answered from those
 * fields or with fixed values, and no events are processed.
 */
#pragma once

#include "main/mapwindow/guidance/routen_steuerung.h"

namespace korvian::testing {

// The map window as the route request sees it: records captions, redraws and view changes.
class RoutenFensterFake final : public RoutenFenster {
 public:
  void beschrifteNavigation(const QString& text) override { knopf = text; }
  void suchfelderVerlassen() override { ++verlassen; }
  void folgeTimerAn() override { ++timer; }
  bool vollansicht() const override { return voll; }
  void vollansichtEin() override {
    // From here on vollansicht() answers true; the count rises on each call, even if the full view
    // was already on.
    voll = true;
    ++vollEin;
  }
  void zeichneUmMitte() override { ++gezeichnet; }
  void basiskarteVerwerfen() override { ++verworfen; }
  void ereignisseVerarbeiten() override {}
  bool karteScrollen() const override { return scrollen; }
  bool mausAktiv() const override { return false; }
  QString gewaehlterOrt() const override { return QStringLiteral("Schaan"); }
  QString gewaehlteStrasse() const override { return {}; }
  void setzeZielText(const QString& text) override { zielText = text; }
  void routenVersucheLeeren() override { ++versucheGeleert; }

  QString knopf;
  QString zielText;
  bool voll = false;
  bool scrollen = true;
  int verlassen = 0, timer = 0, vollEin = 0, gezeichnet = 0, verworfen = 0, versucheGeleert = 0;
};

}  // namespace korvian::testing
