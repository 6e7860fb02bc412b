/*
 * Covers the JSON report in both directions and the fake converter. Results are written and parsed
 * back, while hand-written lines reach the refusals that reportLine's own output would not
 * trigger.
 */
#include "platform/jet/jet_conversion_result.h"
#include "platform/jet/jet_converter_fake.h"

#include <gtest/gtest.h>

namespace korvian::jet {
namespace {

TEST(JetConversionReportTest, ReportLinesReadBack) {
  JetConversionResult done;
  done.ok = true;
  done.tables = 6;
  // More than 32 bits can hold, so a row count narrowed to int would show.
  done.rows = 5000000000LL;
  // Commas, quotes and umlauts check the JSON escaping and the UTF-8 round trip.
  done.leftOutColumns = QStringList{QStringLiteral("poi.Bild (OLE)"), QStringLiteral("Größe, \"alt\".x (binary)")};
  const std::optional<JetConversionResult> back = parseReportLine(reportLine(done).toUtf8());
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->ok);
  EXPECT_EQ(back->tables, 6);
  EXPECT_EQ(back->rows, 5000000000LL);
  EXPECT_EQ(back->leftOutColumns, done.leftOutColumns);
  EXPECT_FALSE(reportLine(done).contains(QLatin1Char('\n')));

  const auto failed = parseReportLine(reportLine(JetConversionResult::failure(QStringLiteral("not a Jet database"))).toUtf8());
  ASSERT_TRUE(failed);
  EXPECT_FALSE(failed->ok);
  EXPECT_EQ(failed->error, QStringLiteral("not a Jet database"));
}

TEST(JetConversionReportTest, OtherLinesAreNoReport) {
  // The first two are no JSON, the third is no object, then ok is missing, ok is a string, and a
  // failure lacks its reason.
  for (const char* line : {"", "Segmentation fault", "[1,2]", "{\"tables\":3}", "{\"ok\":\"yes\"}", "{\"ok\":false}"})
    EXPECT_FALSE(parseReportLine(line)) << line;
}

TEST(JetConversionReportTest, CountsMustBeWholeNumbersInRange) {
  // The limits differ by field: 3000000000 is refused for tables, which must fit an int, but would
  // pass for rows.
  for (const char* line : {"{\"ok\":true,\"rows\":1e300}", "{\"ok\":true,\"rows\":-1}",
                           "{\"ok\":true,\"rows\":2.5}", "{\"ok\":true,\"rows\":\"7\"}",
                           "{\"ok\":true,\"tables\":3000000000}", "{\"ok\":true,\"tables\":1.5}"})
    EXPECT_FALSE(parseReportLine(line)) << line;
  // Absent counts read as 0, unlike counts that are present but malformed.
  const auto noCounts = parseReportLine(R"({"ok":true})");
  ASSERT_TRUE(noCounts);
  EXPECT_EQ(noCounts->tables, 0);
  EXPECT_EQ(noCounts->rows, 0);
}

TEST(JetConversionReportTest, OnlyTheFieldsOfTheOutcomeAreRead) {
  const auto done = parseReportLine(R"({"ok":true,"tables":3,"error":"not a Jet database"})");
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->error.isEmpty());
  // Valid counts and columns beside ok false must leave the result at its defaults.
  const auto failed = parseReportLine(R"json({"ok":false,"error":"damaged","tables":3,"rows":9,"leftOut":["a.b (OLE)"]})json");
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->tables, 0);
  EXPECT_EQ(failed->rows, 0);
  EXPECT_TRUE(failed->leftOutColumns.isEmpty());
}

TEST(JetConverterFakeTest, AnswersThroughTheInterfaceAndRecordsTheCall) {
  JetConverterFake fake;
  fake.result.ok = true;
  QString written;
  // The callback captures written by reference, so the last check proves that Convert ran it with
  // the target name.
  fake.writeTarget = [&](const QString& target) { written = target; };
  // Calling through the base reference checks that the fake overrides the interface's Convert.
  JetConverter& converter = fake;
  EXPECT_TRUE(converter.Convert(QStringLiteral("a.mdb"), QStringLiteral("VEZEZ.res"), QStringLiteral(";PWD=x"), true).ok);
  ASSERT_EQ(fake.calls.size(), 1u);
  EXPECT_EQ(fake.calls[0].connect, QStringLiteral(";PWD=x"));
  EXPECT_TRUE(fake.calls[0].replace);
  EXPECT_EQ(written, QStringLiteral("VEZEZ.res"));
}

}  // namespace
}  // namespace korvian::jet
