// Damaged and hostile XML files: reading and writing a node neither crashes nor stalls,
// fetches or expands nothing, and failures come back the usual way ("X", false, VbError).
#include "platform/formats/xml_access.h"

#include "common/testing/byte_mutations.h"
#include "common/testing/shared_data.h"
#include "common/testing/test_files.h"
#include "common/testing/xml_attacks.h"
#include "common/vb/vb_error.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace korvian::SystemAPI {
namespace {

using testing::ByteMutator;

const QString kXmlDir = testing::sharedDataPath(QStringLiteral("gpx"));
// With five paths taken in turn, each path meets 12 variants of every file.
constexpr int kVariantsPerFile = 60;

// Paths relative to the document element, as the callers give them.
const QString kPfade[] = {QStringLiteral("//name"), QStringLiteral("//@lat"), QStringLiteral("."),
                          QStringLiteral("metadata/desc"), QStringLiteral("//*[last()]")};

// Both helpers turn "no node matches" into an empty optional, which keeps it apart from the
// refusals "X" and false.
class XmlAccessRobustnessTest : public ::testing::Test {
 protected:
  // Each call overwrites the same file, so a test has one document at a time. EXPECT is used
  // because ASSERT cannot leave a function that returns a value.
  QString datei(const QByteArray& bytes) const {
    const QString pfad = dir_.filePath(QStringLiteral("einstellungen.xml"));
    EXPECT_TRUE(testing::writeFile(pfad, bytes));
    return pfad;
  }

  // The node's text, or nothing when no node matches (the only failure a valid path may raise).
  static std::optional<QString> gelesen(const QString& pfad, const QString& xpath) {
    try {
      return XMLLesen(pfad, xpath);
    } catch (const VbError& fehler) {
      // Number 5 would mean that a path is invalid, which damage to the file cannot cause, so it
      // fails the test.
      EXPECT_EQ(fehler.number(), 91) << xpath.toStdString();
      return std::nullopt;
    }
  }

  // Three outcomes: true for saved, false for refused, nothing when no node matches.
  static std::optional<bool> geschrieben(const QString& pfad, const QString& xpath, const QString& text) {
    try {
      return XMLSchreiben(pfad, xpath, text);
    } catch (const VbError& fehler) {
      EXPECT_EQ(fehler.number(), 91) << xpath.toStdString();
      return std::nullopt;
    }
  }

