#pragma once

// A POI installation with a Wine prefix made by the test, a fake `wine` on PATH, a clock that
// runs ahead on every look, and answers for the export's boxes and dialogs.

#include "common/files/ini_file.h"
#include "common/testing/shared_data.h"
#include "common/testing/suite_time.h"
#include "common/testing/test_files.h"
#include "main/poi/export/export_dienste.h"
#include "main/poi/export/export_lauf.h"
#include "main/poi/export/export_starter.h"
#include "main/poi/import/poi_import.h"
#include "main/poi/testing/fake_poi_prompts.h"
#include "main/poi/testing/poi_test_setup.h"
#include "main/shell/program_values/navigation_state.h"
#include "platform/wineprefix/testing/fake_wine.h"
#include "platform/wineprefix/testing/test_prefix.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFileInfo>

#include <functional>
#include <map>

namespace korvian::testing {

// The import tool's folder as the tests' settings give it, in its Windows form.
inline const QString kToolWin = QStringLiteral("C:\\Programme\\DiggerQT\\");

// 250 ms pass on every look at the tick count, so the runs' waits end at once.
class EilendeUhr final : public Clock {
 public:
  QDateTime now() const override { return QDateTime(QDate(2026, 5, 4), QTime(10, 0)).addMSecs(tick_); }
  qint64 tickMs() const override { return tick_ += 250; }

 private:
  mutable qint64 tick_ = 0;
};

// Starts through the real launcher with the fake wine, waits until the call is logged, then
// plays the outside program (the action for the called file's name, lower case).
class SpielStarter final : public PoiExportStarter {
 public:
  SpielStarter(const wine::WinePrefix& prefix, const wine::testing::FakeWine& fakeWine)
      : echt_(prefix), prefix_(prefix), wine_(fakeWine) {}
  bool programm(const QString& pfad) override { return spielen(pfad, echt_.programm(pfad)); }
  bool batch(const QString& pfad) override { return spielen(pfad, echt_.batch(pfad)); }
  bool oeffnen(const QString& pfad) override { return spielen(pfad, echt_.oeffnen(pfad)); }

  std::map<QString, std::function<void(const QString& ordner)>> programme;
  int aufrufe = 0;
  QStringList gestartet;

 private:
  bool spielen(const QString& pfad, bool ok) {
    gestartet.append(pfad);
    if (!ok) return false;
    // The detached call is logged when it ran; a loaded machine may take its time.
    ++aufrufe;
    QElapsedTimer uhr;
    uhr.start();
    while (wine::testing::dateiLesen(wine_.log()).count("---\n") < aufrufe && uhr.elapsed() < eventWaitMs()) {
      QThread::msleep(20);
    }
    const QString linux = prefix_.linuxPfad(pfad);
    const auto programm = programme.find(QFileInfo(linux).fileName().toLower());
    if (programm != programme.end()) programm->second(QFileInfo(linux).path());
    return true;
  }
  WinePoiExportStarter echt_;
  const wine::WinePrefix& prefix_;
  const wine::testing::FakeWine& wine_;
};

class FakeExportFragen final : public PoiExportFragen {
 public:
  void meldung(const QString&, const QString& text) override { meldungen.append(text); }
  bool frage(const QString&, const QString& text) override {
    fragen.append(text);
    return ja;
  }
  bool okAbbrechen(const QString&, const QString& text) override {
    fragen.append(text);
    return ok;
  }
  QString dateiWaehlen(const QString& startOrdner, const QString& filter) override {
    dialoge.append(filter);
    startOrdnerListe.append(startOrdner);
    return datei;
  }
  int rcwinKategorie(const QString& gruppenText) override {
    kategorieFragen.append(gruppenText);
    return kategorie;
  }
  QStringList meldungen, fragen, dialoge, startOrdnerListe, kategorieFragen;
  QString datei;     // the file dialog's answer (Linux path), empty = cancel
  bool ja = false;
  bool ok = true;
  int kategorie = 0;
};

struct ExportFixture {
  PoiTestInstallation inst;
  wine::testing::TestPrefix prefixOrdner;
  wine::WinePrefix prefix{prefixOrdner.ordner()};
  wine::testing::FakeWine fakeWine;
  SpielStarter starter{prefix, fakeWine};
  FakeExportFragen fragen;
  EilendeUhr uhr;
  NaviStatusRec naviStatus;
  QStringList naviBefehle;
  QString navigonOrdner = QStringLiteral("X");
  QStringList hinweise;
  QStringList webSeiten;
  int vordergrund = 0;
  PoiExportInfo info;

