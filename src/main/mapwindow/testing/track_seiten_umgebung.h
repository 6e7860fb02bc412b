/*
 * Builds a real track page for Google Test on temporary folders, a manual clock and recording
 * neighbours. The fixture fills the program values, creates the page with them and then drives it
 * through its own button and list. In the window recorder the last area and destination overwrite
 * earlier ones, while stops, redraws and keyboard fields add up over the test.
 */
#pragma once

#include "common/run/clock.h"
#include "common/testing/shared_data.h"
#include "common/testing/widget_application.h"
#include "main/mapwindow/testing/aufgezeichnete_hinweise.h"
#include "main/mapwindow/testing/aufgezeichnetes_tracking.h"
#include "main/mapwindow/testing/wegpunkt_tabelle.h"
#include "main/mapwindow/track_page/track_seite.h"
#include "main/shell/program_values/program_values.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/settings/registry.h"

#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian::testing {

// The map window as the track page sees it: records what the page asks of it.
class AufgezeichnetesKartenfenster final : public TrackSeitenFenster {
 public:
  void folgenAnhalten() override { ++angehalten; }
  void zeigeBereich(double lon, double lat, double zoomWert) override {
    mitteLon = lon;
    mitteLat = lat;
    zoom = zoomWert;
  }
  void neuZeichnen() override { ++gezeichnet; }
  void zielSetzen(const QString& text, float lon, float lat) override {
    zielText = text;
    zielLon = lon;
    zielLat = lat;
  }
  void ShowTouchPad(const QString& feld) override { tastaturFelder << feld; }
  int angehalten = 0;
  int gezeichnet = 0;
  QStringList tastaturFelder;
  double mitteLon = 0;
  double mitteLat = 0;
  double zoom = 0;
  QString zielText;
  float zielLon = 0;
  float zielLat = 0;
};

// A track page on a program folder and settings store of its own, with recording neighbours.
class TrackSeitenTest : public ::testing::Test {
 protected:
  // Qt needs the application object before any widget, so the page is created in this body and not
  // in a member initialiser. The values come before it because its constructor receives them.
  TrackSeitenTest() {
    widgetApplication();
    werte.ProgrammPfad = programm.path();
    werte.clock = &uhr;
    werte.settings.EinstCheck = QList<bool>(260, false);
    werte.settings.EinstFarben[1] = QStringList(30, QStringLiteral("255"));
    // Three parts separated by the character U+00B5, with the placeholders #1 to #5 for the
    // figures.
    werte.texts.SprachTexte[93][kTextColumn] =
        QStringLiteral("Start #1 - end #2\u00B5Driving time #3 - standing time #4\u00B5Distance #5");
    seite = std::make_unique<TrackSeite>(werte, fenster, TrackNachbarn{prompts, tracking, wegpunkte}, hinweise,
                                         vorlagen);
    seite->resize(282, 480);
  }
  static QString gpx(const char* name) { return sharedDataPath(QStringLiteral("gpx/") + QLatin1String(name)); }
  // Imports a file through the page's Import button.
  void importiere(const QString& datei) {
    // The answer must be in place before the click, whose handler runs within the call.
    prompts.fileAnswer = datei;
    seite->CButton_Click(19);
  }
  QStringList tagesliste() const {
    QStringList eintraege;
    for (int i = 0; i < seite->LTrackList->count(); ++i) eintraege.append(seite->LTrackList->item(i)->text());
    return eintraege;
  }

  // The declaration order matters: storeFolder reads store.path() while it is built, so store
  // precedes it, and seite stands last so that it is destroyed before the clock, values and
  // recorders it was given.
  QTemporaryDir programm;
  QTemporaryDir store;
  Registry::ScopedStoreFolder storeFolder{store.path()};
  ManualClock uhr{QDateTime(QDate(2026, 12, 13), QTime(9, 0))};
  ProgramValues werte;
  AufgezeichnetesKartenfenster fenster;
  AufgezeichnetesTracking tracking;
  AufgezeichneteHinweise hinweise;
  RecordingPrompts prompts;
  EigeneWegpunktTabelle wegpunkte;
  FesteVorlagen vorlagen;
  std::unique_ptr<TrackSeite> seite;
};

}  // namespace korvian::testing
