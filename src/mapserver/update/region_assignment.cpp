/*
 * Assigns a state and a locality to a place by queries on the cities database. SearchIsIn runs one
 * Assignment, which picks a path by type and text: a country asks the operator, a place with is_in
 * text tries its parts in order, and one without text searches its surroundings. Results gather in
 * the object's members and are copied to the place at the end. Failing steps report and let the
 * run continue, so the place is written even then.
 */
#include "mapserver/update/region_assignment.h"

#include "common/geo/distance.h"
#include "common/vb/vb_error.h"
#include "platform/dao/functions/jet_functions.h"

#include <limits>
#include <optional>

namespace korvian::mapserver {
namespace {

constexpr std::int32_t kCountryType = 1000000000;
constexpr double kLocalityBox = 15000;  // 0.15 degree
constexpr double kStateBox = 45000;     // 0.45 degree

// The comparison is exact and heeds case: USA becomes United States of America, while usa is
// looked up as it stands.
QString lookedUpAs(const QString& part) {
  static const std::pair<const char*, const char*> kNames[] = {{"Bundesrepublik Deutschland", "Germany"},
                                                               {"UK", "United Kingdom"},
                                                               {"England", "United Kingdom"},
                                                               {"USA", "United States of America"}};
  for (const auto& [name, as] : kNames) {
    if (part == QLatin1String(name)) return QString::fromLatin1(as);
  }
  return part;
}

std::optional<std::int32_t> firstId(dao::Database& db, const QString& sql, const QString& value) {
  dao::Recordset rows = db.OpenRecordset(sql, dao::dbOpenForwardOnly, 0, {value});
  if (rows.Eof()) return std::nullopt;
  return rows.Fields(0).toInt();
}

// The walk of the places around a position, nearest first as the rows come.
struct RadiusSearch {
  // A row counts only if it is nearer than startKm; each accepted row lowers that bound. Once it
  // is below stopBelowKm the remaining rows are not read.
  double startKm;
  double stopBelowKm;
  double box;
  bool withLocality;  // only places that carry a locality and a state
};

class Assignment {
 public:
  Assignment(col_IDPoint& place, const RegionServices& services) : place_(place), services_(services) {}

  void run() {
    if (place_.TypID == 0) return;
    if (!services_.cities || !services_.cities->IsOpen()) {
      report(QStringLiteral("Object variable or With block variable not set"));
      return;
    }
    const QStringList parts = IsInParts(place_.Is_in);
    if (place_.TypID == kCountryType) {
      guarded([&] { askNewState(); });
    } else if (!parts.isEmpty()) {
      // The index goes along so that lookUp can tell the part that gave the state from the others.
      for (qsizetype i = 0; i < parts.size(); ++i) lookUp(lookedUpAs(parts[i]), i);
      // This search runs even when the text gave a state; walk then fills in the locality and
      // leaves that state alone.
      if (localId_ == 0) guarded([&] { walk({10, 3, kLocalityBox, true}); });
    } else {
      guarded([&] { walk({100, 4, kStateBox, false}); });
    }
    // All four fields are overwritten, so values from an earlier run do not survive a search that
    // finds nothing.
    place_.is_in_LocalID = localId_;
    place_.is_in_LocalTxt = localTxt_;
    place_.is_in_StateID = stateId_;
    place_.is_in_StateTxt = stateTxt_;
  }

 private:
  template <typename Step>
  void guarded(Step step) {
    try {
      step();
    } catch (const VbError& error) {
      report(error.description());
    }
  }

  void report(const QString& description) const {
    services_.report(
        QStringLiteral("Error by Read Citi-DB / %1 / %2").arg(QString::number(place_.ID, 'f', 0), description));
  }

  void askNewState() {
    const QString text = QStringLiteral("Neues Land hinzufügen?\r\nNodeID: %1 / Name: %2")
                             .arg(QString::number(place_.ID, 'f', 0), place_.Name);
    if (!services_.ask || !services_.ask(QStringLiteral("Neues Land"), text)) return;
    // Checked before the row is added: an ID above 2147483647 has no valid cast to the 32-bit
    // state id, and no state may be stored under a wrong one.
    if (place_.ID > std::numeric_limits<std::int32_t>::max()) {
      throw VbError(6, QStringLiteral("Overflow: node %1 does not fit a state id").arg(place_.ID, 0, 'f', 0));
    }
    const auto id = static_cast<std::int32_t>(place_.ID);
    dao::Recordset states = services_.cities->OpenRecordset(QStringLiteral("States"));
    states.AddNew();
    states.Fields(QStringLiteral("StateID")) = id;
    states.Fields(QStringLiteral("Name")) = place_.Name;
    states.Update();
    // Set after Update, so a failed insert leaves the place without a state.
    stateId_ = id;
    stateTxt_ = place_.Name;
  }

