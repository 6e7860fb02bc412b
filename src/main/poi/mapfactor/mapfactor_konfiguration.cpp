/*
 * Builds the import configuration of one exported group in memory, once in a binary form and once
 * as XML. Both take the database connection and the icon path from the same two helpers, so the
 * two forms name the same files. The kind of group picks the leading word and the column flags of
 * the binary form, and in the XML it decides whether Speed or Text shows on the map.
 */
#include "main/poi/mapfactor/mapfactor_konfiguration.h"

#include "common/text/text_encoding.h"

#include <QStringList>

namespace korvian {
namespace {

QString datenbankVerbindung(const QString& toolFolder, const QString& name) {
  return QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};Dbq=") + toolFolder + QStringLiteral("import\\") +
         name + u'\\' + name + QStringLiteral(".mdb;Uid=Admin;Pwd=;,,,,,") + name;
}

QString bildPfad(const QString& toolFolder, const QString& name) {
  return toolFolder + QStringLiteral("Import\\") + name + u'\\' + name + QStringLiteral(".png");
}

// The five columns of the binary form with their flags for kinds 1 and 2.
struct DcbSpalte {
  const char* name;
  char flagGewoehnlich;
  char flagBlitzer;
};
// 0xC0 is 192, above the range of a signed char, so without the cast the braces would reject it as
// narrowing.
constexpr DcbSpalte kDcbSpalten[] = {
    {"Longitude", 0x42, 0x02}, {"Latitude", 0x44, 0x04}, {"Speed", 0x40, char(0xC0)},
    {"Ort", 0x40, 0x00},       {"Text", char(0xC0), 0x00},
};

}  // namespace

QByteArray mapfactorDcb(const QString& toolFolder, const QString& exportName, MapfactorArt art) {
  const bool blitzer = art == MapfactorArt::Blitzer;
  QByteArray bytes;
  // Each text ends with a zero byte, so an empty one still takes up one byte.
  const auto text = [&bytes](const QString& wert) { bytes += encodeWindows1252(wert) + '\0'; };
  text(blitzer ? QStringLiteral("speedcamera") : QStringLiteral("import"));
  // The length is given because the bytes contain zeros; without it the array would end after the
  // second byte.
  bytes += QByteArray("\xE8\x03\x00\x00\x00\x00\x00\x00", 8);
  text(exportName);
  text(exportName);
  text(QStringLiteral("QODBC-MDB"));
  text(datenbankVerbindung(toolFolder, exportName));
  text(QStringLiteral("[Format(3)]"));
  bytes += '\0';
  text(bildPfad(toolFolder, exportName));
  text(exportName + QStringLiteral(".png"));
  // The icon's scale range 0 to 200000, then the column part.
  bytes += QByteArray("\x00\x00\x00\x00\x40\x0D\x03\x00\x00\x00\x05\x00", 12);
  char nummer = 0;
  for (const DcbSpalte& spalte : kDcbSpalten) {
    text(QString::fromLatin1(spalte.name));
    text(QString::fromLatin1(spalte.name));
    // After its name twice, a column ends with flag, index and zero: Speed gives 40 02 00 for an
    // ordinary group and C0 02 00 for speed cameras.
    bytes += blitzer ? spalte.flagBlitzer : spalte.flagGewoehnlich;
    bytes += nummer++;
    bytes += '\0';
  }
  return bytes;
}

QByteArray mapfactorXml(const QString& toolFolder, const QString& exportName, MapfactorArt art) {
  const bool blitzer = art == MapfactorArt::Blitzer;
  // The name is escaped so that any name gives well-formed XML.
  const QString name = exportName.toHtmlEscaped();
  const auto spalte = [](const QString& spaltenName, const QString& bedeutung, bool sichtbar, int nummer) {
    QStringList zeilen{QStringLiteral("<column>"), QStringLiteral("<name>%1</name>").arg(spaltenName),
                       QStringLiteral("<display_name>%1</display_name>").arg(spaltenName)};
    if (!bedeutung.isEmpty()) zeilen << QStringLiteral("<meaning>%1</meaning>").arg(bedeutung);
    zeilen << QStringLiteral("<stored_in_table>yes</stored_in_table>")
           << QStringLiteral("<visible_on_map>%1</visible_on_map>").arg(sichtbar ? QStringLiteral("yes") : QStringLiteral("no"))
           << QStringLiteral("<original_column>%1</original_column>").arg(nummer) << QStringLiteral("</column>");
    return zeilen;
  };
  // The path helpers get the raw exportName because their whole result is escaped afterwards;
  // passing name would escape an ampersand twice.
  QStringList zeilen{QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"),
                     QStringLiteral("<settings>"),
                     QStringLiteral("<import>"),
                     QStringLiteral("<version>18</version>"),
                     QStringLiteral("<id>") + name + QStringLiteral("</id>"),
                     QStringLiteral("<name>") + name + QStringLiteral("</name>"),
                     QStringLiteral("<driver>QODBC-MDB</driver>"),
                     QStringLiteral("<open_config>") + datenbankVerbindung(toolFolder, exportName).toHtmlEscaped() +
                         QStringLiteral("</open_config>"),
                     QStringLiteral("<coordinate_recipe>[Format(3)]</coordinate_recipe>"),
                     QStringLiteral("<icon_default>"),
                     QStringLiteral("<file_original>") + bildPfad(toolFolder, exportName).toHtmlEscaped() +
                         QStringLiteral("</file_original>"),
                     QStringLiteral("<min_scale>0</min_scale>"),
                     QStringLiteral("<max_scale>200000</max_scale>"),
                     QStringLiteral("</icon_default>")};
  zeilen << spalte(QStringLiteral("Longitude"), QStringLiteral("x"), false, 0)
         << spalte(QStringLiteral("Latitude"), QStringLiteral("y"), false, 1)
         << spalte(QStringLiteral("Speed"), {}, blitzer, 2) << spalte(QStringLiteral("Text"), {}, !blitzer, 3)
         << QStringLiteral("</import>") << QStringLiteral("</settings>");
  return (zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

}  // namespace korvian
