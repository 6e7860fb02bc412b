/*
 * Tests the single steps below the import on text and bytes held in memory, without a database.
 * They cover group keys, POI lines, OV2 records, camera styles, KML conversion, HTML text and
 * camera lists. Two of the KML tests pass the converted lines on to readSpeedCameraList or
 * parsePoiLine, so they also check that writer and reader agree. The table tests print the input
 * of a failing case.
 */
#include "main/poi/import/html_text.h"
#include "main/poi/import/kml_conversion.h"
#include "main/poi/import/ov2_reader.h"
#include "main/poi/import/quoted_fields.h"
#include "main/poi/import/speed_camera_list.h"
#include "main/poi/store/poi_group_key.h"
#include "main/poi/store/poi_line.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// Characters unfit for a name are replaced one for one: "a\b*c|d<e>" becomes "a-b-c-d(e)".
// Reserved names get an underscore whatever their case, except DANGER when the file holds speed
// cameras. Names starting with "_dao_" or "sqlite_", and blank ones, give no key at all, and 70
// characters are cut to 64.
TEST(PoiGroupKeyTest, KeysAreSafeNames) {
  struct Case {
    QString raw;
    bool speedCameras;
    std::optional<QString> key;
  };
  const std::vector<Case> cases = {
      {"Essen/Trinken: Cafe", false, QStringLiteral("Essen-Trinken_ Cafe")},
      {"a\\b*c|d<e>", false, QStringLiteral("a-b-c-d(e)")},
      {"..", false, QStringLiteral("--")},
      {"a.b", false, QStringLiteral("a-b")},
      {"POI v1.2", false, QStringLiteral("POI v1-2")},
      {"x!y`z[1]\t", false, QStringLiteral("x-y-z-1--")},
      {"   leading", false, QStringLiteral("leading")},
      {"Traffic", false, QStringLiteral("Traffic_")},
      {"category", false, QStringLiteral("category_")},
      {"WAYPOINTS", false, QStringLiteral("WAYPOINTS_")},
      {"Danger", false, QStringLiteral("Danger_")},
      {"DANGER", true, QStringLiteral("DANGER")},
      {"_dao_x", false, std::nullopt},
      {"SQLite_master", false, std::nullopt},
      {"", false, std::nullopt},
      {"   ", false, std::nullopt},
      {QString(70, QLatin1Char('k')), false, QString(64, QLatin1Char('k'))},
      {"1 Tankstellen Aral", false, QStringLiteral("1 Tankstellen Aral")},
  };
  for (const Case& c : cases) EXPECT_EQ(poiGroupKey(c.raw, c.speedCameras), c.key) << c.raw.toStdString();
}

