#pragma once

// Cuts the power while a file is written atomically (writeFileAtomically and what goes through
// it): the file must hold what it held before or what the write wrote, whole, and the latter
// once the write returned.

#include "common/files/atomic_write_steps.h"
#include "common/files/testing/power_cut_disk.h"

#include <QFile>
#include <QFileInfo>

#include <optional>
#include <string>

namespace korvian::testing {

// Every moment of an atomic write, and the moment after it returned (nullopt).
inline constexpr std::optional<detail::AtomicWriteStep> kEveryAtomicWriteCutMoment[] = {
    detail::AtomicWriteStep::Written, detail::AtomicWriteStep::Synced, detail::AtomicWriteStep::Placed, std::nullopt};

inline const char* nameOf(std::optional<detail::AtomicWriteStep> moment) {
  if (!moment) return "returned";
  switch (*moment) {
    case detail::AtomicWriteStep::Written: return "written";
    case detail::AtomicWriteStep::Synced: return "synced";
    case detail::AtomicWriteStep::Placed: return "placed";
  }
  return "?";
}

// Runs `write` (one atomic write of the file at path, which holds `before`, on the disk) and cuts
// the power at each moment of the write with each outcome, each time in a forked child: the
// failures, a line each ("<moment>, <outcome>: <what the file held>"); empty when there is none.
inline std::string atomicWriteCutFailures(const QString& path, const QByteArray& before, const std::function<void()>& write) {
  const auto lay = [&](const QByteArray& bytes) {
    QFile::remove(path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  };
  const auto held = [&]() -> std::optional<QByteArray> {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
  };
  if (!lay(before)) return "cannot lay the file out";
  write();
  const std::optional<QByteArray> after = held();
  if (!after || *after == before) return "the write changed nothing";
  std::string failures;
  for (const std::optional<detail::AtomicWriteStep> moment : kEveryAtomicWriteCutMoment) {
    for (const PowerCutDisk::Outcome outcome : kEveryPowerCutOutcome) {
      const std::string when = std::string(nameOf(moment)) + ", " + nameOf(outcome);
      if (!lay(before)) return "cannot lay the file out";
      const bool cutOff = cutOffByPowerLoss(QFileInfo(path).absolutePath(), outcome, [&](PowerCutDisk&, const std::function<void()>& cut) {
        detail::setAtomicWriteStepWatch([&](detail::AtomicWriteStep now) {
          if (now == moment) cut();
        });
        write();
        if (!moment) cut();
      });
      const std::optional<QByteArray> found = held();
      if (!cutOff) {
        failures += when + ": the write never got there\n";
      } else if (!found) {
        failures += when + ": missing\n";
      } else if (*found != *after && (*found != before || !moment)) {
        failures += when + ": " + (found->isEmpty() ? "empty" : found->left(40).toStdString()) + "\n";
      }
    }
  }
  return failures;
}

}  // namespace korvian::testing
