// GPX 1.0 export of a track or of every track of a point table.
#include "common/files/atomic_file.h"
#include "tracks/gpx_creator.h"
#include "tracks/track_functions.h"
#include "tracks/track_point.h"

#include <QStringList>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

namespace korvian {

namespace {

const QString kGpxNamespace = QStringLiteral("http://www.topografix.com/GPX/1/0");
const QString kSchemaInstanceNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

bool allowedInXml(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Text for an element or a quoted attribute value; characters beyond Latin-1 become character
// references so that the file stays valid in its declared encoding.
QString escaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const char32_t c : text.toUcs4()) {
    switch (c) {
      case U'&': out += QStringLiteral("&amp;"); break;
      case U'<': out += QStringLiteral("&lt;"); break;
      case U'>': out += QStringLiteral("&gt;"); break;
      case U'"': out += QStringLiteral("&quot;"); break;
      default:
        if (!allowedInXml(c)) break;
        if (c > 0xFF) {
          out += QStringLiteral("&#%1;").arg(static_cast<uint>(c));
        } else {
          out += QChar(static_cast<char16_t>(c));
        }
    }
  }
  return out;
}

QString element(int indent, const char* name, const QString& text) {
  return QString(indent, QLatin1Char(' ')) + QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), escaped(text));
}

// Decimal degrees of a single-precision value: the fewest digits that read back as the same
// single, "." as decimal point and never an exponent (0.00005, not 5E-05), as the schema's
// decimal type requires.
QString degrees(float value) {
  std::array<char, 64> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  return QString::fromLatin1(text.data(), written.ptr - text.data());
}

QString tag(int indent, const QString& text) { return QString(indent, QLatin1Char(' ')) + text; }

QString pointTag(int indent, const char* name, const col_TrackPoints& point) {
  return tag(indent, QStringLiteral("<%1 lon=\"%2\" lat=\"%3\">").arg(QLatin1String(name), degrees(point.X()), degrees(point.Y())));
}

// GPX gives courses from 0 up to 360 degrees.
QString course(qint16 degrees) { return QString::number((degrees % 360 + 360) % 360); }

// Metres per second of a speed in km/h.
QString metresPerSecond(qint16 kmh) {
  constexpr double kKmhPerMetreSecond = 3.6;
  return kmh == 0 ? QStringLiteral("0") : QString::number(kmh / kKmhPerMetreSecond, 'f', 3);
}

// The altitude and time of a point, where they were received, as elements of that indent.
void appendHeightAndTime(QStringList& lines, int indent, const col_TrackPoints& point, int zoneHours) {
  if (point.HoeheEmpfangen()) lines << element(indent, "ele", QString::number(point.hoehe()));
  if (point.ZeitEmpfangen()) lines << element(indent, "time", GPXZeit(addHours(point.Zeit(), -zoneHours)));
}

// A way point's lines, its elements in the order of the GPX 1.0 schema.
void appendWayPoint(QStringList& lines, const col_TrackPoints& point, int zoneHours) {
  lines << pointTag(3, "wpt", point);
  appendHeightAndTime(lines, 6, point, zoneHours);
  if (!point.Name().isEmpty()) lines << element(6, "name", point.Name());
  if (!point.Bemerkung().isEmpty()) lines << element(6, "desc", point.Bemerkung());
  if (!point.Link().isEmpty()) lines << element(6, "url", point.Link());
  if (!point.Symbol().isEmpty()) lines << element(6, "sym", point.Symbol());
  lines << tag(3, QStringLiteral("</wpt>"));
}

}  // namespace

qint32 TrackPoint::ExportGPX(const QString& XMLFileName, const QString& TrackTable, qint16 TrackNr) {
  QStringList lines{
      QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\" standalone=\"yes\"?>"),
      QStringLiteral("<gpx xmlns=\"%1\" xmlns:xsi=\"%2\" xsi:schemaLocation=\"%1 %1/gpx.xsd\" version=\"1.0\" "
                     "creator=\"%3\">")
          .arg(kGpxNamespace, kSchemaInstanceNamespace, QLatin1String(kGpxCreator)),
      // GPX times are universal time; the machine's clock runs in local time.
      element(0, "time", GPXZeit(clock_->now().toUTC())),
  };
  // The way points of the selection come first, as the schema orders them.
  Clear();
  if (LoadWayPoints(TrackTable, TrackNr, std::numeric_limits<qint32>::max())) {
    for (const HeldPoint& held : punkte_) appendWayPoint(lines, *held.point, zeitZone_);
  }
  Clear();
  LoadTrackPoints(TrackTable, TrackNr, 0);

  int trackIndex = 1;
  const auto openTrack = [&](int number) {
    const QStringList info = TrackInfo(TrackTable, QString::number(number));
    QString title = info.value(3);
    if (title.isEmpty()) title = QStringLiteral("Track ") + QString::number(number);
    QString remark = info.value(6);
    if (remark.isEmpty() && static_cast<std::size_t>(trackIndex) < trackListe_.size()) {
      const TrackListRow& row = trackListe_[static_cast<std::size_t>(trackIndex)];
      remark = localDateTimeText(row.start) + QStringLiteral(" - ") + localDateTimeText(row.end);
    }
    lines << tag(3, QStringLiteral("<trk>")) << element(6, "name", title) << element(6, "desc", remark)
          << tag(6, QStringLiteral("<trkseg>"));
  };
  const auto closeTrack = [&] { lines << tag(6, QStringLiteral("</trkseg>")) << tag(3, QStringLiteral("</trk>")); };

  int current = static_cast<int>(trackListe_.size() > 1 ? trackListe_[1].number.toInt() : 0);
  openTrack(current);
  qint32 written = 0;
  for (const HeldPoint& held : punkte_) {
    const col_TrackPoints& point = *held.point;
    if (point.TrackNr() != current) {
      closeTrack();
      current = point.TrackNr();
      ++trackIndex;
      openTrack(current);
    }
    ++written;
    lines << pointTag(9, "trkpt", point);
    appendHeightAndTime(lines, 12, point, zeitZone_);
    lines << element(12, "course", course(point.Richtung())) << element(12, "speed", metresPerSecond(point.kmh()));
    // A track point's name is kept as its remark.
    if (!point.Bemerkung().isEmpty()) lines << element(12, "name", point.Bemerkung());
    lines << element(12, "sat", QString::number(point.Sats())) << tag(9, QStringLiteral("</trkpt>"));
  }
  closeTrack();
  lines << QStringLiteral("</gpx>");

  if (!writeFileAtomically(XMLFileName, lines.join(QStringLiteral("\r\n")).toLatin1())) {
    lastError_ = QStringLiteral("Export Error: ") + XMLFileName + QStringLiteral(" / ") +
                 QString::fromLocal8Bit(std::strerror(errno));
    return 0;
  }
  lastError_ = QStringLiteral("Export ") + QString::number(written) + QStringLiteral(" TrackPoints");
  return written;
}

}  // namespace korvian
