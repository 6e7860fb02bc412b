#pragma once

#include "platform/jet/jet_converter.h"

#include <functional>
#include <vector>

namespace korvian::jet {

// A converter for callers' tests: records the calls and answers with a set result; on success
// it lets a test write the target (e.g. a small database-layer file).
class JetConverterFake final : public JetConverter {
 public:
  struct Call {
    QString source;
    QString target;
    QString connect;
    bool replace = false;
  };

  JetConversionResult result;
  std::function<void(const QString& target)> writeTarget;
  std::vector<Call> calls;

  JetConversionResult Convert(const QString& source, const QString& target, const QString& connect = {},
                              bool replace = false) override {
    calls.push_back(Call{source, target, connect, replace});
    if (result.ok && writeTarget) writeTarget(target);
    return result;
  }
};

}  // namespace korvian::jet
