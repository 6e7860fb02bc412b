// GPX 1.0 and 1.1 import: tracks and routes become tracks of one point table, way points go
// to the way-point table. Files of earlier versions of the export are read as they were written.
#include "common/files/path_functions.h"
#include "common/run/clock.h"
#include "common/run/step_runner.h"
#include "common/run/user_input_pause.h"
#include "common/vb/vb_error.h"
#include "common/vb/vb_rounding.h"
#include "platform/dao/handles/held_writes.h"
#include "platform/formats/xml_text.h"
#include "tracks/end_watch.h"
#include "tracks/file_bytes.h"
#include "tracks/gpx_creator.h"
#include "tracks/gpx_element_groups.h"
#include "tracks/gpx_import_number.h"
#include "tracks/gpx_table_name.h"
#include "tracks/memory/parse_arena.h"
#include "tracks/track_failure.h"
#include "tracks/track_functions.h"
#include "tracks/track_point.h"

#include <QFile>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace korvian {

namespace {

// The text of an element holding one run of text and nothing else, as parsed (into the element
// itself); else nullptr.
const char* soleText(const pugi::xml_node& element) {
  const char* text = element.value();
  return *text != 0 && !element.first_child() ? text : nullptr;
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text without the white space at its ends, as QString::trimmed reads ASCII text.
std::string_view trimmedAscii(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The element's text content: all text below it, white space at the ends removed. Plain ASCII
// text is taken as it stands in the document.
QString textOf(const pugi::xml_node& node) {
  if (const char* text = soleText(node); text && isAscii(text)) {
    const std::string_view trimmed = trimmedAscii(text);
    return QString::fromLatin1(trimmed.data(), static_cast<qsizetype>(trimmed.size()));
  }
  return QString::fromStdString(xmlTextContent(node)).trimmed();
}

// ValLocale of the element's text content.
double numberIn(const pugi::xml_node& element) {
  const char* text = soleText(element);
  return text ? gpxNumber(text) : ValLocale(textOf(element));
}

// A coordinate in single precision; one beyond its range is an overflow.
float single(double value) {
  if (!(std::fabs(value) <= std::numeric_limits<float>::max())) throw VbError(6, QStringLiteral("Overflow"));
  return static_cast<float>(value);
}

qint16 roundedNumber(const pugi::xml_node& element) { return CInt(numberIn(element)); }

quint8 satelliteCount(const pugi::xml_node& element) {
  const qint16 count = CInt(numberIn(element));
  if (count < 0 || count > 255) throw VbError(6, QStringLiteral("Overflow"));
  return static_cast<quint8>(count);
}

char32_t charAt(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }
char32_t charAt(QStringView text, qsizetype i) { return text[i].unicode(); }
int digitOf(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }
int digitOf(QChar c) { return c.isDigit() ? c.digitValue() : -1; }

// The whole number written with exactly these digits of text, or -1.
template <typename Text>
int digits(Text text, std::size_t from, std::size_t count) {
  if (static_cast<std::size_t>(text.size()) < from + count) return -1;
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    const int digit = digitOf(text[static_cast<decltype(text.size())>(i)]);
    if (digit < 0) return -1;
    value = value * 10 + digit;
  }
  return value;
}

// A GPX time stamp: the date in characters 1 to 10 ("2014-05-01"), the time of day in 12 to
// 19 ("22:30:00"); anything after (fractions, zone) is ignored.
template <typename Text>
QDateTime gpxTime(Text text, int zoneHours) {
  const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
  const QTime time(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2));
  const bool separated = text.size() >= 19 && charAt(text, 4) == U'-' && charAt(text, 7) == U'-' &&
                         charAt(text, 13) == U':' && charAt(text, 16) == U':';
  if (!separated || !date.isValid() || !time.isValid()) throw VbError(13, QStringLiteral("Type mismatch"));
  return addHours(QDateTime(date, time, Qt::UTC), zoneHours);
}

// The time stamp of a time element; plain ASCII text is read as it stands in the document.
QDateTime timeIn(const pugi::xml_node& element, int zoneHours) {
  const char* text = soleText(element);
  if (text && isAscii(text)) return gpxTime(trimmedAscii(text), zoneHours);
  return gpxTime(QStringView(textOf(element)), zoneHours);
}

// A record at the element's position, timed at now until a time child says otherwise; each
// listed child is then read by readChild(name, child). A child that cannot be read leaves its
// field as it was and its failure pending in runner. Altitude and time count as received only
// once a child gave them.
template <typename ReadChild>
TrackPointRecord pointOf(const pugi::xml_node& node, const QDateTime& now, StepRunner& runner, ReadChild readChild) {
  auto point = std::make_shared<col_TrackPoints>();
  runner.run([&] { point->setX(single(gpxNumber(node.attribute("lon").value()))); });
  runner.run([&] { point->setY(single(gpxNumber(node.attribute("lat").value()))); });
  point->setZeit(now);
  point->setZeitEmpfangen(false);
  point->setHoeheEmpfangen(false);
  // One guarded run reads the children up to one that fails; the next run goes on after it.
  pugi::xml_node child = node.first_child();
  while (child) {
    runner.run([&] {
      for (; child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) readChild(*point, child.name(), child);
      }
    });
    if (child) child = child.next_sibling();
  }
  return point;
}