  void lookUp(const QString& part, qsizetype index) {
    dao::Database& cities = *services_.cities;
    if (stateId_ == 0) {
      guarded([&] {
        const QString sql = QStringLiteral("SELECT StateID FROM States WHERE Name LIKE ?");
        // The trailing star makes this a prefix search: Nieder finds Niedersachsen. JetLikeLiteral
        // keeps wildcards within the part itself plain.
        std::optional<std::int32_t> state = firstId(cities, sql, dao::JetLikeLiteral(part) + u'*');
        if (!state) {
          // Several names are stored between bars. In |Bayern|Bavaria|Boarn the part Bavaria
          // matches *|Bavaria|*, but Boarn does not, as no bar follows it.
          state = firstId(cities, sql, QStringLiteral("*|") + dao::JetLikeLiteral(part) + QStringLiteral("|*"));
        }
        if (!state) return;
        stateId_ = *state;
        statePart_ = index;
      });
    }
    // The first locality found stays. The part that has just given the state is excluded too,
    // since the state lookup above runs first.
    if (localId_ != 0 || index == statePart_ || part.isEmpty() || part == QLatin1String("Europe") ||
        part == place_.Name) {
      return;
    }
    guarded([&] {
      const std::optional<std::int32_t> local =
          firstId(cities, QStringLiteral("SELECT LocalID FROM Local WHERE Name=?"), part);
      if (local) localId_ = *local;
    });
  }

  void walk(const RadiusSearch& search) {
    const QString filter = search.withLocality ? QStringLiteral("(is_in_LocalID>0) AND (is_in_StateID>0)")
                                               : QStringLiteral("(is_in_StateID>0)");
    const double x = place_.X;
    const double y = place_.Y;
    dao::Recordset rows = services_.cities->OpenRecordset(
        QStringLiteral("SELECT Lon, Lat, is_in_LocalID, is_in_StateID FROM Cities WHERE %1 AND "
                       "(Lon BETWEEN ? AND ?) AND (Lat BETWEEN ? AND ?)")
            .arg(filter),
        dao::dbOpenForwardOnly, 0, {x - search.box, x + search.box, y - search.box, y + search.box});
    double best = search.startKm;
    // With start 100 and stop 4, rows at 44.5 and 33.4 km lower best to 33.4 and reading goes on;
    // one at 2.2 km ends the loop.
    for (; best >= search.stopBelowKm && !rows.Eof(); rows.MoveNext()) {
      // Latitude comes before longitude here, whereas the query returns Lon as field 0 and Lat as
      // field 1.
      const double d = SystemAPI::Entfernung(y / 100000, x / 100000, rows.Fields(1).toDouble() / 100000,
                                             rows.Fields(0).toDouble() / 100000);
      if (d >= best) continue;
      best = d;
      const std::int32_t local = rows.Fields(2).toInt();
      const std::int32_t state = rows.Fields(3).toInt();
      if (search.withLocality) {
        // A row between 4 and 10 km still lowers best but assigns nothing; the state is taken
        // along only with an accepted locality.
        if (local > 0 && d < 4) {
          localId_ = local;
          if (stateId_ == 0) stateId_ = state;
        }
      } else {
        // The box is a coarse filter whose corners lie farther than 50 km away, so the distance is
        // checked again.
        if (d < 50) stateId_ = state;
        if (local > 0 && d < 4) localId_ = local;
      }
    }
  }

  col_IDPoint& place_;
  const RegionServices& services_;
  std::int32_t stateId_ = 0;
  // No part has index -1, so no part is excluded from the locality lookup while the text has given
  // no state.
  qsizetype statePart_ = -1;
  QString stateTxt_;
  std::int32_t localId_ = 0;
  QString localTxt_;
};

}  // namespace

QStringList IsInParts(const QString& isIn) {
  if (isIn.isEmpty()) return {};
  QString text = isIn;
  // Semicolons are replaced first so that the space after them goes as well: A; B becomes A, B and
  // then A,B.
  text.replace(u';', u',');
  text.replace(QStringLiteral(", "), QStringLiteral(","));
  return text.split(u',');
}

void SearchIsIn(col_IDPoint& place, const RegionServices& services) { Assignment(place, services).run(); }

}  // namespace korvian::mapserver
