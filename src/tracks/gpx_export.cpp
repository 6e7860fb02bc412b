// GPX 1.0 export of a track or of every track of a point table.
#include "common/atomic_file.h"
#include "tracks/track_functions.h"
#include "tracks/track_point.h"

#include <QStringList>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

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

}  // namespace

qint32 TrackPoint::ExportGPX(const QString& XMLFileName, const QString& TrackTable, qint16 TrackNr) {
  QStringList lines{
      QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\" standalone=\"yes\"?>"),
      QStringLiteral("<gpx xmlns=\"%1\" xmlns:xsi=\"%2\" xsi:schemaLocation=\"%1 %1/gpx.xsd\" version=\"1.0\" "
                     "creator=\"Trailkeep\">")
          .arg(kGpxNamespace, kSchemaInstanceNamespace),
      // GPX times are universal time; the machine's clock runs in local time.
      element(0, "time", GPXZeit(clock_->now().toUTC())),
  };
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
    lines << tag(9, QStringLiteral("<trkpt lon=\"%1\" lat=\"%2\">").arg(degrees(point.X()), degrees(point.Y())))
          << element(12, "ele", QString::number(point.Richtung()))
          << element(12, "time", GPXZeit(addHours(point.Zeit(), -zeitZone_)))
          << element(12, "speed", QString::number(point.kmh())) << element(12, "sat", QString::number(point.Sats()))
          << element(12, "geoidheight", QString::number(point.hoehe())) << tag(9, QStringLiteral("</trkpt>"));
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
