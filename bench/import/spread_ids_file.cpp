#include "spread_ids_file.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const QRegularExpression& nodeId() {
  static const QRegularExpression pattern(QStringLiteral(R"re(<node\b[^>]*?\bid="(-?\d+)")re"));
  return pattern;
}

// The node references of a line: the ref of a way point, or of a relation member of type node.
const QRegularExpression& nodeRef() {
  static const QRegularExpression pattern(QStringLiteral(R"re((<nd\b[^>]*?\bref=")(-?\d+)"|(<member\b(?=[^>]*\btype="node")[^>]*?\bref=")(-?\d+)")re"));
  return pattern;
}

class IdSpread {
 public:
  explicit IdSpread(std::vector<qint64> ids) : ids_(std::move(ids)) {
    std::sort(ids_.begin(), ids_.end());
    ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
    step_ = ids_.empty() ? 1 : kSpreadIdRange / static_cast<double>(ids_.size());
  }
  // Ids the file does not hold as nodes keep their value.
  qint64 operator()(qint64 id) const {
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (at == ids_.end() || *at != id) return id;
    return 1 + static_cast<qint64>(std::floor(static_cast<double>(at - ids_.begin()) * step_));
  }

 private:
  std::vector<qint64> ids_;
  double step_ = 1;
};

QByteArray replaced(const QByteArray& line, const IdSpread& spread) {
  QString text = QString::fromUtf8(line);
  if (const auto m = nodeId().match(text); m.hasMatch()) {
    return text.replace(m.capturedStart(1), m.capturedLength(1), QString::number(spread(m.captured(1).toLongLong()))).toUtf8();
  }
  QString out;
  qsizetype at = 0;
  for (auto match = nodeRef().globalMatch(text); match.hasNext();) {
    const auto m = match.next();
    const int group = m.capturedStart(2) >= 0 ? 2 : 4;
    out += text.mid(at, m.capturedStart(group) - at) + QString::number(spread(m.captured(group).toLongLong()));
    at = m.capturedEnd(group);
  }
  return (out + text.mid(at)).toUtf8();
}

}  // namespace

bool writeSpreadIdsFile(const QString& plainExtract, const QString& output) {
  QFile in(plainExtract);
  if (!in.open(QIODevice::ReadOnly)) return false;
  std::vector<qint64> ids;
  while (!in.atEnd()) {
    const QByteArray line = in.readLine();
    if (!line.contains("<node")) continue;
    if (const auto m = nodeId().match(QString::fromUtf8(line)); m.hasMatch()) ids.push_back(m.captured(1).toLongLong());
  }
  const IdSpread spread(std::move(ids));
  QFile out(output);
  if (!out.open(QIODevice::WriteOnly) || !in.seek(0)) return false;
  while (!in.atEnd()) {
    const QByteArray line = in.readLine();
    out.write(line.contains("<node") || line.contains("<nd") || line.contains("<member") ? replaced(line, spread) : line);
  }
  return out.error() == QFile::NoError && in.error() == QFile::NoError;
}