  PoiExportDienste dienste() {
    PoiExportDienste d;
    d.programmPfad = inst.path();
    d.templates = &inst.templates;
    d.settings = &inst.settings;
    d.clock = &uhr;
    d.hinweis = [this](const QString& text, int, bool, int) { hinweise.append(text); };
    d.prefix = &prefix;
    d.starter = &starter;
    d.fragen = &fragen;
    d.navigonOrdner = &navigonOrdner;
    d.naviStatus = &naviStatus;
    d.naviSenden = [this](int nr) {
      naviBefehle.append(QString::number(nr));
      return naviStatus.Verbindung != 0;
    };
    d.poiFensterVor = [this] { ++vordergrund; };
    d.webOeffnen = [this](const QString& seite) { webSeiten.append(seite); };
    return d;
  }

  // A file of the prefix's drive C.
  QString c(const QString& rest) const { return prefixOrdner.pfad(QStringLiteral("drive_c/") + rest); }
  void anlegen(const QString& rest, const QByteArray& inhalt = "MZ") const { wine::testing::dateiSchreiben(c(rest), inhalt); }

  // Imports the shared OV2 file as a group; its key.
  QString ov2Importieren() {
    const QString quelle = inst.file(QStringLiteral("in/umsonstdraussen.ov2"));
    QDir().mkpath(QFileInfo(quelle).path());
    writeFile(quelle, readAll(sharedDataPath(QStringLiteral("gpx/umsonstdraussen.ov2"))));
    FakePoiPrompts prompts;
    PoiImport import(inst.importDienste(prompts));
    EXPECT_TRUE(import.Datei_Auswerten(quelle)) << import.info.toStdString();
    import.ImportPOI();
    return import.POIGruppe;
  }

  // A group of the given rows (longitude, latitude, text or speed).
  void gruppe(const QString& key, const std::vector<std::tuple<double, double, QVariant>>& zeilen) {
    const PoiPfade pfade(inst.path());
    ensurePoiStore(pfade);
    PoiStoreHandle store(pfade);
    const bool blitzer = key == QLatin1String("DANGER");
    createPoiGroupTable(store.database(), key, blitzer ? PoiTabellenArt::Blitzer : PoiTabellenArt::Einfach);
    dao::Recordset table = store.database().OpenRecordset(key);
    for (const auto& [lon, lat, wert] : zeilen) {
      table.AddNew();
      table.Fields(QStringLiteral("Longitude")) = lon;
      table.Fields(QStringLiteral("Latitude")) = lat;
      table.Fields(blitzer ? QStringLiteral("Speed") : QStringLiteral("Text")) = wert;
      table.Update();
    }
    table.Close();
  }

  void einstellen(const QString& key, const QString& name, const QString& wert) {
    QDir().mkpath(PoiPfade(inst.path()).folder());
    INISchreiben(PoiPfade(inst.path()).settings(), key, name, wert);
  }
  void exportieren(const QString& key, const QString& displayName, const QString& kategorie = QStringLiteral("0")) {
    einstellen(key, QStringLiteral("NavSync"), QStringLiteral("1"));
    einstellen(key, QStringLiteral("DisplayName"), displayName);
    einstellen(key, QStringLiteral("Category"), kategorie);
  }
};

}  // namespace korvian::testing
