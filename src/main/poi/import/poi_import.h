#pragma once

#include "main/poi/store/poi_settings.h"
#include "main/poi/store/poi_store.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace korvian {

class Clock;
class NoticeSink;
class TemplateEnvironment;
class PoiPrompts;
struct SettingsArrays;
namespace jet {
class JetConverter;
}

// What the import takes from the running program.
struct PoiImportDienste {
  QString programmPfad;
  const TemplateEnvironment* templates = nullptr;
  SettingsArrays* settings = nullptr;
  PoiPrompts* prompts = nullptr;
  NoticeSink* notices = nullptr;           // nullptr: notices dropped
  jet::JetConverter* converter = nullptr;  // POI-guide databases
  const Clock* clock = nullptr;
  std::function<void()> pumpEvents;        // lets the window process its events
  // After an import: the proximity query rebuilds its groups, the message window its trees.
  std::function<void()> afterImport;
  QString importTitel;                     // caption of the POI menu entry "Import..."
  // Compacts the closed store (path, connect); the database layer's CompactInPlace when empty.
  std::function<void(const QString&, const QString&)> compact;
};

// Kinds of POI files.
enum class PoiQuelle { Keine, Blitzerliste, BlitzerKml, Kml, Asc, Ov2, Fuehrer };

// One POI as written into a group table (speed cameras use `speed`, POI-guide rows `poiId`).
struct PoiDatensatz {
  double longitude = 0;
  double latitude = 0;
  QString text;
  QString plz;
  QString ort;
  QString speed;
  int poiId = 0;
};

// The file evaluation (`Import.Datei_Auswerten`) and the import run (`Import.ImportPOI`) of
// the POI management window, over plain values the window shows.
//
// A run writes the group under a working table name and puts it in place in one transaction
// (update: instead of the old table; add: its rows appended), so a run that stops at the error
// limit, or an update that read no POI, leaves the old group as it was.
class PoiImport {
 public:
  static constexpr int kErrorLimit = 10;
  static constexpr qint64 kProgressIntervalMs = 50;

  explicit PoiImport(PoiImportDienste dienste);

  // Evaluates the file: kind, group key, POI count, window values. False when nothing can be
  // imported (the info line says why).
  bool Datei_Auswerten(const QString& path);

  // `Import.ImportKML`: converts POIQuelle (a KML file) into the intermediate file and makes
  // that POIQuelle. False when the file did not load (the info line has the parser's reason).
  bool ImportKML();

  // `Import.ImportPOI`: imports POIQuelle into POIGruppe. dateiNummer: 0 single file, else the
  // file's number in a multi-file choice (only the first compacts the store).
  void ImportPOI(int dateiNummer = 0);

  // Window state.
  PoiFormWerte werte;
  QStringList categories;        // ComboCat entries
  QString info;                  // info line
  QString frameCaption;          // caption of the info frame
  QString POIQuelle;
  QString POIGruppe;
  PoiQuelle quelle = PoiQuelle::Keine;
  bool updateChecked = true;     // UpdateCheck ("POI-Update")
  bool updateEnabled = false;
  bool importEnabled = false;    // NowImport
  bool check2Enabled = true;
  bool pictureMissing = false;   // LabIcon red
  qint64 poiCount = -1;          // -1: unknown ("?")
  std::function<void()> onInfo;  // the info line changed during a run

  const PoiPfade& pfade() const { return pfade_; }

 private:
  void setInfo(const QString& text);
  QString text(int row, int column) const;
  void applyDefaults();
  void findPictures();
  bool evaluateGuide(const QString& path);
  std::optional<QString> evaluateText(const QString& path);
  std::vector<PoiDatensatz> readSource(QStringList& photos);
  bool writeRows(const std::vector<PoiDatensatz>& rows, int& written, int& errors);
  void reportError(int written, const QString& description);
  void compactStore();
  void notice(const QString& text, int category);

  PoiImportDienste dienste_;
  PoiPfade pfade_;
};

}  // namespace korvian
