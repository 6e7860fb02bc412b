// The converter run as a child process: real files, files that are no Jet database, damaged
// copies of the real files (through the sanitized build), a child that hangs or crashes.

#include "platform/jet/jet_converter.h"

#include "common/testing/byte_mutations.h"
#include "common/run/user_input_pause.h"
#include "common/testing/suite_time.h"
#include "common/vb/vb_error.h"
#include "platform/dao/handles/dao.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace korvian::jet {
namespace {

using namespace std::chrono_literals;

const QString kMdbFolder = QStringLiteral(KORVIAN_SHARED_DATA_DIR "/mdb");
const QStringList kRealFiles{QStringLiteral("testV1997.mdb"), QStringLiteral("fixedTextTestV2000.mdb"),
                             QStringLiteral("testUnicodeCompV2003.mdb"), QStringLiteral("queryTestV2003.mdb")};

// A time limit of the converter that only a hang reaches: the suite's ceiling of a run that takes
// at most quietMs on a quiet machine. The sanitized converter is slow in every build: its own
// slowness is in quietMs.
std::chrono::milliseconds hangLimit(int quietMs) {
  return std::chrono::milliseconds(korvian::testing::ceilingMs(quietMs));
}

QByteArray realFile(const QString& name) {
  QFile file(kMdbFolder + QLatin1Char('/') + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

class JetConverterProcessTest : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir_.filePath(name); }

  QString writeFile(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }

  QStringList folderEntries() const {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  }

  // A stand-in converter: a shell script with the given body.
  QString script(const QString& name, const QByteArray& body) const {
    const QString file = writeFile(name, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    return file;
  }

  QTemporaryDir dir_;
};

TEST_F(JetConverterProcessTest, ConvertsARealFileWithItsPassword) {
  JetConverterProcess converter(QStringLiteral(KORVIAN_JET_CONVERTER));
  const QString target = path(QStringLiteral("VEZEZ.res"));
  const JetConversionResult result =
      converter.Convert(kMdbFolder + QStringLiteral("/testV1997.mdb"), target, QStringLiteral(";PWD=Geheim 1"));
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_EQ(result.tables, 4);
  EXPECT_EQ(result.leftOutColumns, QStringList{QStringLiteral("Table4.data (GUID)")});
  EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("VEZEZ.res")});

  int refused = 0;
  try {
    dao::DBEngine::instance().OpenDatabase(target, false, true);
  } catch (const VbError& error) {
    refused = error.number();
  }
  EXPECT_EQ(refused, 3031);
  dao::Database db = dao::DBEngine::instance().OpenDatabase(target, false, true, QStringLiteral(";PWD=Geheim 1"));
  EXPECT_EQ(db.TableDefs(QStringLiteral("Table1")).RecordCount(), 2);
}

TEST_F(JetConverterProcessTest, AnExistingTargetIsReplacedOnlyWhenAsked) {
  JetConverterProcess converter(QStringLiteral(KORVIAN_JET_CONVERTER));
  const QString source = kMdbFolder + QStringLiteral("/queryTestV2003.mdb");
  const QString target = writeFile(QStringLiteral("target.res"), "keep me");
  const JetConversionResult refused = converter.Convert(source, target);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.error, QStringLiteral("the target file exists"));
  QFile kept(target);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
  kept.close();

  const JetConversionResult replaced = converter.Convert(source, target, {}, true);
  ASSERT_TRUE(replaced.ok) << replaced.error.toStdString();
  EXPECT_EQ(dao::DBEngine::instance().OpenDatabase(target, false, true).TableDefs().Count(), 3);
  EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("target.res")});
}

TEST_F(JetConverterProcessTest, FilesThatAreNoJetDatabaseFailAndLeaveNothing) {
  dao::DBEngine::instance().CreateDatabase(path(QStringLiteral("layer.mdb"))).Close();
  const QByteArray jet3 = realFile(QStringLiteral("testV1997.mdb"));
  const struct {
    QString name;
    QByteArray bytes;
    QString reason;
  } cases[] = {
      {QStringLiteral("empty.mdb"), QByteArray(), QStringLiteral("the file is empty")},
      {QStringLiteral("text.mdb"), QByteArray("Name;Ort\nKiosk;Köln\n"), QStringLiteral("not a Jet database")},
      {QStringLiteral("header.mdb"), jet3.left(100), QStringLiteral("the file is truncated")},
      {QStringLiteral("pages.mdb"), jet3.left(3 * 2048 + 17), QStringLiteral("the file is truncated")},
  };
  JetConverterProcess converter(QStringLiteral(KORVIAN_JET_CONVERTER_ASAN), hangLimit(30000));
  for (const auto& input : cases) writeFile(input.name, input.bytes);
  const QStringList before = folderEntries();
  for (const auto& input : cases) {
    const JetConversionResult result = converter.Convert(path(input.name), path(QStringLiteral("out.res")));
    EXPECT_FALSE(result.ok) << input.name.toStdString();
    EXPECT_TRUE(result.error.startsWith(input.reason)) << input.name.toStdString() << ": " << result.error.toStdString();
  }
  const JetConversionResult layer = converter.Convert(path(QStringLiteral("layer.mdb")), path(QStringLiteral("out.res")));
  EXPECT_EQ(layer.error, QStringLiteral("not a Jet database"));
  EXPECT_EQ(converter.Convert(path(QStringLiteral("missing.mdb")), path(QStringLiteral("out.res"))).ok, false);
  EXPECT_EQ(folderEntries(), before);
}

