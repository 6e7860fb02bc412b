#pragma once

#include "platform/dao/handles/dao.h"

#include <QString>

namespace korvian {

// What the traffic database needs of the main window: its notices (`GPSWindow.Hinweis`) and
// whether the language setting is "german".
class TmcUmgebung {
 public:
  virtual ~TmcUmgebung() = default;
  virtual void Hinweis(const QString& text, int kategorie, int sekunden) = 0;
  virtual bool deutsch() const = 0;
};

// The traffic location and event database `Data/TMC/TMC_DB.res` (`SystemAPI.TMCDatenbank`):
// opened once on first need, read-only and shared (a second instance reads it too), with the
// password of the traffic settings.
class TmcDatenbank {
 public:
  static constexpr int kGeschlossen = 0;
  static constexpr int kOffen = 1;
  static constexpr int kFehlgeschlagen = 2;

  TmcDatenbank(QString programmOrdner, QString passwort, TmcUmgebung& umgebung);
  ~TmcDatenbank();
  TmcDatenbank(const TmcDatenbank&) = delete;
  TmcDatenbank& operator=(const TmcDatenbank&) = delete;

  // -1 opens (state 1, or 2 when it fails: a missing file or folder gives one notice, every
  // other failure none); any other value closes an open database (state 0).
  void TMCDatenbank(int openClose);
  int TMCDatenbankStatus() const { return status_; }
  // The open database; valid while the state is 1.
  dao::Database& TMCDatenbankObjekt() { return datenbank_; }

 private:
  void oeffnen();

  QString programmOrdner_;
  QString passwort_;
  TmcUmgebung& umgebung_;
  dao::Database datenbank_;
  int status_ = kGeschlossen;
};

// The path of TMC_DB.res below the program folder.
QString tmcDatenbankPfad(const QString& programmOrdner);

}  // namespace korvian