bool is(const char* name, const char* wanted) { return std::strcmp(name, wanted) == 0; }

void setReceivedHeight(col_TrackPoints& point, qint16 metres) {
  point.setHoehe(metres);
  point.setHoeheEmpfangen(true);
}

void setReceivedTime(col_TrackPoints& point, const QDateTime& time) {
  point.setZeit(time);
  point.setZeitEmpfangen(true);
}

// How a file carries its values: the files of earlier versions of the export put the course in
// `ele`, km/h in `speed` and the altitude in `geoidheight`; every other file as GPX means them.
enum class ValueLayout { Gpx, EarlierTrailkeep };

ValueLayout layoutOf(const pugi::xml_node& root) {
  return std::string_view(root.attribute("creator").value()) == kGpxCreatorFrueher ? ValueLayout::EarlierTrailkeep
                                                                                 : ValueLayout::Gpx;
}

// km/h of a speed in metres per second.
qint16 kmhOf(const pugi::xml_node& element) {
  constexpr double kKmhPerMetreSecond = 3.6;
  return CInt(numberIn(element) * kKmhPerMetreSecond);
}

// A track or route point.
TrackPointRecord trackPointOf(const pugi::xml_node& node, const QDateTime& now, int zoneHours, ValueLayout layout,
                              StepRunner& runner) {
  const bool earlier = layout == ValueLayout::EarlierTrailkeep;
  return pointOf(node, now, runner, [zoneHours, earlier](col_TrackPoints& point, const char* name,
                                                         const pugi::xml_node& child) {
    if (is(name, "speed")) {
      point.setKmh(earlier ? roundedNumber(child) : kmhOf(child));
    } else if (is(name, "sat")) {
      point.setSats(satelliteCount(child));
    } else if (is(name, "ele")) {
      if (earlier) {
        point.setRichtung(roundedNumber(child));
      } else {
        setReceivedHeight(point, roundedNumber(child));
      }
    } else if (is(name, "course")) {
      if (!earlier) point.setRichtung(roundedNumber(child));
    } else if (is(name, "geoidheight")) {
      if (earlier) setReceivedHeight(point, roundedNumber(child));
    } else if (is(name, "symbol")) {
      point.setSymbol(textOf(child));
    } else if (is(name, "name")) {
      point.setBemerkung(textOf(child));
    } else if (is(name, "time")) {
      setReceivedTime(point, timeIn(child, zoneHours));
    }
  });
}

// A whole number written as such (no decimal-separator handling).
qint16 wholeNumber(const QString& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok) throw VbError(13, QStringLiteral("Type mismatch"));
  return CInt(value);
}

