#pragma once

#include "common/run/clock.h"
#include "tracks/col_trackpoints.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace korvian {

class SharedTrackDatabase;
class StepRunner;

namespace dao {
class Database;
class Recordset;
}  // namespace dao

// The track store: an ordered list of held track points with its recording filter and
// bounding box, and the operations on the track database (saving, listing, loading,
// deleting, compacting, way points and GPX exchange). No call raises to the caller except the
// list's own position and key errors: failures and results are texts in LastError, which the
// caller shows and then empties.
class TrackPoint {
 public:
  // Lets the caller's pending events run during long work (the GPX import, the compaction).
  // The default lets timers and drawing run and keeps the user's input waiting.
  using EventPump = std::function<void()>;
  // Track numbers are whole numbers of 16 bits: a table takes no track past the last one.
  static constexpr qint16 kLastTrackNumber = 32767;

  explicit TrackPoint(const Clock& clock = systemClock());
  // Writes the held points and closes the track unless ReadOnly; closes the database.
  ~TrackPoint();
  TrackPoint(const TrackPoint&) = delete;
  TrackPoint& operator=(const TrackPoint&) = delete;

  const QString& LastError() const { return lastError_; }
  void setLastError(const QString& text) { lastError_ = text; }
  // The program folder below which "Log/Tracking/Track_DB.res" lies.
  const QString& AktDir() const { return aktDir_; }
  void setAktDir(const QString& folder) { aktDir_ = folder; }
  // Offset of the stored local times from UTC, in whole hours.
  qint16 ZeitZone() const { return zeitZone_; }
  void setZeitZone(qint16 hours) { zeitZone_ = hours; }
  // A read-only store never writes points by itself (no batch save, no save at release).
  bool ReadOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // Thresholds of the recording filter: altitude (m), speed (km/h), course (degrees); 0 or
  // below switches a test off, Tr_K -1 records every fix.
  qint16 Tr_H() const { return trH_; }
  void setTr_H(qint16 metres) { trH_ = metres; }
  qint16 Tr_K() const { return trK_; }
  void setTr_K(qint16 kmh) { trK_ = kmh; }
  qint16 Tr_R() const { return trR_; }
  void setTr_R(qint16 degrees) { trR_ = degrees; }
  // Bounding box of the held (or loaded) points; 180, -90, -180, 90 when empty.
  float KLeftLon() const { return leftLon_; }
  void setKLeftLon(float lon) { leftLon_ = lon; }
  float KTopLat() const { return topLat_; }
  void setKTopLat(float lat) { topLat_ = lat; }
  float KRightLon() const { return rightLon_; }
  void setKRightLon(float lon) { rightLon_ = lon; }
  float KBotLat() const { return botLat_; }
  void setKBotLat(float lat) { botLat_ = lat; }
  // While recording the current track number (0: not yet known); after a load the number
  // of tracks found.
  qint16 TrackAnzahl() const { return trackAnzahl_; }
  void setTrackAnzahl(qint16 count) { trackAnzahl_ = count; }
  // The database file; empty means "<AktDir>/Log/Tracking/Track_DB.res", filled in on opening.
  const QString& DBFile() const { return dbFile_; }
  void setDBFile(const QString& path) { dbFile_ = path; }

  // Held points. Positions count from 1. Item and Remove raise VbError 9 for a position
  // outside 1..Count and 5 for an unknown key; Add raises 457 for a key in use.
  TrackPointRecord Add(const TrackPointRecord& TrackP, const QString& sKey = {});
  TrackPointRecord Item(qint32 position) const;
  TrackPointRecord Item(const QString& key) const;
  qint32 Count() const { return static_cast<qint32>(punkte_.size()); }
  void Remove(qint32 position);
  void Remove(const QString& key);
  // Discards the held points unsaved, empties the box, TrackAnzahl 0, LastError "".
  void Clear();
  // The held points in position order.
  QList<TrackPointRecord> NewEnum() const;

  // Offers one fix to the recording filter; a recorded fix is held, and at 150 held points
  // (unless ReadOnly) the oldest 50 are written.
  void SetTrackPoint(const TrackPointRecord& TP);
  // All false: writes the oldest held points until 100 remain (all when 100 or fewer) and keeps
  // the track open; All true: writes every held point and closes the track. SaveTable empty:
  // the day table of the first held point. Points whose row cannot be stored stay held.
  void SaveTrackPoints(bool All = false, const QString& SaveTable = {});
  // Writes Txt into column TxtTyp of the point table's Tracks row (SearchTxt 0 or empty), of a
  // track's Trackdetail row (SearchTxt its number), or the remark of one point row (TxtTyp
  // "TrackPoint", SearchTxt its ID). A Txt with an apostrophe is refused.
  void SetTrackInfo(const QString& TrackTable, const QString& SearchTxt, const QString& TxtTyp,
                    const QString& Txt);

