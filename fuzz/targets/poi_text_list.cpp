// Text POI lists: the lines of ASC files and intermediate files as POI lines, and the same
// text as a speed-camera list; the import's line reader gives the lines of the decoded text.
#include "common/text/text_encoding.h"
#include "fuzz/support/fuzz_input.h"
#include "main/poi/import/poi_files.h"
#include "main/poi/import/speed_camera_list.h"
#include "main/poi/store/poi_line.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<128 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const QStringList lines = decodeText(input.rest()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
      const std::optional<PoiZeile> poi = parsePoiLine(line);
      if (poi && (poi->text.isEmpty() || poi->text.size() > kMaxPoiText || poi->plz.isEmpty() || poi->ort.isEmpty()))
        std::abort();
    }
    readSpeedCameraList(lines);

    QString whole = decodeText(input.rest());
    whole.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (whole.endsWith(QLatin1Char('\n'))) whole.chop(1);
    QStringList read;
    forEachDecodedLine(input.rest(), [&read](const QString& line) { read.append(line); });
    if (read.join(QLatin1Char('\n')) != whole) std::abort();
  });
}
