/*
 * Checks the size limits as plain arithmetic, and saving and printing by reading the produced
 * files back. The file tests share a synthetic two-coloured picture and set up the widget
 * application before they touch any drawing. For the PDF a small text search finds the embedded
 * pictures, so the test sees the size that really went to the printer.
 */
#include "main/mapwindow/window/karten_ausgabe.h"

#include "common/testing/widget_application.h"

#include <QFile>
#include <QImageReader>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The left half is yellow and the right half blue, so swapped sides or colour channels show up in
// the pixel checks.
QImage karte(int breite, int hoehe) {
  QImage bild(breite, hoehe, QImage::Format_ARGB32);
  bild.fill(QColor(30, 120, 200));
  for (int x = 0; x < breite / 2; ++x) {
    for (int y = 0; y < hoehe; ++y) bild.setPixelColor(x, y, QColor(240, 200, 20));
  }
  return bild;
}

TEST(KartenAusgabeTest, PrintedMapsAreAtMost700WideAndNarrowOnesAtMost1200High) {
  struct Fall {
    QSize bild;
    QSize druck;
  };
  // The cases lie on and around both limits. 800 x 1300 gives 1137.5, rounded to 1138; 700 x 1201
  // gives a width of 699.4, rounded to 699; 1400 x 3000 shows that a wide map is not limited in
  // height.
  const Fall faelle[] = {{{800, 1300}, {700, 1138}}, {{600, 1500}, {480, 1200}}, {{700, 1200}, {700, 1200}},
                         {{701, 100}, {700, 100}},   {{300, 200}, {300, 200}},   {{700, 1201}, {699, 1200}},
                         {{1400, 3000}, {700, 1500}}};
  for (const Fall& f : faelle) {
    EXPECT_EQ(druckGroesse(f.bild), f.druck) << f.bild.width() << "x" << f.bild.height();
  }
  EXPECT_EQ(druckBildPlatz(QSize(800, 1300)), QRect(500, 1000, 700 * 15, 1138 * 15));
}

TEST(KartenAusgabeTest, TheMapSavedInEachFormatReadsBack) {
  testing::widgetApplication();
  QTemporaryDir ordner;
  const QImage bild = karte(64, 48);
  for (const char* endung : {"jpg", "gif", "tif", "png"}) {
    const QString datei = ordner.filePath(QStringLiteral("Karte.") + QLatin1String(endung));
    ASSERT_TRUE(speichereKarte(bild, datei)) << endung;
    QImageReader leser(datei);
    // The content decides the format, not the file name.
    leser.setDecideFormatFromContent(true);
    // Qt names two of the formats differently from their endings: "tiff" for tif and "jpeg" for
    // jpg.
    EXPECT_EQ(leser.format(), QByteArray(endung == QLatin1String("tif") ? "tiff" : endung == QLatin1String("jpg") ? "jpeg" : endung));
    const QImage gelesen = leser.read();
    ASSERT_FALSE(gelesen.isNull()) << endung << ": " << leser.errorString().toStdString();
    EXPECT_EQ(gelesen.size(), bild.size()) << endung;
    // Both points lie well away from the colour border at x = 32. The tolerance of 12 leaves room
    // for JPEG loss and the GIF palette.
    const QColor links = gelesen.pixelColor(5, 20);
    const QColor rechts = gelesen.pixelColor(50, 20);
    EXPECT_NEAR(links.red(), 240, 12) << endung;
    EXPECT_NEAR(rechts.blue(), 200, 12) << endung;
  }
  // An ending outside the four formats must fail without leaving a file behind.
  EXPECT_FALSE(speichereKarte(bild, ordner.filePath(QStringLiteral("Karte.bmp"))));
  EXPECT_FALSE(QFile::exists(ordner.filePath(QStringLiteral("Karte.bmp"))));
  EXPECT_FALSE(speichereKarte(QImage(), ordner.filePath(QStringLiteral("Leer.png"))));
}

// The picture objects of a printed PDF, as "width x height".
QStringList pdfBilder(const QByteArray& pdf) {
  QStringList bilder;
  qsizetype stelle = 0;
  // Each hit is widened to its dictionary, from the nearest "<<" before it to the next ">>" after
  // it. This relies on the picture dictionaries standing uncompressed in the file and having no
  // nested dictionary around the searched entries.
  while ((stelle = pdf.indexOf("/Subtype /Image", stelle)) >= 0) {
    const qsizetype anfang = pdf.lastIndexOf("<<", stelle);
    const qsizetype ende = pdf.indexOf(">>", stelle);
    const QByteArray eintrag = pdf.mid(anfang, ende - anfang);
    // Takes the text after the name up to the next line break or space, so "/Width 700" gives
    // "700". A missing name gives an empty text.
    const auto wert = [&eintrag](const QByteArray& name) {
      const qsizetype i = eintrag.indexOf(name);
      return i < 0 ? QByteArray() : eintrag.mid(i + name.size()).trimmed().split('\n').first().split(' ').first();
    };
    bilder << QString::fromLatin1(wert("/Width") + "x" + wert("/Height"));
    // Goes on behind this dictionary, so the same picture is not found twice.
    stelle = ende;
  }
  return bilder;
}

TEST(KartenAusgabeTest, PrintingToPdfScalesTheMapCopy) {
  testing::widgetApplication();
  QTemporaryDir ordner;
  const std::pair<QSize, QString> faelle[] = {{QSize(800, 1300), QStringLiteral("700x1138")},
                                              {QSize(600, 1500), QStringLiteral("480x1200")}};
  for (const auto& [groesse, erwartet] : faelle) {
    const QString datei = ordner.filePath(erwartet + QStringLiteral(".pdf"));
    QPrinter drucker(QPrinter::HighResolution);
    drucker.setOutputFormat(QPrinter::PdfFormat);
    drucker.setOutputFileName(datei);
    DruckTexte texte{QStringLiteral("Vaduz"), QStringLiteral("Korvian"), QDate(2026, 12, 13),
                     QStringLiteral("Breite : 47.14 - L\u00E4nge : 9.52")};
    druckeKarte(drucker, karte(groesse.width(), groesse.height()), texte, 0);
    // The page painter has been ended by druckeKarte, so the PDF is complete although the printer
    // object still exists.
    QFile pdf(datei);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray inhalt = pdf.readAll();
    EXPECT_TRUE(inhalt.startsWith("%PDF"));
    // Compares the whole list: there must be exactly one picture, and it must have the reduced
    // size, not that of the source map.
    EXPECT_EQ(pdfBilder(inhalt), QStringList{erwartet});
  }
}

}  // namespace
}  // namespace korvian
