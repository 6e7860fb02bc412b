#include "main/poi/warning/vezez_info.h"

#include "common/testing/suite_time.h"
#include "common/testing/test_files.h"
#include "common/testing/widget_application.h"
#include "main/poi/testing/poi_test_setup.h"
#include "main/traffic/messages/meldung.h"
#include "platform/dao/handles/dao.h"
#include "platform/session/program_start.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QProcess>
#include <QScrollBar>
#include <QWheelEvent>

namespace korvian {
namespace {

// Serves both as the folder name of the database and as the record's `Road`; the two must match or
// the window finds no database.
const QString kGruppe = QStringLiteral("Essen-Trinken_ Cafe");

// Keeps the addresses in the order they are opened, so nothing reaches the desktop and a test can
// compare the whole list.
class FakeOeffner : public SystemAPI::UrlOeffner {
 public:
  bool oeffnen(const QUrl& url) override {
    geoeffnet.push_back(url.toString());
    return true;
  }
  std::vector<QString> geoeffnet;
};

// Writes a POI-guide database in the form the import's conversion leaves it.
class GuideDatabase {
 public:
  // An existing file is removed first, so each construction starts with empty tables. The column
  // order here fixes the order of the values in `zeile`.
  explicit GuideDatabase(const QString& pfad) {
    QFile::remove(pfad);
    db_ = dao::DBEngine::instance().CreateDatabase(pfad, QString::fromLatin1(dao::dbLangGeneral) + ";PWD=");
    tabelle("poi", "id", {"bezeichnung", "strasse", "hausnummer", "plz", "ort", "teilort", "land", "beschreibung"});
    tabelle("kontakt", "poiid", {"kontaktart", "kontakt"});
    tabelle("merkmal", "poiid", {"merkmal", "beschreibung"});
    tabelle("angebot", "poiid", {"angebot", "von", "bis"});
    tabelle("oeffnungszeiten", "poiid", {"bezeichnung", "zeiten"});
    tabelle("zahlung", "poiid", {"zahlungsart"});
  }
  // Closing here ends the writer's access at the end of the filling function, before the window or
  // `ReadTxtPOI` opens the file.
  ~GuideDatabase() { db_.Close(); }
  // Builds one placeholder per value; two values for `zahlung` give `INSERT INTO [zahlung] VALUES
  // (?,?)`. No columns are named, so the key comes first and the rest follow in table order.
  void zeile(const char* tabelle, QVariantList werte) {
    QStringList fragen;
    for (qsizetype i = 0; i < werte.size(); ++i) fragen << "?";
    db_.Execute(QStringLiteral("INSERT INTO [%1] VALUES (%2)").arg(QLatin1String(tabelle), fragen.join(',')), werte);
  }

