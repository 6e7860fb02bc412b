/*
 * Answers the map server interface inside the test's own process, so a test can read the requests
 * made and choose how they fail. Maintenance calls and the direct import run through one private
 * helper that logs the call and sets the error text; the started import only logs and then runs a
 * hook. Error, status, read-only and stop-cache values are kept as set, while the other calls give
 * fixed answers or do nothing.
 */
#pragma once

#include "mapserver/core/client/osm_data_api.h"

#include <QStringList>

#include <functional>

namespace korvian::testing {

// A map server object in the test's process: records the calls; a maintenance call or an import
// sets `fehler` as its LastError.
class OsmDatenFake final : public OSMDataApi {
 public:
  QString LastError() const override { return lastError; }
  void setLastError(const QString& text) override { lastError = text; }
  QString AktDir() const override { return {}; }
  void setAktDir(const QString&) override {}
  bool ReadOnly() const override { return readOnly; }
  void setReadOnly(bool an) override { readOnly = an; }
  bool dmode() const override { return false; }
  void setdmode(bool) override {}
  qint32 SystemMode() const override { return 0; }
  void setSystemMode(qint32) override {}
  bool NoMaut() const override { return false; }
  void setNoMaut(bool) override {}
  QString StatusTxt() const override { return statusTxt; }
  void setStatusTxt(const QString& text) override { statusTxt = text; }
  QString ImportLang() const override { return {}; }
  void setImportLang(const QString&) override {}
  QString POILang() const override { return {}; }
  void setPOILang(const QString&) override {}
  qint16 Routenwahl() const override { return 0; }
  void setRoutenwahl(qint16) override {}
  quint8 OSMCacheOpen() const override { return 0; }
  bool StopCache() const override { return stopCache; }
  void setStopCache(bool an) override { stopCache = an; }
  qint32 SetMaster() const override { return 0; }
  void setSetMaster(qint32) override {}
  RouteResult EndID() const override { return {}; }

  bool OSMDBCache(bool&) override { return true; }
  void VersionCheck() override {}
  void CompactDir() override { auftrag(QStringLiteral("CompactDir")); }
  qint32 ReOrgDB() override {
    auftrag(QStringLiteral("ReOrgDB"));
    return 42;
  }
  void StopAfter() override {}
  bool ImportOSM(const QString& datei) override {
    auftrag(QStringLiteral("ImportOSM ") + datei);
    // The result follows `fehler` alone; a text taken from fehlerJeDatei reaches the caller only
    // through LastError().
    return fehler.isEmpty();
  }
  void StartImport(const QString& datei) override {
    // Bypasses auftrag, so lastError keeps its value unless the hook changes it. The hook runs
    // inside this call, after the entry is in aufrufe.
    aufrufe << QStringLiteral("StartImport ") + datei;
    if (beimStart) beimStart();
  }
  void SetZielBild(double, double, double, double, qint16) override {}
  void StartCache(qint16) override {}
  void StartLoadStreets() override {}
  void StartNav(qint32, qint32, qint32, qint32, qint32, double, double) override {}
  bool NavReRoute(double, quint8) override { return false; }
  qint32 ReCache(bool&) override {
    auftrag(QStringLiteral("ReCache"));
    return 0;
  }

  QString lastError;
  QString statusTxt;
  bool readOnly = true;
  bool stopCache = false;
  QString fehler;
  std::function<void()> beimStart;  // StartImport: what arrives while the call waits
  QStringList fehlerJeDatei;  // ImportOSM: one error text per call, in order (empty = OK)
  QStringList aufrufe;

 private:
  void auftrag(const QString& name) {
    aufrufe << name;
    // The list goes first and is used up from the front: with {"", "x"} the first call clears
    // lastError, the second sets "x" and a third falls back to `fehler`. CompactDir, ReOrgDB and
    // ReCache take entries too.
    lastError = fehlerJeDatei.isEmpty() ? fehler : fehlerJeDatei.takeFirst();
  }
};

}  // namespace korvian::testing