TrackPointRecord wayPointOf(const pugi::xml_node& node, const QDateTime& now, int zoneHours, ValueLayout layout,
                            qint16 trackNr, StepRunner& runner) {
  const bool earlier = layout == ValueLayout::EarlierTrailkeep;
  TrackPointRecord point = pointOf(
      node, now, runner, [zoneHours, earlier](col_TrackPoints& point, const char* name, const pugi::xml_node& child) {
        if (is(name, "name")) {
          point.setName(textOf(child));
        } else if (is(name, "desc")) {
          point.setBemerkung(textOf(child));
        } else if (is(name, "ele")) {
          if (!earlier) setReceivedHeight(point, roundedNumber(child));
        } else if (is(name, "geoidheight")) {
          if (earlier) setReceivedHeight(point, wholeNumber(textOf(child)));
        } else if (is(name, "link") || is(name, "url")) {
          point.setLink(textOf(child));
        } else if (is(name, "sym")) {
          point.setSymbol(textOf(child));
        } else if (is(name, "time")) {
          setReceivedTime(point, timeIn(child, zoneHours));
        }
      });
  point->setTrackNr(trackNr);
  return point;
}

// The text of the element's own child of that name, "" when it has none (the last one counts).
QString ownChildText(const pugi::xml_node& node, const char* name) {
  QString text;
  for (pugi::xml_node child = node.child(name); child; child = child.next_sibling(name)) text = textOf(child);
  return text;
}

// The first item, in document order, of a container other than root; null when there is none.
pugi::xml_node firstItemBelowTheRoot(const ElementGroups& found, const pugi::xml_node& root) {
  std::size_t first = found.items().size();
  for (const ElementGroups::Group& group : found.groups()) {
    if (group.container != root && group.begin < group.end) first = std::min(first, group.begin);
  }
  return first < found.items().size() ? found.items()[first] : pugi::xml_node();
}

// Plain ASCII without NUL bytes reads the same in every encoding that could be declared for it,
// so it is parsed as UTF-8 as it stands, without a conversion; other bytes say their encoding.
pugi::xml_encoding encodingOf(const FileBytes& bytes) {
  const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0 && byte < 0x80;
  });
  return ascii ? pugi::encoding_utf8 : pugi::encoding_auto;
}

// The parsed tree of a file of points takes two to three times its bytes; the arena grows past
// its first piece where needed, and memory it never touches costs nothing.
constexpr std::size_t kTreeBytesPerFileByte = 3;

// A long track or list of way points is written in pieces while it is read, so that no more
// than about this many of its points are held at once: fresh memory costs a process more than writing a piece.
constexpr std::size_t kPointsPerPiece = 10000;

// The moment at which a point without a time of its own is read. The wall clock is read again
// only once the tick count has moved on by a second, and in between the ticks are added to its
// last reading: each reading looks the local zone up again, and once for every track of a
// logbook of thousands it took a twentieth of the import.
class ReadingMoment {
 public:
  explicit ReadingMoment(const Clock& clock) : clock_(clock) {}

  QDateTime now() {
    constexpr qint64 kReadAgainMs = 1000;
    const qint64 tick = clock_.tickMs();
    if (!read_ || tick - readAtTick_ >= kReadAgainMs) {
      lastReading_ = calendarTime(clock_.now());
      readAtTick_ = tick;
      read_ = true;
    }
    return lastReading_.addMSecs(tick - readAtTick_);
  }

 private:
  const Clock& clock_;
  QDateTime lastReading_;
  qint64 readAtTick_ = 0;
  bool read_ = false;
};

int lineAt(const QByteArray& bytes, std::ptrdiff_t offset) {
  const auto end = bytes.cbegin() + std::clamp<std::ptrdiff_t>(offset, 0, bytes.size());
  return 1 + static_cast<int>(std::count(bytes.cbegin(), end, '\n'));
}

}  // namespace

// The line of the file at which parsing stopped (the parsed bytes are changed by the parser).
int lineOfFileAt(QFile& file, std::ptrdiff_t offset) {
  return file.seek(0) ? lineAt(file.readAll(), offset) : 0;
}

