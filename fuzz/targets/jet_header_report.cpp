// The converter's two small readers: the start of a Jet file, checked before libmdb sees it
// (the input is the whole file), and its report lines, read by the program that ran it (each
// line of the input). A report read is written again and must read back the same.
#include "fuzz/support/fuzz_input.h"
#include "platform/jet/convert/jet_error.h"
#include "platform/jet/convert/jet_header.h"
#include "platform/jet/jet_conversion_result.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;

bool sameReport(const korvian::jet::JetConversionResult& a, const korvian::jet::JetConversionResult& b) {
  return a.ok == b.ok && a.tables == b.tables && a.rows == b.rows && a.leftOutColumns == b.leftOutColumns &&
         a.error == b.error;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvian::jet;
  if (size > kMaxInput) return 0;
  const QByteArray bytes = korvian::fuzz::inputBytes(data, size);
  try {
    checkJetHeader(bytes.left(kJetHeaderBytes), bytes.size());
  } catch (const JetError&) {
    // Refused with a reason: the documented answer.
  }
  for (const QByteArray& line : bytes.split('\n')) {
    const std::optional<JetConversionResult> report = parseReportLine(line);
    if (!report) continue;
    const QString written = reportLine(*report);
    const std::optional<JetConversionResult> again = parseReportLine(written.toUtf8());
    if (!again || !sameReport(*report, *again)) {
      std::fprintf(stderr, "report does not read back: %s\n", qPrintable(written));
      std::abort();
    }
  }
  return 0;
}
