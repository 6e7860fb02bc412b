/*
 * Holds track points in an ordered list, decides which offered fixes are worth keeping and passes
 * them on to be saved in batches. A fix enters through SetTrackPoint, which compares it with the
 * last held point, adds it, widens the bounding box and starts a save once enough are held. Add
 * alone neither filters nor touches the box. Points still held when the store is released are
 * written by the destructor, unless the store is read-only.
 */
#include "tracks/track_point.h"

#include "common/vb/vb_error.h"
#include "platform/dao/handles/db_engine.h"
#include "tracks/shared_track_database.h"

#include <QCoreApplication>
#include <QtDebug>

#include <cstdlib>

namespace korvian {

namespace {

// The library's version: major, minor and revision.
constexpr int kMajorVersion = 1;
constexpr int kMinorVersion = 0;
constexpr int kRevision = 6;

// The recording filter writes a batch when this many points are held, down to kKeptAfterBatch.
constexpr qint32 kBatchTrigger = 150;

// The difference must exceed the threshold: with 5, going from 50 to 55 does not count, but 56
// does.
bool differsBeyond(int threshold, int a, int b) { return threshold > 0 && std::abs(a - b) > threshold; }

}  // namespace

// The clock is kept by address and must outlive the store. Row 0 is present from the start, as
// after a load.
TrackPoint::TrackPoint(const Clock& clock) : clock_(&clock) { trackListe_.push_back({QStringLiteral("0"), {}, {}, {}}); }

// Saving comes before closing, as it needs the open database. VbError is caught because an
// exception leaving a destructor ends the program; points that stay unsaved are then logged as
// lost.
TrackPoint::~TrackPoint() {
  try {
    dao::DBEngine::instance().Idle();
    if (!punkte_.empty() && !readOnly_) {
      if (dbStatus_ == Closed) TrackDatabase(true);
      if (dbStatus_ == Open) SaveTrackPoints(true);
    }
    TrackDatabase(false);
  } catch (const VbError& error) {
    lastError_ += QStringLiteral("*") + error.description();
  }
  if (!punkte_.empty() && !readOnly_) {
    qCritical().noquote() << "Track store: " << punkte_.size()
                          << " track points could not be saved and are lost: " << lastError_;
  }
}

QString TrackPoint::ProgVersion() {
  return QStringLiteral("%1.%2%3").arg(kMajorVersion).arg(kMinorVersion).arg(kRevision);
}

TrackPointRecord TrackPoint::Add(const TrackPointRecord& TrackP, const QString& sKey) {
  // An empty key means "no key" and may occur many times; others must be unique regardless of
  // case.
  if (!sKey.isEmpty() && findKey(sKey) != punkte_.cend()) {
    throw VbError(457, QStringLiteral("This key is already associated with an element of this collection"));
  }
  punkte_.push_back({sKey, TrackP});
  return TrackP;
}

std::deque<TrackPoint::HeldPoint>::const_iterator TrackPoint::findKey(const QString& key) const {
  for (auto it = punkte_.cbegin(); it != punkte_.cend(); ++it) {
    if (!it->key.isEmpty() && it->key.compare(key, Qt::CaseInsensitive) == 0) return it;
  }
  return punkte_.cend();
}

std::size_t TrackPoint::checkedPosition(qint32 position) const {
  if (position < 1 || position > Count()) throw VbError(9, QStringLiteral("Subscript out of range"));
  return static_cast<std::size_t>(position - 1);
}

TrackPointRecord TrackPoint::Item(qint32 position) const { return punkte_[checkedPosition(position)].point; }

TrackPointRecord TrackPoint::Item(const QString& key) const {
  const auto found = findKey(key);
  if (found == punkte_.cend()) throw VbError(5, QStringLiteral("Invalid procedure call or argument"));
  return found->point;
}

void TrackPoint::Remove(qint32 position) {
  punkte_.erase(punkte_.begin() + static_cast<std::ptrdiff_t>(checkedPosition(position)));
}

void TrackPoint::Remove(const QString& key) {
  const auto found = findKey(key);
  if (found == punkte_.cend()) throw VbError(5, QStringLiteral("Invalid procedure call or argument"));
  punkte_.erase(found);
}

// Leaves the track list of the last load in place, so TrackInfo can still use it.
void TrackPoint::Clear() {
  punkte_.clear();
  resetBox();
  trackAnzahl_ = 0;
  lastError_.clear();
}

QList<TrackPointRecord> TrackPoint::NewEnum() const {
  QList<TrackPointRecord> points;
  points.reserve(Count());
  for (const HeldPoint& held : punkte_) points.append(held.point);
  return points;
}

// The edges start inverted, so that the first point replaces them.
void TrackPoint::resetBox() {
  leftLon_ = 180;
  topLat_ = -90;
  rightLon_ = -180;
  botLat_ = 90;
}

void TrackPoint::widenBox(const col_TrackPoints& point) {
  if (point.X() > rightLon_) rightLon_ = point.X();
  if (point.X() < leftLon_) leftLon_ = point.X();
  if (point.Y() > topLat_) topLat_ = point.Y();
  if (point.Y() < botLat_) botLat_ = point.Y();
}

void TrackPoint::SetTrackPoint(const TrackPointRecord& TP) {
  if (!TP) return;
  if (!punkte_.empty()) {
    const col_TrackPoints& last = *punkte_.back().point;
    // One exceeded threshold is enough. The comparison is with the last held point, not the last
    // offered one, so a slow drift adds up until it is recorded.
    const bool record = differsBeyond(trR_, last.Richtung(), TP->Richtung()) ||
                        differsBeyond(trK_, last.kmh(), TP->kmh()) ||
                        differsBeyond(trH_, last.hoehe(), TP->hoehe()) || trK_ == -1;
    if (!record) return;
  }
  Add(TP);
  widenBox(*TP);
  if (Count() >= kBatchTrigger && !readOnly_) SaveTrackPoints(false);
}

void TrackPoint::pumpEvents() const {
  if (pump_) {
    pump_();
  } else if (QCoreApplication::instance()) {
    QCoreApplication::processEvents();
  }
}

}  // namespace korvian
