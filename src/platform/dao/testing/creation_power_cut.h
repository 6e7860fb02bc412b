#pragma once

// Cuts the power while a database file is made: what SQLite and our code did not sync is lost
// or torn, as a disk holds it after the power came back (kill -9, creation_cut.h, keeps it all).

#include "common/files/testing/power_cut_disk.h"
#include "common/vb/vb_error.h"
#include "platform/dao/file/integrity_check.h"
#include "platform/dao/handles/whole_creation.h"
#include "platform/dao/testing/creation_cut.h"
#include "platform/dao/testing/power_cut_vfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace korvian::dao::testing {

// Every moment of a whole creation, and the moment after it returned (nullopt): once made, the
// file stays.
inline constexpr std::optional<detail::CreationStep> kEveryPowerCutMoment[] = {
    detail::CreationStep::FileMade, detail::CreationStep::Built,  detail::CreationStep::Closed,
    detail::CreationStep::Synced,   detail::CreationStep::Placed, std::nullopt};

inline const char* nameOf(std::optional<detail::CreationStep> moment) { return moment ? nameOf(*moment) : "returned"; }

// Runs `create` in a forked child whose disk is `folder` and cuts its power with `outcome` once
// a database file's creation in it reaches `moment` (nullopt: once create returned). True when
// the child got there.
inline bool creationPowerCutAt(std::optional<detail::CreationStep> moment, korvian::testing::PowerCutDisk::Outcome outcome,
                               const QString& folder, const std::function<void()>& create) {
  return korvian::testing::cutOffByPowerLoss(folder, outcome, [&](korvian::testing::PowerCutDisk& disk, const std::function<void()>& cut) {
    const PowerCutVfs vfs(disk);
    detail::setCreationStepWatch([&](detail::CreationStep now) {
      if (now == moment) cut();
    });
    create();
    if (!moment) cut();
  });
}

// A way a creation is cut off: killed (kill -9) at one of its moments, or the power cut at one of
// its moments or after it returned, with one outcome on the disk.
struct CreationCut {
  std::string name;
  bool afterItReturned;  // the creation finished: its file stays whole
  // Runs the creation in a forked child and cuts it off there; true when it got there.
  std::function<bool(const std::function<void()>& create)> at;
};

// How many of the power cuts' outcomes are tried at each moment: all of them (for the creation
// itself), or one, each in turn (for the stores made through it, whose uses take longer).
enum class Outcomes { Every, OneAtEachMoment };

// The ways a creation of database files in folder is cut off: killed at each of its moments, the
// power cut at each moment with the outcomes asked for.
inline std::vector<CreationCut> everyCreationCut(const QString& folder, Outcomes outcomes = Outcomes::OneAtEachMoment) {
  std::vector<CreationCut> cuts;
  for (const detail::CreationStep step : kEveryCreationStep) {
    cuts.push_back({std::string("killed when ") + nameOf(step), false,
                    [step](const std::function<void()>& create) { return creationKilledAt(step, create); }});
  }
  const auto& every = korvian::testing::kEveryPowerCutOutcome;
  size_t turn = 0;
  for (const std::optional<detail::CreationStep> moment : kEveryPowerCutMoment) {
    for (size_t i = 0; i < std::size(every); ++i) {
      const bool tried = outcomes == Outcomes::Every || i == turn % std::size(every);
      if (!tried) continue;
      const korvian::testing::PowerCutDisk::Outcome outcome = every[i];
      cuts.push_back({std::string("power cut when ") + nameOf(moment) + ", " + korvian::testing::nameOf(outcome), !moment,
                      [=](const std::function<void()>& create) { return creationPowerCutAt(moment, outcome, folder, create); }});
    }
    ++turn;
  }
  return cuts;
}

// The files of the folder that are neither whole databases nor a creation's or a database's own
// side files (".creating", "-wal", "-shm", ".lock"): an empty file, one that is no database or
// a damaged one, a line each: "<name>: <what is wrong>". Empty when there is none.
inline std::string brokenDatabasesIn(const QString& folder) {
  std::string broken;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
    if (name.contains(QStringLiteral(".creating")) || name.endsWith(QStringLiteral("-wal")) ||
        name.endsWith(QStringLiteral("-shm")) || name.endsWith(QStringLiteral(".lock"))) {
      continue;
    }
    const QString path = QDir(folder).filePath(name);
    QString wrong;
    if (QFileInfo(path).size() == 0) {
      wrong = QStringLiteral("empty");
    } else {
      try {
        wrong = checkDatabaseIntegrity(path).join(QStringLiteral("; "));
      } catch (const VbError& error) {
        wrong = QStringLiteral("error %1 %2").arg(error.number()).arg(error.description());
      }
    }
    if (!wrong.isEmpty()) broken += (name + QStringLiteral(": ") + wrong + QLatin1Char('\n')).toStdString();
  }
  return broken;
}

}  // namespace korvian::dao::testing