  QTemporaryDir dir_;
};

TEST_F(XmlAccessRobustnessTest, DamagedFilesAreReadAndWrittenOrRefused) {
  const QStringList namen = QDir(kXmlDir).entryList({QStringLiteral("*.gpx"), QStringLiteral("*.kml")}, QDir::Files,
                                                    QDir::Name);
  if (namen.isEmpty()) KORVIAN_MISSING_SHARED_DATA() << "XML files in " << kXmlDir.toStdString();
  ByteMutator zufall(1913);
  for (const QString& name : namen) {
    QFile file(kXmlDir + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray echt = file.readAll();
    for (int variante = 0; variante < kVariantsPerFile; ++variante) {
      SCOPED_TRACE(name.toStdString() + " variant " + std::to_string(variante));
      const QByteArray kaputt = zufall.mutate(echt);
      const QString pfad = datei(kaputt);
      const QString& xpath = kPfade[variante % std::size(kPfade)];
      const std::optional<QString> text = gelesen(pfad, xpath);
      if (text) {
        // A UTF-16 unit of text needs at least one byte in the file, so longer text would mean
        // that something was expanded.
        EXPECT_LE(text->size(), kaputt.size());
      }
      // A file that reads takes a new value, and the value reads back.
      if (geschrieben(pfad, xpath, QStringLiteral("Wert")).value_or(false)) {
        EXPECT_EQ(gelesen(pfad, xpath), QStringLiteral("Wert"));
      } else if (text) {
        // Reached when the write was refused or found no node. Reading must then have failed to
        // load the file too; any other text means that the two functions disagree about the same
        // bytes.
        EXPECT_EQ(*text, QStringLiteral("X")) << "a file that reads must take a value";
      }
    }
  }
}

TEST_F(XmlAccessRobustnessTest, DeepNestingIsReadAndReplaced) {
  const QString pfad = datei("<einstellungen><tief>" + testing::deeplyNested(testing::kDeepNesting) +
                             "</tief><flach>f</flach></einstellungen>");
  EXPECT_EQ(XMLLesen(pfad, QStringLiteral("tief")), QStringLiteral("x"));
  EXPECT_EQ(XMLLesen(pfad, QStringLiteral("flach")), QStringLiteral("f"));
  // The outermost a comes first in document order, and its text is everything below it.
  EXPECT_EQ(XMLLesen(pfad, QStringLiteral("//a")), QStringLiteral("x"));
  // Only the innermost a has no a as child, so this write happens at the very bottom of the
  // nesting.
  ASSERT_TRUE(XMLSchreiben(pfad, QStringLiteral("//a[not(a)]"), QStringLiteral("innen")));
  // The root's text joins both branches: "innen" from the depth and "f" from flach.
  EXPECT_EQ(XMLLesen(pfad, QStringLiteral(".")), QStringLiteral("innenf"));
  // Replacing the text of tief removes the whole nested subtree, the case in which a recursive
  // removal would use up the stack.
  ASSERT_TRUE(XMLSchreiben(pfad, QStringLiteral("tief"), QStringLiteral("neu")));
  EXPECT_EQ(XMLLesen(pfad, QStringLiteral(".")), QStringLiteral("neuf"));
}

TEST_F(XmlAccessRobustnessTest, DeepNestingIsWrittenBackWhole) {
  const QString pfad = datei("<einstellungen>" + testing::deeplyNested(testing::kDeepNesting) +
                             "<flach>f</flach></einstellungen>");
  // The nested part is not touched here, so it has to pass through saving at full depth; its "x"
  // must still stand before the new text.
  ASSERT_TRUE(XMLSchreiben(pfad, QStringLiteral("flach"), QStringLiteral("neu")));
  EXPECT_EQ(XMLLesen(pfad, QStringLiteral(".")), QStringLiteral("xneu"));
}

TEST_F(XmlAccessRobustnessTest, ExternalEntitiesAreNeitherFetchedNorExpanded) {
  // A local file with recognisable content serves as the target of the entity, so that its text
  // would show up if it were ever read.
  const QString geheim = dir_.filePath(QStringLiteral("geheim.txt"));
  QFile file(geheim);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("GEHEIMER-INHALT");
  file.close();
  QTcpServer lauscher;
  // A listener on the loopback address stands in for the server of the document type; a fetch
  // would arrive here as a connection.
  ASSERT_TRUE(lauscher.listen(QHostAddress::LocalHost));
  const QString pfad = datei(testing::externalEntityDocument(
      "einstellungen", "<einstellungen><pfad>", "</pfad></einstellungen>", "file://" + geheim.toUtf8(),
      "http://127.0.0.1:" + QByteArray::number(lauscher.serverPort()) + "/einstellungen.dtd"));
  EXPECT_FALSE(XMLLesen(pfad, QStringLiteral("pfad")).contains(QStringLiteral("GEHEIM")));
  // Writing is checked as well, since it saves the document type along with the rest of the tree.
  ASSERT_TRUE(XMLSchreiben(pfad, QStringLiteral("pfad"), QStringLiteral("neu")));
  EXPECT_EQ(XMLLesen(pfad, QStringLiteral("pfad")), QStringLiteral("neu"));
  QFile gespeichert(pfad);
  ASSERT_TRUE(gespeichert.open(QIODevice::ReadOnly));
  // The file on disk is searched as a whole, because the content could also have landed outside
  // the node that was read.
  EXPECT_FALSE(gespeichert.readAll().contains("GEHEIM"));
  // A timeout of 0 does not wait: it only asks whether a connection has already come in during the
  // calls above.
  EXPECT_FALSE(lauscher.waitForNewConnection(0)) << "the document type was fetched";
}

TEST_F(XmlAccessRobustnessTest, EntityBombIsNotExpanded) {
  const QByteArray bombe =
      testing::billionLaughsDocument("einstellungen", "<einstellungen><pfad>", "</pfad></einstellungen>");
  const QString pfad = datei(bombe);
  // The bound is the size of the document itself; expanded entities would go far beyond it.
  EXPECT_LE(XMLLesen(pfad, QStringLiteral("pfad")).size(), bombe.size());
  ASSERT_TRUE(XMLSchreiben(pfad, QStringLiteral("pfad"), QStringLiteral("neu")));
  // The saved file must not grow either, which shows that the entity declarations are written back
  // unexpanded.
  EXPECT_LE(QFile(pfad).size(), bombe.size());
}

}  // namespace
}  // namespace korvian::SystemAPI