  // The point tables: row 0 holds the count in column 0; rows 1..n: TrackTable, Titel,
  // Bemerkung, WayPoints, TimeZone. Newest first unless a Tracks column to sort by is given.
  // Empty when the database cannot be opened or read.
  QList<QStringList> GiveDBTable(const QString& SortByTable = {});
  // The 13 texts of one track's Trackdetail row; Index is a track number or "A" followed by a
  // track's position in the last load. A missing row is made from the last load.
  QStringList TrackInfo(const QString& TrackTable, const QString& Index);
  // Appends the points of a point table (TrackNr 0: every track), at most Anzahl (> 0).
  bool LoadTrackPoints(const QString& TrackTable, qint16 TrackNr, qint32 Anzahl);
  // The numbers of the tracks of a point table that have their row in the track details, in
  // numeric order; also those a load limited in points did not reach. Empty on a failure, which
  // goes to LastError.
  QStringList StoredTrackNumbers(const QString& TrackTable);

  // Deletes one track, or the whole point table for TrackNr 0. True when it went through.
  bool DeleteDB(const QString& TrackTable, qint16 TrackNr);
  // Compacts the closed database in place, keeping the compacted copy as the backup
  // "Track_DB.sav"; on failure the database stays as it was. Without a database file (a fresh
  // install) there is nothing to compact and nothing is reported.
  void DBCompact();

  // True opens (creating and upgrading the file when needed) unless open; anything else closes.
  void TrackDatabase(bool OpenClose);
  // Creates table 1 Tracks, 2 InfoDB, 3 Trackdetail, 4 WayPoints or 5 the point table SaveTable.
  void MakeTable(quint8 Index, const QString& SaveTable = {});
  // Brings the open database from AltVersion to the current layout and records the version.
  void UpdateDataBase(float AltVersion);

  // Writes the held points as way points of TrackTable and removes them.
  void SaveWayPoints(const QString& TrackTable, const QString& SaveTable = {});
  // Appends at most Anzahl way points of TrackTable (TrackNr 0: of every track).
  bool LoadWayPoints(const QString& TrackTable, qint16 TrackNr, qint32 Anzahl, const QString& LoadTable = {});

  // Writes a track (TrackNr 0: every track of the table) as a GPX 1.0 file; the number of
  // points written, or 0 with the failure in LastError when the file cannot be written.
  qint32 ExportGPX(const QString& XMLFileName, const QString& TrackTable, qint16 TrackNr);
  // Reads a GPX 1.0 or 1.1 file into the point table named after the file; the number of
  // points read, 0 when nothing of the file reached the store (it could not be parsed, the
  // store could not be opened, the commit failed: LastError says why). Every point of the file
  // is stored (the recording filter and ReadOnly do not apply), the first track follows the
  // table's last one, and the caller's held points are left out and held again afterwards.
  // TrackAnzahl ends one after the last track stored. Everything it writes reaches the file at
  // its end, in one transaction (other writes of this process to the same file join it): cut
  // off before, it leaves the database as it was. The user's input to the program is dropped
  // while it runs (UserInputPause); the program's end asked meanwhile, also while the file is
  // read and parsed, cuts it off at its next look (EndWatch): nothing committed, 0 returned and
  // no LastError (the program ends).
  qint32 ImportGPX(const QString& XMLFileName);

  // The version the library records in its databases ("1.06").
  static QString ProgVersion();
  // The event pump used during long work; by default Qt's pending events are processed.
  void setEventPump(EventPump pump) { pump_ = std::move(pump); }

 private:
  struct HeldPoint {
    QString key;
    TrackPointRecord point;
  };
  // One track met by the last load: its number, first and last time, first remark.
  struct TrackListRow {
    QString number;
    QDateTime start;
    QDateTime end;
    QString remark;
  };
  enum DbState : quint8 { Closed = 0, Open = 1, Failed = 2 };

  // Opens the database when it is closed; true when it is open afterwards.
  bool ensureOpen();
  void openDatabase();
  // Gives a new store its tables and version row; raises when one is missing.
  void makeNewStore(dao::Database& built);
  // A store without its Tracks table (cut off while made by an earlier version) gets the tables
  // it lacks, keeping what it holds: point tables written into it are listed again.
  void makeStoreWhole();
  // Gives the track details the index their lookups by point table and track number take, where
  // they lack it (on every opening and upgrade; the recorded version stays).
  void indexTrackRows();
  void checkVersion();
  void closeDatabase();
  void handleOpenFailure(int number, const QString& description);
  void repairDefaultDatabase();
  dao::Database& db();
  QString defaultDatabasePath() const;
  QString trackingFile(const QString& name) const;
  QString backupPath() const;

