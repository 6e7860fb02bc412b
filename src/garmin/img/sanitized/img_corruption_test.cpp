// Damaged copies of real map files: every copy opens or fails cleanly, and decoding what
// opened never crashes, hangs or reads outside its buffers. Built with AddressSanitizer.
#include "garmin/img/img_map.h"

#include "common/vb/vb_error.h"
#include "garmin/img/testing/img_test_data.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace korvian::garmin {
namespace {

using testing::kWholeWorld;

// Byte ranges where damage matters most: the container header and directory, the start of
// every subfile (its header and first records), the object data of the RGN subfiles and the
// label data of the LBL subfiles.
std::vector<std::pair<qint64, qint64>> sensitiveRanges(ImgMap& map) {
  // Each range is half-open; the first runs from the start of the file to the first subfile.
  std::vector<std::pair<qint64, qint64>> ranges{{0, map.header.FirstSubOffset}};
  const auto add = [&ranges](qint64 offset, qint64 length) { ranges.emplace_back(offset, offset + length); };
  // 0x400 bytes may run past a short subfile or the end of the file, so damaged() clamps the
  // position it picks.
  for (const auto& entry : map.TREReaders) add(entry.second.Offset, 0x400);
  for (const auto& [name, rgn] : map.RGNReaders) {
    add(rgn.Offset, 0x400);
    add(rgn.Offset + rgn.OffsetData, rgn.OffsetLength);
  }
  for (const auto& [name, lbl] : map.LBLReaders) {
    add(lbl.Offset, 0x400);
    add(lbl.Offset + lbl.OffsetData, lbl.OffsetLength);
  }
  for (const auto& entry : map.NETReaders) add(entry.second.Offset, 0x400);
  return ranges;
}

// One copy in four is cut short, possibly to nothing; the others keep their length and get 1 to 24
// byte writes. The original must not be empty, as the distributions need an upper bound of at
// least 0.
QByteArray damaged(const QByteArray& original, const std::vector<std::pair<qint64, qint64>>& ranges,
                   std::mt19937& random) {
  QByteArray copy = original;
  if (std::uniform_int_distribution<int>(0, 3)(random) == 0) {
    copy.truncate(std::uniform_int_distribution<qsizetype>(0, copy.size() - 1)(random));
    return copy;
  }
  const int changes = std::uniform_int_distribution<int>(1, 24)(random);
  for (int i = 0; i < changes; ++i) {
    qsizetype at = std::uniform_int_distribution<qsizetype>(0, copy.size() - 1)(random);
    // Draws 1 and 2 out of 0 to 2 aim at a sensitive range, two writes in three; the rest keep the
    // position drawn from the whole file.
    if (std::uniform_int_distribution<int>(0, 2)(random) > 0) {
      const auto& [from, to] = ranges[std::uniform_int_distribution<std::size_t>(0, ranges.size() - 1)(random)];
      // The upper end is excluded, so a range must hold at least one byte.
      at = std::min<qsizetype>(copy.size() - 1, std::uniform_int_distribution<qint64>(from, to - 1)(random));
    }
    copy[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
  }
  return copy;
}

bool isErrorText(const QString& text) {
  return text.startsWith(QStringLiteral("GarminMap: Error"));
}

// Opens and decodes one copy; true when the damage was reported somewhere.
bool openAndDecode(const QString& path) {
  HugeBinaryFile file;
  file.OpenFile(path);
  ImgMap map(file);
  if (!map.ReadGarminHead()) {
    EXPECT_TRUE(isErrorText(map.LastError)) << map.LastError.toStdString();
    return true;
  }
  // Opening can succeed with errors noted on the way; decoding goes on regardless.
  bool reported = !map.setupErrors.isEmpty();
  for (const QString& error : map.setupErrors) EXPECT_TRUE(isErrorText(error)) << error.toStdString();
  for (auto& [name, tre] : map.TREReaders) {
    // The stored objects are thrown away: this pass only has to run without a crash or a sanitizer
    // report.
    for (const TreLevel& level : tre.levels()) {
      testing::CollectingStore store;
      tre.ShowGarmin(level.zoom, kWholeWorld, map.rgnOf(name), map.labelsOf(name), store);
    }
    for (const Garmin_RGNSubDiv& sub : tre.SubDivs()) {
      Garmin_RGN* rgn = map.rgnOf(name);
      if (!rgn) continue;
      const DecodedSubdivision objects = rgn->CacheRGN(sub, map.labelsOf(name), {});
      if (!objects.PendingError.isEmpty()) {
        EXPECT_TRUE(isErrorText(objects.PendingError)) << objects.PendingError.toStdString();
        reported = true;
      }
    }
  }
  for (auto& [name, lbl] : map.LBLReaders) {
    // A throw skips the remaining lists of this LBL only and counts as reported damage, while one
    // that leaves this function fails the test.
    try {
      lbl.ReadCountries();
      lbl.ReadRegions();
      lbl.ReadCities();
    } catch (const VbError&) {
      reported = true;
    }
  }
  // Checked last so that an error parked by the reads above counts too.
  return reported || !map.source().PendingError.isEmpty();
}

TEST(ImgCorruption, DamagedCopiesOpenOrFailCleanly) {
  struct Input {
    const char* name;
    int copies;
  };
  const Input inputs[] = {{"liechtenstein-cp1252.img", 160}, {"liechtenstein-label6.img", 80}, {"monaco-cp1252.img", 120}};
  QTemporaryDir dir;
  // The fixed seed repeats the damage from run to run. One generator serves all inputs, so
  // changing a number of copies also changes the damage of later inputs.
  std::mt19937 random(20261212);
  for (const Input& input : inputs) {
    const QString path = testing::sharedDataPath(QStringLiteral("img/") + QString::fromLatin1(input.name));
    QFile in(path);
    if (!QFileInfo::exists(path)) KORVIAN_MISSING_SHARED_DATA() << path.toStdString();
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray original = in.readAll();

    // The ranges come from the undamaged map, whose offsets still point at the real structures.
    HugeBinaryFile file;
    file.OpenFile(path);
    ImgMap intact(file);
    ASSERT_TRUE(intact.ReadGarminHead());
    const auto ranges = sensitiveRanges(intact);

    // More than a quarter of the copies must be reported, so at least 41 of 160.
    int reported = 0;
    for (int i = 0; i < input.copies; ++i) {
      const QString copyPath = dir.filePath(QStringLiteral("copy.img"));
      QFile out(copyPath);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
      out.write(damaged(original, ranges, random));
      // Closing flushes the bytes before the copy is opened again by its path.
      out.close();
      try {
        reported += openAndDecode(copyPath) ? 1 : 0;
      } catch (const VbError& e) {
        ADD_FAILURE() << input.name << " copy " << i << " raised " << e.description().toStdString();
      }
    }
    // Not every change breaks a field that is checked, but many must be reported.
    EXPECT_GT(reported, input.copies / 4) << input.name;
  }
}

}  // namespace
}  // namespace korvian::garmin
