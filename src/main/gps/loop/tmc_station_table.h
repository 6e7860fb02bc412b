#pragma once

#include <QByteArray>
#include <QDateTime>

namespace korvian {

// The traffic decoding and its station table (slots 1..4) as the GPS loop's station search
// sees them; the traffic side implements it over its own state, tests use a fake.
class TmcSenderTabelle {
 public:
  virtual ~TmcSenderTabelle() = default;

  // `TMC_Auswerten(text, eingabe)`: a receiver record with 0; "Warten" or "Search" with 2.
  virtual void TMC_Auswerten(const QByteArray& text, int eingabe) = 0;

  virtual int frequenz(int slot) const = 0;  // MHz x 10 (875 = 87.5 MHz), 0 none
  virtual void setFrequenz(int slot, int frequenz) = 0;
  // The decoding's state of the slot; the search tells apart 0, -1, -5 and 2.
  virtual int zustand(int slot) const = 0;
  virtual void setZustand(int slot, int zustand) = 0;
  virtual int qualitaet(int slot) const = 0;  // compared with 50
  virtual void setQualitaet(int slot, int qualitaet) = 0;
  virtual bool piBekannt(int slot) const = 0;
  virtual void logoLoeschen(int slot) = 0;
  // The search moves on: PI and logo texts cleared, counter 0, name "________", the station
  // texts emptied.
  virtual void suchAnfang(int slot) = 0;
  // Two slots exchange all their columns; both counters become 0.
  virtual void tauschen(int slot, int anderer) = 0;

  virtual int& SenderNr() = 0;       // current slot
  virtual int& TMCSuchStatus() = 0;  // 0 none, 1 traffic on this station, 5 had traffic
  virtual int& TMCSuchRunde() = 0;   // 1..6
  virtual QDateTime letzterDownload() const = 0;  // `TMCLetzterDownload`
  // The 1 Hz timer sends the station records again (after a station change).
  virtual void senderRecordsWiederholen() = 0;
  // The navigation-program type last announced to the station records is forgotten.
  virtual void naviTypVergessen() = 0;
};

}  // namespace korvian
