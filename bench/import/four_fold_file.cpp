#include "four_fold_file.h"

#include <QFile>
#include <QRegularExpression>

namespace {

constexpr int kCopies = 4;
constexpr qint64 kIdOffset = 500000000;  // keeps way and relation ids within 32 bits

enum class Part { Nodes, Ways, Relations };

Part partOf(const QByteArray& line, Part current) {
  const QByteArray trimmed = line.trimmed();
  if (trimmed.startsWith("<node")) return Part::Nodes;
  if (trimmed.startsWith("<way")) return Part::Ways;
  if (trimmed.startsWith("<relation")) return Part::Relations;
  return current;
}

QByteArray shifted(QByteArray line, int copy) {
  static const QRegularExpression ids(QStringLiteral(R"re(\b(id|ref)="(-?\d+)")re"));
  static const QRegularExpression lon(QStringLiteral(R"re(\blon="(-?[\d.]+)")re"));
  QString text = QString::fromUtf8(line);
  QString out;
  qsizetype at = 0;
  for (auto match = ids.globalMatch(text); match.hasNext();) {
    const auto m = match.next();
    out += text.mid(at, m.capturedStart() - at) + m.captured(1) + QStringLiteral("=\"") +
           QString::number(m.captured(2).toLongLong() + copy * kIdOffset) + u'"';
    at = m.capturedEnd();
  }
  text = out + text.mid(at);
  if (const auto m = lon.match(text); m.hasMatch()) {
    text.replace(m.capturedStart(1), m.capturedLength(1), QString::number(m.captured(1).toDouble() + copy, 'f', 7));
  }
  return text.toUtf8();
}

}  // namespace

bool writeFourFoldFile(const QString& plainExtract, const QString& output) {
  QFile out(output);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write("<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\">\n");
  for (const Part wanted : {Part::Nodes, Part::Ways, Part::Relations}) {
    for (int copy = 0; copy < kCopies; ++copy) {
      QFile in(plainExtract);
      if (!in.open(QIODevice::ReadOnly)) return false;
      Part part = Part::Nodes;
      bool inElement = false;
      while (!in.atEnd()) {
        const QByteArray line = in.readLine();
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith("<bounds") && wanted == Part::Nodes && copy == 0) {
          static const QRegularExpression maxlon(QStringLiteral(R"re(maxlon="(-?[\d.]+)")re"));
          QString bounds = QString::fromUtf8(line);
          if (const auto m = maxlon.match(bounds); m.hasMatch()) {
            bounds.replace(m.capturedStart(1), m.capturedLength(1),
                           QString::number(m.captured(1).toDouble() + kCopies - 1, 'f', 7));
          }
          out.write(bounds.toUtf8());
          continue;
        }
        if (!inElement) part = partOf(line, part);
        const bool opens = trimmed.startsWith("<node") || trimmed.startsWith("<way") || trimmed.startsWith("<relation");
        if (opens) inElement = !trimmed.endsWith("/>");
        const bool closes = trimmed.startsWith("</node") || trimmed.startsWith("</way") || trimmed.startsWith("</relation");
        const bool member = opens || inElement || closes;
        if (closes) inElement = false;
        if (member && part == wanted) out.write(shifted(line, copy));
      }
    }
  }
  out.write("</osm>\n");
  return out.error() == QFile::NoError;
}
