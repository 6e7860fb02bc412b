// Records that linked programs send by "CopyData": the first byte picks the mode (dwData), the
// rest is the payload, read as the navigation program's answer and as a client's request.
#include "fuzz/support/fuzz_input.h"
#include "main/navlink/navi_link_records.h"

namespace {

constexpr std::size_t kMaxInput = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvian;
  if (size > kMaxInput) return 0;
  fuzz::FuzzInput input(data, size);
  const quint32 modus = input.takeByte();
  const QByteArray daten = input.rest();
  NaviStatusRec status;
  status.Verbindung = 1;
  naviEmpfangen(modus, daten, status);
  naviEmpfangen(modus % 24, daten, status);
  clientAntwort(clientText(daten));
  return 0;
}
