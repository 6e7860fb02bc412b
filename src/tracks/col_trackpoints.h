#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <memory>

namespace korvian {

// One track point, route point or way point: plain properties without behaviour. The store
// keeps the very object it is given, so a client hands over a new record for every fix.
class col_TrackPoints {
 public:
  // The zero date-time value of a fresh record: 30 December 1899, 00:00.
  static const QDateTime& zeroTime() {
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return zero;
  }

  float X() const { return x_; }  // longitude in degrees, east positive
  void setX(float x) { x_ = x; }
  float Y() const { return y_; }  // latitude in degrees, north positive
  void setY(float y) { y_ = y; }
  qint16 kmh() const { return kmh_; }
  void setKmh(qint16 kmh) { kmh_ = kmh; }
  qint16 hoehe() const { return hoehe_; }  // altitude in metres
  void setHoehe(qint16 hoehe) { hoehe_ = hoehe; }
  quint8 Sats() const { return sats_; }
  void setSats(quint8 sats) { sats_ = sats; }
  const QDateTime& Zeit() const { return zeit_; }  // local date and time of the fix
  void setZeit(const QDateTime& zeit) { zeit_ = zeit; }
  // Whether the altitude and the time were received with the point; a point read from a file
  // without them holds 0 and the moment it was read, which an export leaves out.
  bool HoeheEmpfangen() const { return hoeheEmpfangen_; }
  void setHoeheEmpfangen(bool empfangen) { hoeheEmpfangen_ = empfangen; }
  bool ZeitEmpfangen() const { return zeitEmpfangen_; }
  void setZeitEmpfangen(bool empfangen) { zeitEmpfangen_ = empfangen; }
  qint16 Richtung() const { return richtung_; }  // course in whole degrees
  void setRichtung(qint16 richtung) { richtung_ = richtung; }
  const QString& Bemerkung() const { return bemerkung_; }
  void setBemerkung(const QString& bemerkung) { bemerkung_ = bemerkung; }
  qint16 TrackNr() const { return trackNr_; }
  void setTrackNr(qint16 trackNr) { trackNr_ = trackNr; }
  const QString& Name() const { return name_; }
  void setName(const QString& name) { name_ = name; }
  const QString& Link() const { return link_; }
  void setLink(const QString& link) { link_ = link; }
  const QString& Symbol() const { return symbol_; }
  void setSymbol(const QString& symbol) { symbol_ = symbol; }

 private:
  float x_ = 0;
  float y_ = 0;
  qint16 kmh_ = 0;
  qint16 hoehe_ = 0;
  quint8 sats_ = 0;
  QDateTime zeit_ = zeroTime();
  bool hoeheEmpfangen_ = true;
  bool zeitEmpfangen_ = true;
  qint16 richtung_ = 0;
  QString bemerkung_;
  qint16 trackNr_ = 0;
  QString name_;
  QString link_;
  QString symbol_;
};

// A shared reference to a record, as clients and the store pass them.
using TrackPointRecord = std::shared_ptr<col_TrackPoints>;

}  // namespace korvian
