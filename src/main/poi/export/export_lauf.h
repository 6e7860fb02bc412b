#pragma once

#include "main/poi/export/export_dienste.h"
#include "main/poi/store/poi_store.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace korvian {

// One POI row as the exporters read it.
struct PoiExportZeile {
  double longitude = 0;
  double latitude = 0;
  QVariant text;   // Null when the column holds nothing or is missing
  QVariant speed;
};

// The info line of the POI window, shared by the runs and the window.
struct PoiExportInfo {
  QString text;
  std::function<void()> geaendert;
  void setzen(const QString& neu);
  void anhaengen(const QString& mehr) { setzen(text + mehr); }
};

// One export run and its conventions: the step text, guarded steps with one retry after a
// permission error, the exported count with its progress dots, the POI store opened once and
// closed with the run, the groups marked for export and their rows.
class PoiExportLauf {
 public:
  PoiExportLauf(const PoiExportDienste& dienste, PoiExportInfo& info);
  ~PoiExportLauf();
  PoiExportLauf(const PoiExportLauf&) = delete;
  PoiExportLauf& operator=(const PoiExportLauf&) = delete;

  QString schrittText = QStringLiteral("INIT");
  int anzahl = 0;

  // Runs one step. On a failure the info line names it; after error 70 (unless the step text is
  // already "Error") the step text becomes "Error", the run waits 3000 ms and repeats the step
  // once. False when the run ends.
  bool schritt(const std::function<void()>& arbeit);

  // Opens the store (once); false with "Please import POIs over POI Import.." when it is missing
  // or fails to open (the info line then names the error).
  bool storeOeffnen();
  // The rows of a group; nullopt (the info line says "Export - no datas - " and the display
  // name) when it has none, or when reading failed.
  std::optional<std::vector<PoiExportZeile>> zeilen(const QString& gruppe);

  // Of a list of groups, those whose `NavSync` reads as 1, with their 1-based positions.
  std::vector<std::pair<int, QString>> exportGruppen(const QStringList& gruppenListe) const;
  QString einstellung(const QString& gruppe, const QString& schluessel, const QString& vorgabe = {}) const;
  QString displayName(const QString& gruppe) const { return einstellung(gruppe, QStringLiteral("DisplayName")); }
  // The group's `Picture` with "#1" as the program folder.
  QString bild(const QString& gruppe) const;

  // Counts a written row; every 1000 rows events run and a "." is appended.
  void gezaehlt();
  void pause(qint64 ms) const;
  void pumpen() const;
  void hinweis(const QString& text) const;

  PoiExportInfo& info;
  const PoiExportDienste& dienste;
  const PoiPfade pfade;

 private:
  void fehlerZeigen(int nummer, const QString& beschreibung);
  std::unique_ptr<PoiStoreHandle> store_;
};

// The text of a stored coordinate ("." as decimal point); "0" for 0.
QString koordinatenText(double wert);

}  // namespace korvian