 private:
  // The key becomes a long number, the rest text that may be empty. `beschreibung` is a memo
  // because a text field ends at 255 characters, while the scrolling test stores 200 x 25 = 5000.
  void tabelle(const char* name, const char* schluessel, std::initializer_list<const char*> spalten) {
    dao::TableDef t = db_.CreateTableDef(QString::fromLatin1(name));
    t.AppendField(QString::fromLatin1(schluessel), dao::dbLong);
    for (const char* spalte : spalten) {
      const QString name = QString::fromLatin1(spalte);
      t.AppendField(name, name == "beschreibung" ? dao::dbMemo : dao::dbText).setAllowZeroLength(true);
    }
    db_.TableDefs().Append(t);
  }
  dao::Database db_;
};

class VezezInfoTest : public testing::WidgetApplicationFirst, public ::testing::Test {
 protected:
  VezezInfoTest() {
    QDir().mkpath(ordner());
  }
  QString ordner() const { return setup.file("POI/VEZEZ/" + kGruppe); }
  QString datenbank() const { return ordner() + "/VEZEZ.res"; }
  // Sets just what the sheet needs here: the id selects the rows, `Road` the folder, and `Text`
  // starts the window title.
  Meldung poi(qint32 id) const {
    Meldung m;
    m.POIId = id;
    m.Road = kGruppe;
    m.Text = "Cafe";
    return m;
  }
  // The window keeps pointers to the fixture's texts and opener. Tests hold it in a local
  // variable, so it is gone before those members are destroyed. No printer is set, so printing
  // needs services of its own.
  std::unique_ptr<VEZEZInfo> fenster() {
    VezezInfoDienste d;
    d.programmPfad = setup.path();
    d.texte = &setup.templates.languageTexts;
    d.fensterFarbe = [] { return 0xE0E0E0; };
    d.oeffner = &oeffner;
    return std::make_unique<VEZEZInfo>(d);
  }
  // POI 7 with `kontakte` contacts, two web addresses among the first, and a long description.
  void volleDatenbank(int kontakte, const QString& beschreibung) {
    // Replaces an earlier database, as the constructor deletes the file.
    GuideDatabase db(datenbank());
    db.zeile("poi", {7, "Cafe Rund", "Marktplatz", "3", "89073", "Ulm", "Mitte", "Deutschland", beschreibung});
    db.zeile("kontakt", {7, "Internet", "www.erste.de"});
    db.zeile("kontakt", {7, "eMail", "info@rund.de"});
    db.zeile("kontakt", {7, "Internet", "https://zweite.de"});
    // Three contacts are already written, so counting starts at 3: `kontakte` = 25 gives 25 rows,
    // and values below 3 still give three.
    for (int i = 3; i < kontakte; ++i) db.zeile("kontakt", {7, "Telefon", QString("0731 %1").arg(i)});
    // A row of another POI; it must not turn up among the contacts or as the web address of POI 7.
    db.zeile("kontakt", {8, "Internet", "www.andere.de"});
    for (const char* art : {"Bar", "EC", "Visa", "Master", "Amex", "Diners", "Scheck", "Gutschein"})
      db.zeile("zahlung", {7, art});
    db.zeile("merkmal", {7, "Terrasse", "40 Plaetze"});
    db.zeile("angebot", {7, "Kaffee", "2", "4"});
    db.zeile("oeffnungszeiten", {7, "Mo-Fr", "8-18"});
  }

  testing::PoiTestInstallation setup;
  FakeOeffner oeffner;
};

// The break follows the sixth kind directly and the separator belongs to the seventh, so the
// second line begins with a comma.
TEST(VezezZahlungsTextTest, EightKindsMakeTwoLines) {
  const std::vector<QString> arten{"a", "b", "c", "d", "e", "f", "g", "h"};
  EXPECT_EQ(VezezZahlungsText(arten, 8), "a, b, c, d, e, f\r\n, g, h");
  EXPECT_EQ(VezezZahlungsText(arten, 2), "a, b");
}

// Of 25 stored contacts 20 are kept. With two web addresses the later one wins, so the third
// contact replaces the first as `www`.
TEST_F(VezezInfoTest, ReadsTheFirstTwentyContactsAndTheLastLinks) {
  volleDatenbank(25, "Kleines Cafe.");
  VezezBlatt blatt;
  ReadTxtPOI(datenbank(), 7, blatt);
  EXPECT_EQ(blatt.adresse[1], "Cafe Rund");
  EXPECT_EQ(blatt.adresse[6], "Mitte");
  EXPECT_EQ(blatt.kontakte.size(), 20u);
  EXPECT_EQ(blatt.www, "https://zweite.de");
  EXPECT_EQ(blatt.mail, "info@rund.de");
  EXPECT_EQ(blatt.zahlungen.size(), 8u);
  EXPECT_EQ(blatt.beschreibung, "Kleines Cafe.");

  // An unknown id leaves a message in the name's place and no contacts.
  VezezBlatt fehlt;
  ReadTxtPOI(datenbank(), 99, fehlt);
  EXPECT_EQ(fehlt.adresse[1], kVezezPoiFehlt);
  EXPECT_TRUE(fehlt.kontakte.empty());
}

// The same window is shown twice, first without a database and then with one that lacks the id, so
// the second call must replace the first sheet's line.
TEST_F(VezezInfoTest, MissingDatabaseOrPoiShowTheirLine) {
  auto w = fenster();
  w->ShowInfo(poi(7));
  EXPECT_EQ(w->blatt().adresse[1], kVezezFehlt);
  EXPECT_EQ(w->windowTitle(), "Cafe - " + kVezezFehlt);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->VScroll().isEnabled());  // the short sheet fits
  volleDatenbank(3, {});
  w->ShowInfo(poi(42));
  EXPECT_EQ(w->blatt().adresse[1], kVezezPoiFehlt);
  EXPECT_TRUE(w->LabWWW().isHidden());
}

TEST_F(VezezInfoTest, DescriptionWidthFollowsThePhotos) {
  volleDatenbank(3, "Beschreibung");
  auto w = fenster();
  w->ShowInfo(poi(7));
  // Without photos the mark stays 0 and the sections end below it, so the description gets the
  // full width less 20.
  EXPECT_EQ(w->masse().fotoMarke, 0);
  EXPECT_EQ(w->masse().beschreibungBreite, w->PAus().width() - 20);
  QImage foto(400, 1200, QImage::Format_RGB32);
  foto.fill(Qt::darkGreen);
  ASSERT_TRUE(foto.save(ordner() + "/7-1.jpg", "JPG"));
  w->ShowInfo(poi(7));
  // The 400 x 1200 photo is scaled to 220 x 660 and starts at 15, which puts the mark at 680. The
  // short sections end above that, so the description keeps 380.
  EXPECT_EQ(w->masse().fotoMarke, 15 + 660 + 5);
  EXPECT_EQ(w->masse().beschreibungBreite, 380);
  EXPECT_EQ(QColor(w->blattBild().pixel(460, 300)).green(), QColor(Qt::darkGreen).green());
  // The photo covers x 350 to 569; x 571 lies just right of it, in the strip where the shadow,
  // shifted by 5, shows.
  EXPECT_EQ(w->blattBild().pixel(350 + 221, 300), qRgb(80, 80, 70));
}

TEST_F(VezezInfoTest, SixScrollPositionsAndTheWheelAtBothEnds) {
  volleDatenbank(20, QString("Sehr lange Beschreibung. ").repeated(200));
  auto w = fenster();
  w->ShowInfo(poi(7));
  ASSERT_GT(w->masse().hoehe, w->PAus().height());
  EXPECT_TRUE(w->VScroll().isEnabled());
  // Values 0 to 5 divide the hidden part into five steps: a sheet of 1000 in a field of 400 gives
  // 120 a step, so value 3 shows it from 360.
  const double schritt = (w->masse().hoehe - w->PAus().height()) / 5.0;
  for (int wert = 0; wert <= 5; ++wert) {
    w->VScroll().setValue(wert);
    EXPECT_EQ(w->versatz(), std::lround(schritt * wert)) << wert;
  }
  // Sends the wheel event to the window itself, not to the scroll bar, so the window's own
  // handling is tested. A negative delta means downwards.
  const auto rad = [&](int delta) {
    QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, delta), Qt::NoButton, {},
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.get(), &e);
  };
  // The loop left the bar at 5, its end, so turning further down must change nothing.
  rad(-120);
  EXPECT_EQ(w->VScroll().value(), 5);
  w->VScroll().setValue(0);
  rad(120);
  EXPECT_EQ(w->VScroll().value(), 0);
  rad(-120);
  EXPECT_EQ(w->VScroll().value(), 1);
}

