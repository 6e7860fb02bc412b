#pragma once

#include "platform/settings/registry.h"
#include "platform/wineprefix/wine_reg_value.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>

namespace korvian::wine {

// One registry file of a Wine prefix (system.reg, user.reg) as its lines:
//
//   WINE REGISTRY Version 2
//   ;; All keys relative to \\Machine
//   #arch=win64
//
//   [Software\\Wine\\Ports] 1700000000
//   #time=1da0c4e2f6a1b2c
//   "COM1"="/dev/ttyS0"
//   @="default value"
//   "Blob"=hex:01,02,03   (long data goes on in lines of its own after a closing "\")
//
// Changes touch only the lines of the value or key they concern; every other line stays as
// it was, byte for byte. Key paths are "\"-separated and compare case-insensitively.
class RegDatei {
 public:
  static RegDatei ausBytes(const QByteArray& bytes);
  QByteArray bytes() const;

  // "#arch=win64" in the head: 32-bit programs see HKLM "Software" under "Wow6432Node".
  bool win64() const { return win64_; }

  bool hatSchluessel(const QString& pfad) const;
  // nullptr when the key or value is missing; the empty name is the key's default value ("@").
  const RegWert* wert(const QString& pfad, const QString& name) const;
  // Direct subkeys (sections below it, or implied by deeper ones), sorted case-insensitively.
  QStringList unterschluessel(const QString& pfad) const;
  QList<Registry::ValueInfo> werte(const QString& pfad) const;

  // `zeit` (Unix seconds) stamps a section made new.
  void setzen(const QString& pfad, const QString& name, const RegWert& wert, qint64 zeit);
  void schluesselAnlegen(const QString& pfad, qint64 zeit);
  bool wertLoeschen(const QString& pfad, const QString& name);
  // False when the key is missing or still has subkeys.
  bool schluesselLoeschen(const QString& pfad);

 private:
  struct WertEintrag {
    QString name;
    qsizetype zeile = 0;   // first physical line
    qsizetype anzahl = 1;  // physical lines, continuations included
    RegWert wert;
  };
  struct Abschnitt {
    QString pfad;
    qsizetype kopf = 0;  // the "[...]" line
    qsizetype ende = 0;  // after its last non-empty line
    QList<WertEintrag> werte;
  };

  void parsen();
  const Abschnitt* abschnitt(const QString& pfad) const;
  const WertEintrag* eintrag(const QString& pfad, const QString& name) const;
  void zeilenErsetzen(qsizetype ab, qsizetype anzahl, const QByteArray& neu);
  // The lines of a section made new at the end: head and time stamp.
  QByteArray neuerAbschnitt(const QString& pfad, qint64 zeit) const;

  QList<QByteArray> zeilen_;
  bool endetMitZeilenende_ = true;
  bool win64_ = false;
  std::map<QString, Abschnitt> abschnitte_;  // folded path -> section
};

// A key path as Wine's files spell it inside "[...]": separators doubled, "[" and "]" escaped.
QByteArray wineSchluesselText(const QString& pfad);

}  // namespace korvian::wine