// A postcode in leading brackets and a town in later ones leave the text for their own fields.
// Parts that are absent are a single blank, not an empty string. Doubled quotes stay doubled here,
// unlike in splitQuotedFields, and a blank before the closing quote is kept while leading ones go.
TEST(PoiLineTest, LinesGiveTheirParts) {
  struct Case {
    QString line;
    std::optional<PoiZeile> poi;
  };
  const auto poi = [](double lon, double lat, const char* text, const char* plz = " ", const char* ort = " ") {
    return std::optional<PoiZeile>(PoiZeile{lon, lat, QString::fromUtf8(text), QString::fromUtf8(plz), QString::fromUtf8(ort)});
  };
  const std::vector<Case> cases = {
      {"9.1,48.2,Kiosk", poi(9.1, 48.2, "Kiosk")},
      {"9.1,48.2,\"Kiosk am See\"", poi(9.1, 48.2, "Kiosk am See")},
      {"-3.5,-40.25,\"  Süd \"\"quoted\"\" \"", poi(-3.5, -40.25, "Süd \"\"quoted\"\" ")},
      {"9.1,48.2,\"[70173] Bäcker [Stuttgart] Mitte\"", poi(9.1, 48.2, "Bäcker  Mitte", "70173", "Stuttgart")},
      {"9.1,48.2,\"[70173] Kurz\"", poi(9.1, 48.2, "Kurz", "70173")},
      {"9.1,48.2,\"ab]\"", poi(9.1, 48.2, "ab]")},
      {"9.1,48.2,\"\"", poi(9.1, 48.2, " ")},
      {"9.1,48.2", poi(9.1, 48.2, " ")},
      {"; comment", std::nullopt},
      {"", std::nullopt},
      {"Longitude,Latitude,Name", std::nullopt},
      {"no comma", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parsePoiLine(c.line), c.poi) << c.line.toStdString();
  // A text of 300 characters is cut to the limit.
  EXPECT_EQ(parsePoiLine("1,2,\"" + QString(300, QLatin1Char('x')) + "\"")->text.size(), kMaxPoiText);
}

// Lowest byte first, as OV2 stores its numbers. The cast to unsigned comes before the shift so
// that negative values give their two's complement bytes: -5 becomes FB FF FF FF.
QByteArray le32(qint32 value) {
  QByteArray bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((static_cast<quint32>(value) >> (8 * i)) & 0xFF);
  return bytes;
}

// The length counts the whole record, including the type byte and the length itself, hence the 5.
// For "Ab" the body has 4 + 4 + 2 + 1 = 11 bytes and the length is 16. The extra bytes follow the
// zero that ends the name.
QByteArray poiRecord(char type, qint32 lon, qint32 lat, const QByteArray& name, int extra = 0) {
  QByteArray body = le32(lon) + le32(lat) + name + '\0' + QByteArray(extra, 'x');
  return QByteArray(1, type) + le32(static_cast<qint32>(body.size() + 5)) + body;
}

// Puts one record of each kind in a row; the point after the stray byte is only found if the
// reader stays in step.
TEST(Ov2ReaderTest, RecordsByType) {
  QByteArray bytes;
  // 0x00050A10 is 330256, which divided by 100000 gives 3.30256 degrees. Longitude comes before
  // latitude.
  bytes += poiRecord(2, 0x00050A10, -4012345, "Ab");  // 10 0A 05 00
  // 21 is 5 bytes of head and 16 of content.
  bytes += QByteArray(1, 1) + le32(21) + QByteArray(16, '\x07');                  // skipper
  bytes += QByteArray(1, 0) + le32(9) + "dead";                                   // deleted
  // A byte of unknown type is passed over alone, and truncated stays false.
  bytes += QByteArray(1, 9);                                                       // stray byte
  bytes += poiRecord(3, -123456, 5000000, "Caf\xE9", 6);                           // extended, cp1252
  const Ov2Inhalt inhalt = readOv2(bytes);
  ASSERT_EQ(inhalt.pois.size(), 2u);
  EXPECT_DOUBLE_EQ(inhalt.pois[0].longitude, 3.30256);
  EXPECT_DOUBLE_EQ(inhalt.pois[0].latitude, -40.12345);
  EXPECT_EQ(inhalt.pois[0].name, "Ab");
  EXPECT_DOUBLE_EQ(inhalt.pois[1].longitude, -1.23456);
  EXPECT_EQ(inhalt.pois[1].name, QStringLiteral("Café"));
  EXPECT_EQ(inhalt.skipperRecords, 1);
  EXPECT_FALSE(inhalt.truncated);
}

// After a bad length there is no telling where the next record starts, so the good record behind
// it is not read either.
TEST(Ov2ReaderTest, BadLengthsEndTheReadingKeepingWhatWasRead) {
  const QByteArray good = poiRecord(2, 100000, 200000, "gut");
  // Zero and -5 cannot be lengths, 13 leaves no byte for the end of the name after the head and
  // two coordinates, and 4000 runs past the data.
  for (const qint32 length : {0, -5, 13, 4000}) {
    const QByteArray bad = QByteArray(1, 2) + le32(length) + le32(1) + le32(2) + "x" + '\0';
    const Ov2Inhalt inhalt = readOv2(good + bad + good);
    EXPECT_EQ(inhalt.pois.size(), 1u) << length;
    EXPECT_TRUE(inhalt.truncated) << length;
  }
  // A deleted record of length 3 would be shorter than its own 5-byte head.
  EXPECT_EQ(readOv2(good + QByteArray(1, 0) + le32(3)).pois.size(), 1u);
  // Here the data ends inside the length field.
  EXPECT_EQ(readOv2(good + QByteArray(1, 2) + "\x01").pois.size(), 1u);
  // Without its last byte the only record is incomplete and gives no point.
  EXPECT_EQ(readOv2(good.left(good.size() - 1)).pois.size(), 0u);
}

// C3 A4 is valid UTF-8 and read as such; a lone E4 is not, so it is taken as Windows-1252. Both
// give the same name.
TEST(Ov2ReaderTest, UtfEightNamesStayUtfEight) {
  EXPECT_EQ(readOv2(poiRecord(2, 0, 0, "Luxusl\xC3\xA4rm")).pois.at(0).name, QStringLiteral("Luxuslärm"));
  EXPECT_EQ(readOv2(poiRecord(2, 0, 0, "Luxusl\xE4rm")).pois.at(0).name, QStringLiteral("Luxuslärm"));
}

// A number followed by "Ampel" turns negative, the three known words have codes from 1001 on, and
// anything else gives 0.
TEST(ScdbStyleTest, SpeedsFromStyles) {
  EXPECT_EQ(scdbSpeed("50"), 50);
  EXPECT_EQ(scdbSpeed("70Ampel"), -70);
  EXPECT_EQ(scdbSpeed("Ampel"), 0);
  EXPECT_EQ(scdbSpeed("variabel"), 1001);
  EXPECT_EQ(scdbSpeed("Section"), 1002);
  EXPECT_EQ(scdbSpeed("Tunnel"), 1003);
  EXPECT_EQ(scdbSpeed("sonst"), 0);
}

// Of four placemarks two become lines; only one of the other two counts as skipped. The name field
// takes the description up to its comma, "123", and the height after the second coordinate is
// dropped.
TEST(KmlConversionTest, SpeedCameraPlacemarks) {
  const QByteArray kml =
      "<kml><Document>"
      "<Placemark><description>123, Hauptstr</description><styleUrl>#SCDB_variabel_xy</styleUrl>"
      "<Point><coordinates>9.5,48.5,0</coordinates></Point></Placemark>"
      "<Placemark><styleUrl>#SCDB_60Ampelabc</styleUrl><Point><coordinates>9.6,48.6</coordinates></Point></Placemark>"
      "<Placemark><styleUrl>#other</styleUrl><Point><coordinates>1,2</coordinates></Point></Placemark>"
      "<Placemark><styleUrl>#SCDB_30abc</styleUrl></Placemark>"
      "</Document></kml>";
  const KmlUmwandlung result = convertKml(kml, true);
  ASSERT_TRUE(result.loaded);
  EXPECT_EQ(result.placemarks, 4);
  EXPECT_EQ(result.skipped, 1);
  EXPECT_EQ(result.lines, QStringList({kSpeedCameraHeader, "\"MANUAL\",\"9.5\",\"48.5\",\"123\",\"1001\"",
                                       "\"MANUAL\",\"9.6\",\"48.6\",\"\",\"-60\""}));
  // The lines must be readable as a camera list, header included.
  const BlitzerListe list = readSpeedCameraList(result.lines);
  ASSERT_EQ(list.records.size(), 2u);
  EXPECT_EQ(list.records[1], (BlitzerEintrag{9.6, 48.6, "-60"}));
}

// The line break in the name turns into a blank, and a placemark without a description gets no " -
// ".
TEST(KmlConversionTest, PlainPlacemarksJoinNameAndDescription) {
  const QByteArray kml =
      "<kml><Placemark><name>A\nB</name><description><![CDATA[say \"hi\"]]></description>"
      "<Point><coordinates> -9.5,48.5 </coordinates></Point></Placemark>"
      "<Placemark><name>Nur Name</name><Point><coordinates>1,2</coordinates></Point></Placemark></kml>";
  const KmlUmwandlung result = convertKml(kml, false);
  EXPECT_EQ(result.lines, QStringList({"-9.5,48.5,\"A B - say \"hi\"\"", "1,2,\"Nur Name\""}));
  // The inner quotes are written undoubled, so parsePoiLine must take the last quote of the line
  // as the closing one.
  EXPECT_EQ(parsePoiLine(result.lines[0])->text, "A B - say \"hi\"");
}

// The first description is HTML: tags go, the br and the nbsp become blanks and references are
// decoded. The second is plain text once the XML is decoded, so its "<" and ">" must stay.
TEST(KmlConversionTest, HtmlDescriptionsGiveTheirText) {
  const QByteArray kml =
      "<kml><Placemark><name>GC1</name><description><![CDATA[<a href=\"http://x.example/?a=1&amp;b=2\">Cache "
      "Details</a><br/>Tom &amp; Jerry &#8364;&nbsp;5]]></description>"
      "<Point><coordinates>1,2</coordinates></Point></Placemark>"
      "<Placemark><name>Plain</name><description>a &lt; b &amp;&amp; c > d</description>"
      "<Point><coordinates>3,4</coordinates></Point></Placemark></kml>";
  const KmlUmwandlung result = convertKml(kml, false);
  EXPECT_EQ(result.lines, QStringList({"1,2,\"GC1 - Cache Details Tom & Jerry € 5\"", "3,4,\"Plain - a < b && c > d\""}));
}

// Script, style and comment contents vanish with their tags. References that cannot be decoded
// stay as written: an unknown name such as "&szlig;", zero, a surrogate or a number beyond
// Unicode.
TEST(HtmlTextTest, TagsGoReferencesAreDecodedAndPlainTextStays) {
  struct Fall {
    const char* eingabe;
    bool html;
    const char* text;
  };
  const Fall faelle[] = {
      {"<p>Erste</p><p>Zweite<br>Zeile</p>", true, "Erste Zweite Zeile"},
      {"<b>fett</b> und <i>kursiv</i>", true, "fett und kursiv"},
      {"<script>alert('x<y>')</script>Text<style>p{}</style>", true, "Text"},
      {"<!-- <b>nicht</b> -->sichtbar", true, "sichtbar"},
      {"<DIV CLASS=\"a\">Gro&szlig; &#x41;&#66;</DIV>", true, "Gro&szlig; AB"},
      {"<a href='x'>unclosed", true, "unclosed"},
      {"1 < 2 and 3 > 2", false, "1 < 2 and 3 > 2"},
      {"<>< /b>", false, "<>< /b>"},
      {"&#0;&#xD800;&#99999999;<br>", true, "&#0;&#xD800;&#99999999;"},
      {"<i>kursiv ohne Ende", true, "kursiv ohne Ende"},
  };
  for (const Fall& fall : faelle) {
    const QString eingabe = QString::fromUtf8(fall.eingabe);
    EXPECT_EQ(looksLikeHtml(eingabe), fall.html) << fall.eingabe;
    // For plain text only the recognition is checked, since htmlText is meant for input that looks
    // like HTML.
    if (fall.html) {
      EXPECT_EQ(htmlText(eingabe), QString::fromUtf8(fall.text)) << fall.eingabe;
    }
  }
}

TEST(KmlConversionTest, BrokenDocumentsSayWhereAndWhy) {
  const KmlUmwandlung result = convertKml("<kml>\n<Placemark>\n</kml>", false);
  EXPECT_FALSE(result.loaded);
  EXPECT_TRUE(result.loadError.startsWith("Error:"));
  EXPECT_TRUE(result.loadError.endsWith("\rLine: 3")) << result.loadError.toStdString();
}

// The comma inside "x, y" does not split the field, the row with four fields is left out, and the
// blanks around 9.3 do no harm.
TEST(SpeedCameraListTest, HeaderFieldsAndShortLines) {
  const QStringList lines = {";comment", "Type,Longitude,Latitude,Name,Speed", "\"A\",\"9.1\",\"48.1\",\"x, y\",\"50\"",
                             "A,9.2,48.2,short", "B, 9.3 ,48.3,n,-30"};
  const BlitzerListe list = readSpeedCameraList(lines);
  EXPECT_TRUE(list.isList);
  ASSERT_EQ(list.records.size(), 2u);
  EXPECT_EQ(list.records[0], (BlitzerEintrag{9.1, 48.1, "50"}));
  EXPECT_EQ(list.records[1], (BlitzerEintrag{9.3, 48.3, "-30"}));
  EXPECT_FALSE(readSpeedCameraList({"9.1,48.2,Kiosk"}).isList);
  EXPECT_EQ(splitQuotedFields("\"a\"\"b\",c"), QStringList({"a\"b", "c"}));
}

}  // namespace
}  // namespace korvian