TEST_F(VezezInfoTest, WebLabelOpensOnlyWebAddresses) {
  volleDatenbank(3, {});
  auto w = fenster();
  w->ShowInfo(poi(7));
  EXPECT_FALSE(w->LabWWW().isHidden());
  EXPECT_EQ(w->LabWWW().text(), "https://zweite.de");
  w->LabWWW_Click();
  w->LabMail_Click();
  EXPECT_EQ(oeffner.geoeffnet, (std::vector<QString>{"https://zweite.de", "mailto:info@rund.de"}));
  oeffner.geoeffnet.clear();
  // The click takes the label's current text, which stems from the database. Script and file
  // addresses must not get as far as the opener.
  for (const char* text : {"javascript:alert(1)", "file:///etc/passwd", "/etc/passwd"}) {
    w->LabWWW().setText(text);
    w->LabWWW_Click();
  }
  EXPECT_TRUE(oeffner.geoeffnet.empty());
  // An address without a scheme but with a leading www is completed with http.
  w->LabWWW().setText("www.x.de");
  w->LabWWW_Click();
  EXPECT_EQ(oeffner.geoeffnet, std::vector<QString>{"http://www.x.de"});
}

TEST_F(VezezInfoTest, MaximisedCloseKeepsTheRememberedPlace) {
  // Sizes are stored in twips, 15 to the pixel: 9000 is a width of 600, and the 640 set further
  // down is stored as 9600.
  Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, "Software\\Korvian\\VEZEZ", "WinWidth", "9000");
  auto w = fenster();
  EXPECT_EQ(w->width(), 600);
  w->ShowInfo(poi(7));
  w->resize(700, 500);
  w->showMaximized();
  w->close();
  // Closing while maximised must leave the stored value alone, although the width was 700 just
  // before.
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, "Software\\Korvian\\VEZEZ", "WinWidth", ""), "9000");
  w->showNormal();
  w->resize(640, 480);
  QApplication::processEvents();
  // Inner size 640 x 480: the picture field is 480 - 53 = 427 high, the bar ends at 631, 9 pixels
  // from the right edge, and the buttons start 4 pixels below the field.
  EXPECT_EQ(w->PAus().geometry(), QRect(9, 6, 600, 427));
  EXPECT_EQ(w->VScroll().geometry(), QRect(600, 6, 31, 427));
  EXPECT_EQ(w->ButPrint().geometry().topLeft(), QPoint(147, 437));
  w->close();
  EXPECT_EQ(Registry::StringLesen(Registry::HKEY_CURRENT_USER, "Software\\Korvian\\VEZEZ", "WinWidth", ""), "9600");
}

