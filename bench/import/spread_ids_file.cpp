#include "spread_ids_file.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

enum Kind { kNode, kWay, kRelation, kKinds };

constexpr std::array<double, kKinds> kRanges{kSpreadNodeIds, kSpreadWayIds, kSpreadRelationIds};

std::optional<Kind> kindNamed(QStringView name) {
  if (name == u"node" || name == u"nd") return kNode;
  if (name == u"way") return kWay;
  if (name == u"relation") return kRelation;
  return std::nullopt;
}

// The id of the element a line opens, or the object its way point or member refers to.
struct IdInLine {
  Kind kind;
  bool defines;  // the element's own id, not a reference
  qsizetype start;
  qsizetype length;
};

std::optional<IdInLine> idInLine(const QString& line) {
  static const QRegularExpression element(QStringLiteral(R"re(^\s*<(node|way|relation|nd|member)\b)re"));
  static const QRegularExpression id(QStringLiteral(R"re(\bid="(-?\d+)")re"));
  static const QRegularExpression ref(QStringLiteral(R"re(\bref="(-?\d+)")re"));
  static const QRegularExpression type(QStringLiteral(R"re(\btype="(node|way|relation)")re"));
  const auto opened = element.match(line);
  if (!opened.hasMatch()) return std::nullopt;
  const QString name = opened.captured(1);
  const bool defines = name != QLatin1String("nd") && name != QLatin1String("member");
  std::optional<Kind> kind = kindNamed(name);
  if (name == QLatin1String("member")) {
    const auto typed = type.match(line);
    if (typed.hasMatch()) kind = kindNamed(typed.capturedView(1));
  }
  const auto number = (defines ? id : ref).match(line);
  if (!kind || !number.hasMatch()) return std::nullopt;
  return IdInLine{*kind, defines, number.capturedStart(1), number.capturedLength(1)};
}

// The ids of one kind of object, spread over a range in their order.
class IdSpread {
 public:
  void add(qint64 id) { ids_.push_back(id); }
  void spreadOver(double range) {
    std::sort(ids_.begin(), ids_.end());
    ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
    step_ = ids_.empty() ? 1 : range / static_cast<double>(ids_.size());
  }
  // Ids the file does not hold as objects (references to what lies outside) keep their value.
  qint64 operator()(qint64 id) const {
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (at == ids_.end() || *at != id) return id;
    return 1 + static_cast<qint64>(std::floor(static_cast<double>(at - ids_.begin()) * step_));
  }

 private:
  std::vector<qint64> ids_;
  double step_ = 1;
};

}  // namespace

bool writeSpreadIdsFile(const QString& plainExtract, const QString& output) {
  QFile in(plainExtract);
  if (!in.open(QIODevice::ReadOnly)) return false;
  std::array<IdSpread, kKinds> spreads;
  while (!in.atEnd()) {
    const QString line = QString::fromUtf8(in.readLine());
    if (const auto id = idInLine(line); id && id->defines) {
      spreads[id->kind].add(line.mid(id->start, id->length).toLongLong());
    }
  }
  for (int kind = 0; kind < kKinds; ++kind) spreads[kind].spreadOver(kRanges[kind]);
  QFile out(output);
  if (!out.open(QIODevice::WriteOnly) || !in.seek(0)) return false;
  while (!in.atEnd()) {
    QString line = QString::fromUtf8(in.readLine());
    if (const auto id = idInLine(line)) {
      const qint64 spread = spreads[id->kind](line.mid(id->start, id->length).toLongLong());
      line.replace(id->start, id->length, QString::number(spread));
    }
    out.write(line.toUtf8());
  }
  return out.error() == QFile::NoError && in.error() == QFile::NoError;
}
