#pragma once

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

namespace korvian {

// One entry of the traffic message table: a decoded traffic message (EventCode 0 and above), a
// POI near the vehicle (EventCode -1) or a way point (EventCode -2, Road "WayPoint"). The
// default-constructed record is the blank record: numbers 0, texts empty, dates null (0).
// Fixed-length texts (Nature, DurationType, Urgency, PISender) are held without padding.
struct Meldung {
  double Location = 0;            // location code; POIs: warning radius in km
  std::int16_t EventCode = 0;     // ALERT-C event; -1 POI, -2 way point
  std::uint8_t Extent = 0;
  std::int16_t Diversion = 0;     // 1 with diversion advice; DANGER POIs: speed limit
  std::uint8_t Direction = 0;     // 0 positive, 1 negative direction of the location chain
  std::uint8_t Duration = 0;      // duration 0..7; POIs: warning time in seconds
  std::uint8_t UpdateClass = 0;   // column C of the event; POIs: the group's "Angle"
  std::uint8_t Directionality = 0;
  QString Nature;                 // "", "F" forecast, "S" silent
  QString DurationType;           // "D", "(D)", "L", "(L)"
  QString Urgency;
  QString DurationText;
  std::uint8_t PositionClass = 0;  // 0..8 relative to the course
  QString GroupBuffer;             // free-format bits of a multi-group message
  std::array<std::uint8_t, 7> GroupCount{};
  std::uint8_t GroupSequence = 0;
  std::int16_t Complete = 0;
  std::uint8_t ContinuityIndex = 0;
  QDateTime FirstSeen;
  QDateTime Updated;
  QDateTime Received;
  QDateTime EndTime;               // the entry expires after it
  QString PISender;
  QString Road;
  double Distance = 0;             // km to the nearer end
  double Lat1 = 0;
  double Lon1 = 0;
  double Lat2 = 0;
  double Lon2 = 0;
  QString CoordList;
  float RankValue = 0;
  std::int16_t CourseAngle = 0;    // 0..180 between course and bearing
  float ArrowAngle = 0;            // positive to the left, negative to the right
  QString Title;
  QString Text;
  QString Icon;
  QString Picture;
  QString Sound;
  std::int16_t Bold = 0;
  double Colour = 0;
  std::int32_t POIId = 0;
  QString DiversionText;
  std::int16_t SilentMerged = 0;
  std::uint8_t Announced = 0;      // 1 announced or nothing due, 0 still to announce

  bool istVerkehrsmeldung() const { return EventCode >= 0; }
  bool operator==(const Meldung&) const = default;
};

}  // namespace korvian