  // MakeTable with the caller's pending failure: cleared first, the table's last one left.
  void makeTable(quint8 index, const QString& saveTable, StepRunner& runner);
  void renameTracksColumn(const QString& from, const QString& to);
  void convertDateTableNames(StepRunner& runner);

  void resetBox();
  void widenBox(const col_TrackPoints& point);
  std::deque<HeldPoint>::const_iterator findKey(const QString& key) const;
  std::size_t checkedPosition(qint32 position) const;
  void pumpEvents() const;

  // Creates the point table with its Tracks row when it is missing; false when no point table
  // of that name can be written (the failure is pending in runner).
  bool ensurePointTable(StepRunner& runner, const QString& table);
  void createTrackRowIfMissing(StepRunner& runner, const QString& table, const QString& number);
  // `withMissing`: the table has the column of the values a point lacks.
  void writeHeldPoints(StepRunner& runner, const QString& table, dao::Recordset& points, bool all, bool withMissing);
  void insertHeldPoints(const QString& sql, const QString& number, std::size_t rows, bool withMissing);
  bool appendHeldPoint(StepRunner& runner, dao::Recordset& points, const col_TrackPoints& point, const QString& number,
                       bool withMissing);
  void closeTrackRow(StepRunner& runner, const QString& table, const QString& number, const QDateTime& end);
  // What storing an imported track the short way needs to know of its point table, learnt once
  // a track of the import went in the careful way: whether the table has the column of missing
  // values, and the highest track number that has a row in the track details.
  struct ShortTrackWay {
    bool withMissing = false;
    double highestRow = 0;
    // The widths of the track details' title and remark columns.
    int titleWidth = 0;
    int remarkWidth = 0;
    // The statement writing a track of that many points, made the first time a track has that
    // many: a logbook's tracks mostly share a few lengths.
    std::map<std::size_t, QString> insertSqlByRows;
  };
  // After a careful save: the highest row is looked up the first time only (the import's
  // numbers only grow past it), the column after each (the save may have added it). Nothing when
  // the table cannot tell.
  std::optional<ShortTrackWay> shortTrackWayInto(const QString& table, const std::optional<ShortTrackWay>& known);
  // Stores the held points of an imported track of at most one statement's rows as the next
  // track of the point table, with its row in the track details holding its end, box, title and
  // remark: what SaveTrackPoints(true) and SetTrackInfo store, in two statements. False when it
  // wrote nothing (the track's number may have a row in the track
  // details already, the table lacks the column of missing values its points need, or the points
  // cannot be written at once): the careful way then takes the track. today: the clock's date.
  bool saveShortImportedTrack(const QString& table, ShortTrackWay& way, const QString& title,
                              const QString& remark, const QDate& today);
  // The number of the track saved last, once a save stored one.
  qint16 lastSavedTrackNumber() const;
  // The width of a Text column as the table's definition gives it (no bound for other types);
  // VbError 3061 when the table has no such column.
  int textWidth(const QString& table, const QString& column);
  // Writes the oldest held points of a track still being read into its table, keeping the
  // track open; false when not every one of them found its place or a failure was reported.
  bool saveTrackPiece(const QString& table);
  bool deleteTable(const QString& table);
  bool deleteStep(const std::function<void()>& statement);
  // SaveWayPoints raising its second failure to the caller.
  void saveWayPoints(const QString& trackTable, const QString& saveTable);
  // Writes the way points held while a file is still being read; false when not every one was
  // written (a failure is met again by the last save).
  bool saveWayPointPiece(const QString& trackTable);

  const Clock* clock_;
  EventPump pump_;
  QString lastError_;
  QString aktDir_;
  qint16 zeitZone_ = 0;
  bool readOnly_ = false;
  qint16 trH_ = 5;
  qint16 trK_ = 5;
  qint16 trR_ = 5;
  float leftLon_ = 180;
  float topLat_ = -90;
  float rightLon_ = -180;
  float botLat_ = 90;
  qint16 trackAnzahl_ = 0;
  QString dbFile_;

  std::deque<HeldPoint> punkte_;
  std::shared_ptr<SharedTrackDatabase> trackDb_;
  dao::Database* newDb_ = nullptr;  // a new store while it gets its tables, before it takes its name
  DbState dbStatus_ = Closed;
  std::vector<TrackListRow> trackListe_;
};

}  // namespace korvian