// Damaged copies of each real file end with an error or a complete file, within the time limit,
// and never leave a temporary file behind. One test a file: together they took most of a test's
// ceiling on two busy cores.
class DamagedCopiesTest : public JetConverterProcessTest, public ::testing::WithParamInterface<QString> {};

TEST_P(DamagedCopiesTest, EndCleanlyUnderTheSanitizers) {
  constexpr int kVariantsPerFile = 20;
  // Far above a variant's time on a quiet machine (a fifth of a second), so that only a hang stops one.
  JetConverterProcess converter(QStringLiteral(KORVIAN_JET_CONVERTER_ASAN), hangLimit(10000));
  testing::ByteMutator mutator(48);
  int failed = 0;
  int converted = 0;
  const QString& name = GetParam();
  const QByteArray original = realFile(name);
  for (int variant = 0; variant < kVariantsPerFile; ++variant) {
    // Kept at the original size, so the damage reaches the reader past the size check.
    QByteArray damaged = mutator.mutate(original);
    damaged.resize(original.size(), '\0');
    const QString source = writeFile(QStringLiteral("damaged.mdb"), damaged);
    const QString target = path(QStringLiteral("out.res"));
    const JetConversionResult result = converter.Convert(source, target);
    const std::string where = QStringLiteral("%1 variant %2").arg(name).arg(variant).toStdString();
    if (result.ok) {
      ++converted;
      EXPECT_NO_THROW(dao::DBEngine::instance().OpenDatabase(target, false, true).Close()) << where;
      EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("damaged.mdb"), QStringLiteral("out.res")})) << where;
      QFile::remove(target);
    } else {
      ++failed;
      EXPECT_FALSE(result.error.isEmpty()) << where;
      // A damaged file is refused by the converter itself, never by the time limit.
      EXPECT_FALSE(result.error.startsWith(QStringLiteral("the conversion took longer than")))
          << where << ": " << result.error.toStdString();
      EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("damaged.mdb")}) << where << ": " << result.error.toStdString();
    }
  }
  EXPECT_GT(failed, 0);
  std::printf("damaged copies of %s: %d converted, %d failed\n", qPrintable(name), converted, failed);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, DamagedCopiesTest, ::testing::ValuesIn(kRealFiles.toVector()),
                         [](const ::testing::TestParamInfo<QString>& file) {
                           return file.param.section(QLatin1Char('.'), 0, 0).toStdString();
                         });

TEST_F(JetConverterProcessTest, AChildPastTheTimeLimitIsKilledAndItsFilesRemoved) {
  // Arguments: --work-folder <folder> -- <source> <target> -
  JetConverterProcess converter(script(QStringLiteral("hang.sh"), "touch \"$2/partial.mdb\"\nexec sleep 60"), 300ms);
  writeFile(QStringLiteral("in.mdb"), realFile(QStringLiteral("testV1997.mdb")));
  const JetConversionResult result = converter.Convert(path(QStringLiteral("in.mdb")), path(QStringLiteral("out.res")));
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.error.startsWith(QStringLiteral("the conversion took longer than"))) << result.error.toStdString();
  EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("hang.sh"), QStringLiteral("in.mdb")}));
}

// The child placed its target, then ran past the limit before it reported: the target goes, and
// the next conversion to that name is not refused.
TEST_F(JetConverterProcessTest, AChildStoppedAfterItPlacedTheTargetLeavesNoTarget) {
  writeFile(QStringLiteral("in.mdb"), realFile(QStringLiteral("testV1997.mdb")));
  const QString target = path(QStringLiteral("out.res"));
  // Arguments: --work-folder <folder> [--replace] -- <source> <target> -
  // Builds a file in the work folder and moves it to the target (the last but one argument), as
  // the converter places its file; notes that it did in a folder of its own, then hangs.
  const QTemporaryDir notes;
  const QString placed = notes.filePath(QStringLiteral("placed"));
  const QString placesAndHangs =
      script(QStringLiteral("place.sh"), "work=$2\nshift $(($# - 2))\necho placed > \"$work/built\"\nmv -f \"$work/built\" \"$1\"\n"
                                         "echo >> '" + QFile::encodeName(placed) + "'\nexec sleep 60");
  for (const bool replace : {false, true}) {
    if (replace) writeFile(QStringLiteral("out.res"), "older file");
    // Long enough for a shell to write two lines, also on a loaded machine.
    const JetConversionResult stopped =
        JetConverterProcess(placesAndHangs, hangLimit(3000)).Convert(path(QStringLiteral("in.mdb")), target, {}, replace);
    EXPECT_TRUE(stopped.error.startsWith(QStringLiteral("the conversion took longer than"))) << stopped.error.toStdString();
    EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("in.mdb"), QStringLiteral("place.sh")})) << "replace " << replace;
  }
  QFile notesOfTheChild(placed);
  ASSERT_TRUE(notesOfTheChild.open(QIODevice::ReadOnly));
  EXPECT_EQ(notesOfTheChild.readAll(), QByteArray("\n\n")) << "the child was stopped before it placed its file";
  const JetConversionResult next =
      JetConverterProcess(QStringLiteral(KORVIAN_JET_CONVERTER)).Convert(path(QStringLiteral("in.mdb")), target);
  EXPECT_TRUE(next.ok) << next.error.toStdString();
}

