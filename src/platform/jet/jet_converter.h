#pragma once

// Converting Jet database files (POI-guide provider data) into files of the database layer.
// The work runs in the program korvian-jetconvert over libmdb, as a child process with a time
// limit: no program of ours links libmdb, so a damaged or hostile file can at worst end the
// child. Callers hold a JetConverter; tests give them JetConverterFake (jet_converter_fake.h).

#include "platform/jet/jet_conversion_result.h"

#include <QString>

#include <chrono>

namespace korvian::jet {

class JetConverter {
 public:
  virtual ~JetConverter() = default;
  // Converts source into the new file target. connect (";PWD=...") protects the target; an
  // existing target is replaced only when replace is set. A failed run, also one stopped at the time
  // limit after the child placed its file, leaves no target of its own.
  virtual JetConversionResult Convert(const QString& source, const QString& target, const QString& connect = {},
                                      bool replace = false) = 0;
};

class JetConverterProcess final : public JetConverter {
 public:
  static constexpr std::chrono::milliseconds kDefaultTimeLimit{std::chrono::minutes(2)};

  // program: the converter's path; timeLimit: the child is killed when it runs longer.
  explicit JetConverterProcess(QString program = defaultProgram(),
                               std::chrono::milliseconds timeLimit = kDefaultTimeLimit);

  // korvian-jetconvert beside the running program.
  static QString defaultProgram();

  // Waits in a local event loop, so the caller's timers and events go on meanwhile.
  JetConversionResult Convert(const QString& source, const QString& target, const QString& connect = {},
                              bool replace = false) override;

 private:
  QString program_;
  std::chrono::milliseconds timeLimit_;
};

}  // namespace korvian::jet