qint32 TrackPoint::ImportGPX(const QString& XMLFileName) {
  // While events run no tap of the user starts a second write into the store or reloads it.
  const UserInputPause inputPause;
  // The program's end asked while the file is read or parsed, or at a pump of the import, cuts
  // the import off there, with nothing of it committed and no text (the program ends).
  EndWatch endWatch(*clock_, [this] { pumpEvents(); });
  const auto endedWhileRead = [this] {
    lastError_.clear();
    return 0;
  };

  QFile file(XMLFileName);
  std::optional<FileBytes> bytes;
  std::optional<ParseArena> arena;  // outlives the document
  pugi::xml_document document;
  pugi::xml_parse_result parsed;
  if (!endWatch.goOn()) return endedWhileRead();
  if (file.open(QIODevice::ReadOnly)) {
    bytes.emplace(file, [&] { return endWatch.goOn(); });
    if (endWatch.ended()) return endedWhileRead();
    // Default parsing (no document type processing, nothing fetched), in the bytes as read and
    // with each element's text kept in the element, the tree in an arena of its own: fresh
    // memory costs a process more than the parsing itself.
    arena.emplace(bytes->size() * kTreeBytesPerFileByte);
    const ParseArena::Use use(*arena, [&] { return endWatch.goOn(); });
    parsed = document.load_buffer_inplace(bytes->data(), bytes->size(), pugi::parse_default | pugi::parse_embed_pcdata,
                                          encodingOf(*bytes));
  } else {
    parsed.status = pugi::status_file_not_found;
  }
  if (endWatch.ended()) return endedWhileRead();
  if (!parsed) {
    const bool missing = parsed.status == pugi::status_file_not_found;
    const QString reason = missing ? file.errorString() : QString::fromUtf8(parsed.description());
    lastError_ = QStringLiteral("Error:") + reason + QStringLiteral("\rLine: ") +
                 QString::number(missing ? 0 : lineOfFileAt(file, parsed.offset));
    return 0;
  }

  // An import that cannot reach its store says so and stores nothing (a store that failed
  // before is tried again).
  if (dbStatus_ == Failed) TrackDatabase(true);
  if (!ensureOpen()) {
    lastError_ = QStringLiteral("Error while Import: ") + lastError_;
    return 0;
  }

  const QString table = gpxTableName(XMLFileName);
  const ValueLayout layout = layoutOf(document.document_element());
  // The import numbers its tracks after the table's last one and reports into an empty text;
  // its points bypass the recording filter and are stored by the import alone, so the caller's
  // held points stay out of it and are held again afterwards.
  lastError_.clear();
  const qint16 callersTrackCount = std::exchange(trackAnzahl_, qint16{0});
  std::deque<HeldPoint> callersPoints;
  callersPoints.swap(punkte_);

  ElementGroups tracks("trk", "trkpt");
  ElementGroups routes("rte", "rtept");
  ElementGroups wayPointNodes(nullptr, "wpt");
  ElementGroups metadataNames("metadata", "name");
  ElementGroups metadataDescriptions("metadata", "desc");
  collectGroups(document, {&tracks, &routes, &wayPointNodes, &metadataNames, &metadataDescriptions});

  // The whole file or nothing: what the import writes reaches the database only at its end, so
  // an import cut off at any moment leaves the database as it was.
  dao::HeldWrites held(db());

  struct CutOff {};
  const auto pumpUnlessEnding = [&] {
    if (!endWatch.pumpNow()) throw CutOff{};
  };

  StepRunner runner;
  const auto failureCheck = [&] {
    if (runner.lastError() == 0) return;
    lastError_ = failureText(QStringLiteral("Error while Import: "), runner);
    runner.clearError();
  };
  qint32 trackPoints = 0;
  qint32 routePoints = 0;
  qint32 wayPoints = 0;
  qint16 lastStoredTrack = -1;

  // What the short way needs to know of the table, once a track went in the careful way.
  std::optional<ShortTrackWay> shortWay;
  ReadingMoment readingMoment(*clock_);
  bool tableRefusesTracks = false;
  const auto importTracks = [&](const ElementGroups& found, qint32& counter) {
    for (const ElementGroups::Group& group : found.groups()) {
      // Points without a time of their own get the moment their track is read.
      const QDateTime now = readingMoment.now();
      // Each track's row gets the box of its own points.
      resetBox();
      // After a piece that was not written whole the rest of the track waits for its end.
      bool inPieces = true;
      for (std::size_t i = group.begin; i < group.end; ++i) {
        ++counter;
        const TrackPointRecord point = trackPointOf(found.items()[i], now, zeitZone_, layout, runner);
        Add(point);
        widenBox(*point);
        if (inPieces && punkte_.size() >= kPointsPerPiece) {
          inPieces = saveTrackPiece(table);
          pumpUnlessEnding();
        }
      }
      pumpUnlessEnding();
      const QString title = ownChildText(group.container, "name");
      const QString remark = ownChildText(group.container, "desc");
      bool stored = false;
      bool textsStored = false;
      if (!punkte_.empty() && tableRefusesTracks) {
        // Its failure is reported already; the table would only refuse each track again.
        punkte_.clear();
      } else if (!punkte_.empty()) {
        // Once a track went into the table the careful way, a short track takes two statements.
        textsStored = shortWay && saveShortImportedTrack(table, *shortWay, title, remark, now.date());
        if (!textsStored) SaveTrackPoints(true, table);
        // Points that found no place stay in the file; they must not join the next track.
        stored = punkte_.empty();
        if (stored) lastStoredTrack = lastSavedTrackNumber();
        // A track that got no number at all: the table cannot be written or took its last number.
        tableRefusesTracks = !stored && trackAnzahl_ == 0;
        punkte_.clear();
        if (stored && !textsStored) shortWay = shortTrackWayInto(table, shortWay);
        pumpUnlessEnding();
      }
      failureCheck();
      if (stored) {
        const QString number = QString::number(lastStoredTrack);
        if (!textsStored) {
          SetTrackInfo(table, number, QStringLiteral("Titel"), title);
          SetTrackInfo(table, number, QStringLiteral("Bemerkung"), remark);
        }
      }
    }
  };
  bool committed = false;
  try {
    importTracks(tracks, trackPoints);
    importTracks(routes, routePoints);

    const QDateTime now = readingMoment.now();
    // Way points too are written in pieces until one piece is not written whole; its failure is
    // met again by the last save.
    bool wayPointsInPieces = true;
    for (const pugi::xml_node& node : wayPointNodes.items()) {
      ++wayPoints;
      Add(wayPointOf(node, now, zeitZone_, layout, lastStoredTrack, runner));
      if (wayPointsInPieces && punkte_.size() >= kPointsPerPiece) {
        wayPointsInPieces = saveWayPointPiece(table);
        pumpUnlessEnding();
      }
    }
    if (wayPoints > 0) {
      pumpUnlessEnding();
      const bool wayPointsStored = runner.run([&] { saveWayPoints(table, {}); });
      punkte_.clear();
      pumpUnlessEnding();
      failureCheck();
      // Way points without a track still give the table its row, so that the list shows them.
      if (wayPointsStored) ensurePointTable(runner, table);
      SetTrackInfo(table, QStringLiteral("0"), QStringLiteral("WayPoints"), QStringLiteral("1"));
    }
    failureCheck();

    if (lastError_.isEmpty()) {
      QString summary = QStringLiteral("Import from ") + NurDateiname(XMLFileName) + QStringLiteral(" :\r");
      if (trackPoints > 0) summary += QString::number(trackPoints) + QStringLiteral(" TrackPoints ");
      if (routePoints > 0) summary += QStringLiteral("/ ") + QString::number(routePoints) + QStringLiteral(" RoutePoints ");
      if (wayPoints > 0) summary += QStringLiteral("/ ") + QString::number(wayPoints) + QStringLiteral(" WayPoints");
      lastError_ = summary;
      const pugi::xml_node name = firstItemBelowTheRoot(metadataNames, document.document_element());
      const pugi::xml_node description = firstItemBelowTheRoot(metadataDescriptions, document.document_element());
      if (name && description) {
        SetTrackInfo(table, QStringLiteral("0"), QStringLiteral("Titel"), table + QStringLiteral(" - ") + textOf(name));
        SetTrackInfo(table, QStringLiteral("0"), QStringLiteral("Bemerkung"), textOf(description));
      }
    }
    committed = runner.run([&] { held.Commit(); });
    if (!committed) lastError_ = failureText(QStringLiteral("Error while Import: "), runner);
  } catch (const CutOff&) {
    lastError_.clear();
  }
  if (!committed) lastStoredTrack = -1;
  punkte_ = std::move(callersPoints);
  if (lastStoredTrack < 0) trackAnzahl_ = callersTrackCount;
  // A file of which nothing reached the store counts as no point read.
  return committed ? trackPoints + routePoints + wayPoints : 0;
}

}  // namespace korvian