// A file that stood at the target before the conversion is not the stopped child's to remove.
TEST_F(JetConverterProcessTest, AStoppedChildLeavesATargetThatStoodThereBefore) {
  const QString target = writeFile(QStringLiteral("out.res"), "keep me");
  const JetConversionResult stopped = JetConverterProcess(script(QStringLiteral("hang.sh"), "exec sleep 60"), 300ms)
                                          .Convert(path(QStringLiteral("in.mdb")), target);
  EXPECT_FALSE(stopped.ok);
  QFile kept(target);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

TEST_F(JetConverterProcessTest, TheCallersEventLoopRunsWhileItWaits) {
  int argc = 1;
  char name[] = "jet_test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(10);
  const JetConversionResult result = JetConverterProcess(script(QStringLiteral("hang.sh"), "exec sleep 60"), 300ms)
                                         .Convert(path(QStringLiteral("in.mdb")), path(QStringLiteral("out.res")));
  EXPECT_FALSE(result.ok);
  EXPECT_GT(ticks, 0);
  const JetConversionResult converted = JetConverterProcess(QStringLiteral(KORVIAN_JET_CONVERTER))
                                            .Convert(kMdbFolder + QStringLiteral("/testUnicodeCompV2003.mdb"),
                                                     path(QStringLiteral("out.res")));
  EXPECT_TRUE(converted.ok) << converted.error.toStdString();
  EXPECT_EQ(converted.rows, 8);
}

// The program's end (the car PC shutting down) asked while a long conversion runs: the wait
// ends at once, the child is stopped, and neither its work folder nor the target it placed
// stays.
TEST_F(JetConverterProcessTest, TheProgramsEndStopsTheChildAndLeavesNoPartOfItsFiles) {
  int argc = 1;
  char name[] = "jet_test";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  writeFile(QStringLiteral("in.mdb"), realFile(QStringLiteral("testV1997.mdb")));
  const QString target = path(QStringLiteral("out.res"));
  // Arguments: --work-folder <folder> -- <source> <target> -
  // Builds a part in the work folder and places a file at the target, then converts on and on.
  const QString placesAndWorksOn =
      script(QStringLiteral("long.sh"),
             "work=$2\nshift $(($# - 2))\necho part > \"$work/part\"\necho placed > \"$work/built\"\n"
             "mv -f \"$work/built\" \"$1\"\nexec sleep 600");
  // Once the child has placed its file, the system ends the program.
  QTimer asksTheEnd;
  QObject::connect(&asksTheEnd, &QTimer::timeout, [&] {
    if (QFile::exists(target)) UserInputPause::setEndPending(true);
  });
  asksTheEnd.start(5);
  const JetConversionResult stopped =
      JetConverterProcess(placesAndWorksOn, hangLimit(30000)).Convert(path(QStringLiteral("in.mdb")), target);
  const bool endAsked = UserInputPause::endPending();
  UserInputPause::setEndPending(false);
  EXPECT_TRUE(endAsked) << "the child never placed its file";
  EXPECT_FALSE(stopped.ok);
  EXPECT_EQ(stopped.error.toStdString(), "the conversion was stopped by the program's end");
  EXPECT_EQ(folderEntries(), (QStringList{QStringLiteral("in.mdb"), QStringLiteral("long.sh")}));
}

TEST_F(JetConverterProcessTest, AChildThatCrashesOrSaysNothingFailsWithItsMessage) {
  const JetConversionResult crashed =
      JetConverterProcess(script(QStringLiteral("crash.sh"), "echo 'reader gave up' >&2\nkill -SEGV $$"))
          .Convert(path(QStringLiteral("in.mdb")), path(QStringLiteral("out.res")));
  EXPECT_EQ(crashed.error, QStringLiteral("the converter ended abnormally (reader gave up)"));
  const JetConversionResult silent = JetConverterProcess(script(QStringLiteral("silent.sh"), "exit 0"))
                                         .Convert(path(QStringLiteral("in.mdb")), path(QStringLiteral("out.res")));
  EXPECT_EQ(silent.error, QStringLiteral("the converter gave no report"));
  const JetConversionResult missing = JetConverterProcess(path(QStringLiteral("nothing")))
                                          .Convert(path(QStringLiteral("in.mdb")), path(QStringLiteral("out.res")));
  EXPECT_TRUE(missing.error.startsWith(QStringLiteral("cannot start the converter"))) << missing.error.toStdString();
}

}  // namespace
}  // namespace korvian::jet
