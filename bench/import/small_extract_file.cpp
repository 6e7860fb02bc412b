#include "small_extract_file.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

namespace {

constexpr double kHalfWidth = 0.01;
constexpr double kHalfHeight = 0.007;

struct Box {
  double minLon = 0, minLat = 0, maxLon = 0, maxLat = 0;
  bool contains(double lon, double lat) const {
    return lon >= minLon && lon <= maxLon && lat >= minLat && lat <= maxLat;
  }
};

// The pattern of a numeric attribute of an element line.
QRegularExpression attributePattern(const char* name) {
  return QRegularExpression(QStringLiteral(R"re(\b%1="(-?[\d.]+)")re").arg(QLatin1String(name)));
}

double attribute(const QString& line, const QRegularExpression& pattern, bool* found) {
  const auto m = pattern.match(line);
  *found = m.hasMatch();
  return *found ? m.captured(1).toDouble() : 0.0;
}

// The kept ids by kind ("node", "way", "relation").
using Kept = std::set<std::pair<QString, qint64>>;

// One element of the extract: its lines, its kind and id, and what it refers to.
struct Element {
  QList<QByteArray> lines;
  QString kind;
  qint64 id = 0;
  std::set<std::pair<QString, qint64>> refs;
  double lon = 0, lat = 0;
  bool placed = false;
};

// Reads the extract element by element and hands each to keep(); writes those it keeps.
template <class Keep>
bool cut(const QString& plainExtract, QFile& out, Keep keep) {
  static const QRegularExpression opens(QStringLiteral(R"re(^\s*<(node|way|relation)\b.*\bid="(-?\d+)")re"));
  static const QRegularExpression nd(QStringLiteral(R"re(^\s*<nd\b.*\bref="(-?\d+)")re"));
  static const QRegularExpression member(
      QStringLiteral(R"re(^\s*<member\b.*\btype="(node|way|relation)".*\bref="(-?\d+)")re"));
  QFile in(plainExtract);
  if (!in.open(QIODevice::ReadOnly)) return false;
  Element element;
  bool inside = false;
  while (!in.atEnd()) {
    const QByteArray line = in.readLine();
    const QString text = QString::fromUtf8(line);
    if (!inside) {
      const auto m = opens.match(text);
      if (!m.hasMatch()) continue;
      element = Element{{line}, m.captured(1), m.captured(2).toLongLong(), {}, 0, 0, false};
      static const QRegularExpression lon = attributePattern("lon");
      static const QRegularExpression lat = attributePattern("lat");
      bool hasLon = false, hasLat = false;
      element.lon = attribute(text, lon, &hasLon);
      element.lat = attribute(text, lat, &hasLat);
      element.placed = hasLon && hasLat;
      inside = !line.trimmed().endsWith("/>");
    } else {
      element.lines.append(line);
      if (const auto m = nd.match(text); m.hasMatch()) element.refs.insert({QStringLiteral("node"), m.captured(1).toLongLong()});
      if (const auto m = member.match(text); m.hasMatch()) element.refs.insert({m.captured(1), m.captured(2).toLongLong()});
      inside = !line.trimmed().startsWith("</");
    }
    if (!inside && keep(element)) {
      for (const QByteArray& kept : element.lines) out.write(kept);
    }
  }
  return true;
}

std::optional<Box> boxRoundCentre(const QString& plainExtract) {
  QFile in(plainExtract);
  if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
  while (!in.atEnd()) {
    const QString line = QString::fromUtf8(in.readLine());
    if (!line.trimmed().startsWith(QLatin1String("<bounds"))) continue;
    bool a = false, b = false, c = false, d = false;
    const double lon = (attribute(line, attributePattern("minlon"), &a) + attribute(line, attributePattern("maxlon"), &b)) / 2;
    const double lat = (attribute(line, attributePattern("minlat"), &c) + attribute(line, attributePattern("maxlat"), &d)) / 2;
    if (!(a && b && c && d)) return std::nullopt;
    return Box{lon - kHalfWidth, lat - kHalfHeight, lon + kHalfWidth, lat + kHalfHeight};
  }
  return std::nullopt;
}

}  // namespace

bool writeSmallExtractFile(const QString& plainExtract, const QString& output) {
  const std::optional<Box> box = boxRoundCentre(plainExtract);
  QFile out(output);
  if (!box || !out.open(QIODevice::WriteOnly)) return false;
  out.write("<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\">\n");
  out.write(QStringLiteral("  <bounds minlat=\"%1\" minlon=\"%2\" maxlat=\"%3\" maxlon=\"%4\"/>\n")
                .arg(box->minLat, 0, 'f', 7).arg(box->minLon, 0, 'f', 7).arg(box->maxLat, 0, 'f', 7).arg(box->maxLon, 0, 'f', 7)
                .toUtf8());
  // Exports write nodes, then ways, then relations, so one pass keeps every reference whole.
  Kept kept;
  const bool read = cut(plainExtract, out, [&](const Element& element) {
    const bool keep = element.kind == QLatin1String("node")
                          ? element.placed && box->contains(element.lon, element.lat)
                          : !element.refs.empty() && std::all_of(element.refs.begin(), element.refs.end(),
                                                                 [&](const auto& ref) { return kept.count(ref) > 0; });
    if (keep) kept.insert({element.kind, element.id});
    return keep;
  });
  out.write("</osm>\n");
  return read && out.error() == QFile::NoError;
}
