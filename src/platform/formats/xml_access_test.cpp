/*
 * Checks reading and writing of single nodes against a small settings file that every test gets
 * fresh in its own temporary directory. Tests either use that file as it is or overwrite it with
 * bytes of their own, then compare returned text, error numbers and the exact bytes on disk. The
 * byte comparisons matter most: they show that a write changes one node and that a failed call
 * leaves the file alone.
 */
#include "platform/formats/xml_access.h"

#include "common/testing/test_files.h"
#include "common/vb/vb_error.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian::SystemAPI {
namespace {

// Holds what a careless save would lose or alter: a declaration, a comment, indentation,
// attributes and an element that mixes text with a child.
constexpr char kSettings[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<!-- navigation settings -->\n"
    "<settings version=\"8\">\n"
    "  <GPS>\n"
    "    <mode>auto</mode>\n"
    "    <serial><port>COM3</port><speed>4800</speed></serial>\n"
    "  </GPS>\n"
    "  <TMC><mode>none</mode><device port=\"COM4\"/></TMC>\n"
    "  <directories><atlasOutputDirectory>C:\\Atlas <b>x</b></atlasOutputDirectory></directories>\n"
    "</settings>\n";

class XmlAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    datei_ = dir_.filePath(QStringLiteral("settings.xml"));
    schreiben(kSettings);
  }

  void schreiben(const QByteArray& bytes) const { ASSERT_TRUE(testing::writeFile(datei_, bytes)); }

  QByteArray lesen() const { return testing::readAll(datei_); }

  // Gives 0 when nothing is raised, so a comparison with 91 or 5 also fails if the call simply
  // succeeds.
  static int fehlerNummer(const std::function<void()>& aufruf) {
    try {
      aufruf();
    } catch (const VbError& fehler) {
      return fehler.number();
    }
    return 0;
  }

  QTemporaryDir dir_;
  QString datei_;
};

TEST_F(XmlAccessTest, ReadsElementsAttributesAndNestedText) {
  EXPECT_EQ(XMLLesen(datei_, QStringLiteral("/settings/GPS/serial/port")), QStringLiteral("COM3"));
  // A relative path starts at the settings element, so it does not name it.
  EXPECT_EQ(XMLLesen(datei_, QStringLiteral("GPS/mode")), QStringLiteral("auto"));
  EXPECT_EQ(XMLLesen(datei_, QStringLiteral("/settings/TMC/device/@port")), QStringLiteral("COM4"));
  // Text of child elements is joined in: "C:\Atlas " and the "x" inside b.
  EXPECT_EQ(XMLLesen(datei_, QStringLiteral("/settings/directories/atlasOutputDirectory")),
            QStringLiteral("C:\\Atlas x"));
}

TEST_F(XmlAccessTest, UnreadableFilesGiveXOrFalse) {
  const QString fehlt = dir_.filePath(QStringLiteral("fehlt.xml"));
  EXPECT_EQ(XMLLesen(fehlt, QStringLiteral("/settings")), QStringLiteral("X"));
  EXPECT_FALSE(XMLSchreiben(fehlt, QStringLiteral("/settings"), QStringLiteral("1")));
  // GPS is never closed, so the file exists but does not parse.
  schreiben("<settings><GPS></settings>");
  EXPECT_EQ(XMLLesen(datei_, QStringLiteral("/settings/GPS")), QStringLiteral("X"));
  EXPECT_FALSE(XMLSchreiben(datei_, QStringLiteral("/settings/GPS"), QStringLiteral("1")));
  EXPECT_EQ(lesen(), QByteArray("<settings><GPS></settings>"));
}

TEST_F(XmlAccessTest, MissingNodeAndBadXPathRaise) {
  EXPECT_EQ(fehlerNummer([&] { XMLLesen(datei_, QStringLiteral("/settings/GPS/fehlt")); }), 91);
  EXPECT_EQ(fehlerNummer([&] { XMLSchreiben(datei_, QStringLiteral("/x/y"), QStringLiteral("1")); }),
            91);
  EXPECT_EQ(fehlerNummer([&] { XMLLesen(datei_, QStringLiteral("/settings[")); }), 5);
  // The failed write above must not have touched the file.
  EXPECT_EQ(lesen(), QByteArray(kSettings));
}

TEST_F(XmlAccessTest, WritesOneNodeAndKeepsTheRestOfTheFile) {
  ASSERT_TRUE(XMLSchreiben(datei_, QStringLiteral("/settings/GPS/serial/port"), QStringLiteral("COM7")));
  ASSERT_TRUE(XMLSchreiben(datei_, QStringLiteral("/settings/TMC/device/@port"), QStringLiteral("COM8")));
  ASSERT_TRUE(XMLSchreiben(datei_, QStringLiteral("/settings/directories/atlasOutputDirectory"),
                           QStringLiteral("/home/u/a & b <c>")));
  // The expectation is built from the original by replacing only the written values, so any other
  // changed byte fails the comparison.
  QByteArray erwartet(kSettings);
  erwartet.replace("<port>COM3</port>", "<port>COM7</port>");
  erwartet.replace("port=\"COM4\"", "port=\"COM8\"");
  erwartet.replace("C:\\Atlas <b>x</b>", "/home/u/a &amp; b &lt;c&gt;");
  // line breaks between the top-level nodes are not kept
  erwartet.replace("?>\n", "?>").replace("-->\n", "-->").chop(1);
  EXPECT_EQ(lesen().toStdString(), erwartet.toStdString());
  // Reading turns the escaped characters back, so the caller gets exactly the text it wrote.
  EXPECT_EQ(XMLLesen(datei_, QStringLiteral("/settings/directories/atlasOutputDirectory")),
            QStringLiteral("/home/u/a & b <c>"));
}

TEST_F(XmlAccessTest, KeepsTheFilesEncoding) {
  // F6 is ö in ISO-8859-1 and would not be valid UTF-8 at this place, so the declared encoding has
  // to be honoured.
  schreiben("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><settings><name>K\xF6ln</name></settings>");
  EXPECT_EQ(XMLLesen(datei_, QStringLiteral("/settings/name")), QStringLiteral(u"Köln"));
  ASSERT_TRUE(XMLSchreiben(datei_, QStringLiteral("/settings/name"), QStringLiteral(u"Düren")));
  // FC is ü as a single byte; output in UTF-8 would hold C3 BC instead.
  EXPECT_TRUE(lesen().contains("<name>D\xFCren</name>"));
}

TEST_F(XmlAccessTest, ExternalEntitiesAreNotFetched) {
  schreiben("<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>"
            "<settings><v>&e;</v></settings>");
  // The reference stays in the text as written; the content of the named file does not appear.
  EXPECT_EQ(XMLLesen(datei_, QStringLiteral("/settings/v")), QStringLiteral("&e;"));
}

}  // namespace
}  // namespace korvian::SystemAPI