// The printout as a PDF rasterised at 72 dpi (a twip is 1/20 point): caption, sheet and rule
// where they belong.
TEST_F(VezezInfoTest, PrintoutPlacesCaptionSheetAndRule) {
  volleDatenbank(3, "Beschreibung");
  QImage foto(200, 100, QImage::Format_RGB32);
  foto.fill(Qt::red);
  ASSERT_TRUE(foto.save(ordner() + "/7-1.jpg", "JPG"));
  const QString pdf = setup.file("druck.pdf");
  QRectF rand;
  VezezInfoDienste d;
  d.programmPfad = setup.path();
  d.texte = &setup.templates.languageTexts;
  // Runs inside `ButPrint_Click`, so `rand` holds the printable area only after the click. It is
  // read before the printer is handed over.
  d.drucker = [&] {
    auto drucker = std::make_unique<QPrinter>(QPrinter::HighResolution);
    drucker->setOutputFormat(QPrinter::PdfFormat);
    drucker->setOutputFileName(pdf);
    rand = drucker->pageLayout().paintRect(QPageLayout::Point);
    return drucker;
  };
  VEZEZInfo w(d);
  w.ShowInfo(poi(7));
  w.ButPrint_Click();
  ASSERT_TRUE(QFile::exists(pdf));
  QProcess pdftoppm;
  pdftoppm.start("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, setup.file("druck")});
  // Needs `pdftoppm` on the search path; if it can't start, the wait returns false and the test
  // fails here.
  ASSERT_TRUE(pdftoppm.waitForFinished(testing::eventWaitMs()));
  const QImage seite(setup.file("druck.png"));
  ASSERT_FALSE(seite.isNull());
  // Print positions count from the printable area, hence the added corner. At 72 dpi a pixel is
  // one point, so 2000 twips are 100 pixels.
  const auto punkt = [&](double xTwips, double yTwips) {
    return QColor(seite.pixel(qRound(rand.left() + xTwips / 20), qRound(rand.top() + yTwips / 20)));
  };
  // The photo of the sheet: x 350..570, y 15..125 pixels, at (550, 1000) twips.
  const QColor foto1 = punkt(550 + 460 * 15, 1000 + 60 * 15);
  // Sheet pixel (460, 60) lies well inside the photo; at 15 twips a pixel it prints at (7450,
  // 1900). The limits leave room for JPEG and rasterising losses.
  EXPECT_GT(foto1.red(), 200);
  EXPECT_LT(foto1.green(), 80);
  // The rule 1500 twips below the content, from 725 to 3800.
  const double linie = w.masse().hoehe * 15 + 1500;
  // The thin rule may fall into a neighbouring pixel row, so three rows one point apart are tried.
  // x 4200 lies past its end and must be paper.
  int dunkel = 0;
  for (int dy = -1; dy <= 1; ++dy)
    if (punkt(2000, linie + dy * 20).lightness() < 100) ++dunkel;
  EXPECT_GE(dunkel, 1);
  EXPECT_GT(punkt(4200, linie).lightness(), 200);
  // The caption's first letters left of the sheet's top.
  int schrift = 0;
  // Samples the strip above the sheet pixel by pixel; it ends at 800, before the sheet's top at
  // 1000, so dark pixels come from the caption.
  for (int x = 725; x < 2000; x += 20)
    for (int y = 500; y < 800; y += 20)
      if (punkt(x, y).lightness() < 100) ++schrift;
  EXPECT_GT(schrift, 5);
}

}  // namespace
}  // namespace korvian
