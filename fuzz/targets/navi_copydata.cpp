// Records that linked programs send by "CopyData": the first byte picks the mode (dwData), the
// rest is the payload, read as the navigation program's answer and as a client's request.
#include "fuzz/support/fuzz_input.h"
#include "main/navlink/link/navi_link_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<4096>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const quint32 modus = input.takeByte();
    const QByteArray daten = input.rest();
    NaviStatusRec status;
    status.Verbindung = 1;
    naviEmpfangen(modus, daten, status);
    naviEmpfangen(modus % 24, daten, status);
    clientAntwort(clientText(daten));
  });
}
