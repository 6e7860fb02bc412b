// The update check against Update.ini files and the handler of the download objects.

#include "main/shell/internet/update_check.h"

#include "common/testing/screenshot.h"

#include "download/download_settings.h"
#include "download/web_download.h"
#include "main/shell/languages/text_templates.h"
#include "main/shell/notices/hint_dialog.h"
#include "main/shell/settings/program_version.h"
#include "main/shell/testing/transfer_fixture.h"
#include "platform/session/program_start.h"

#include <QLabel>
#include <QTimer>

namespace korvian {
namespace {

using testing::writeFile;

// Must stay above kSame, which is built from it: variables of one file are initialized in the
// order of their definition.
const QString kOwnVersion = storedVersionText(kProgramVersion);
// Version 9.5 has to stay above the program's own version, or every test that expects an offer
// fails. Both texts contain a "µ", so the expected boxes also show that it became a line break.
const QByteArray kNewer =
    "[Version]\r\nVersion=9.5\r\ngerman=Neue VersionµJetzt laden\r\n"
    "english=New versionµGet it now\r\n";
// An equal version is not a newer one, so this is a valid file that must never lead to an offer.
const QByteArray kSame = "[Version]\r\nVersion=" + kOwnVersion.toLatin1() + "\r\ngerman=Alt\r\n";

// Takes the place of the real opener: it keeps the addresses in the order of the calls and reports
// success, so no browser is started.
class RecordingOpener : public SystemAPI::UrlOeffner {
 public:
  bool oeffnen(const QUrl& url) override {
    opened.append(url.toString());
    return true;
  }
  QStringList opened;
};

class UpdateCheckTest : public testing::TransferFixture {
 protected:
  // The two home pages differ, so the address in opener_ tells which language was used to choose
  // it.
  UpdateCheckTest() {
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kDownloadSettingsKey, "HomepageGerman",
                              "https://maker.example/de");
    Registry::StringSchreiben(Registry::HKEY_CURRENT_USER, kDownloadSettingsKey, "HomepageEnglish",
                              "https://maker.example/en");
  }
  // The title expected in each box; prompts_ records a box as kind, title and text joined by "|".
  QString title() const { return "Korvian " + kOwnVersion; }
  QString updateFile() const { return programFile("Update.ini"); }

  RecordingOpener opener_;
  testing::RecordingTraffic traffic_;
  // Declared after traffic_ and opener_ because it keeps references to both: members are built in
  // this order and destroyed in reverse.
  UpdateCheck check_{window_, transfers_, traffic_, opener_};
};

// Status 1 works on the Update.ini already on disk and returns true whether or not there is an
// offer. With "missing offer", 3.1 is newer but the key "german" is absent, so the text is "-"
// plus the closing line break. The version "2,99" is read only up to the comma, as 2, and
// "3.0e1212" overflows, which updateOffer turns into no offer.
TEST_F(UpdateCheckTest, TheFileOnDiskOffersOnlyANewerVersionInTheUpdateLanguage) {
  const struct {
    const char* name;
    const char* language;
    QByteArray file;
    QString offer;  // empty: no box
  } cases[] = {
      {"german offer", "german", kNewer, "Neue Version\r\nJetzt laden\r\n"},
      {"english offer", "english", kNewer, "New version\r\nGet it now\r\n"},
      {"other languages read the English offer", "french", kNewer, "New version\r\nGet it now\r\n"},
      {"missing offer", "german", "[Version]\r\nVersion=3.1\r\nenglish=x\r\n", "-\r\n"},
      {"no version never offers", "german", "[Version]\r\ngerman=Neu\r\n", {}},
      {"same version", "german", kSame, {}},
      {"older version", "english", "[Version]\r\nVersion=1.5\r\nenglish=Old\r\n", {}},
      {"version with a comma reads its whole part",
       "english",
       "[Version]\r\nVersion=2,99\r\nenglish=Old\r\n",
       {}},
      {"a version beyond any number is no offer", "german",
       "[Version]\r\nVersion=3.0e1212\r\ngerman=Neu\r\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(writeFile(updateFile(), c.file));
    window_.values().texts.SprachName = c.language;
    prompts_.boxes.clear();
    EXPECT_TRUE(check_.InternetUpdate(1));
    // The whole list is compared, so a second box or one of another kind fails as well.
    EXPECT_EQ(prompts_.boxes, c.offer.isEmpty()
                                  ? QStringList()
                                  : QStringList{"question|" + title() + "|" + c.offer});
  }
}

// Quiet mode still asks when there is news; it only leaves out the reports. The news comes from
// the file written here, as no server is started.
TEST_F(UpdateCheckTest, YesOpensTheHomepageOfTheLanguage) {
  ASSERT_TRUE(writeFile(updateFile(), kNewer));
  for (const char* language : {"german", "english"}) {
    window_.values().texts.SprachName = language;
    prompts_.answerYes = true;
    check_.InternetUpdate(2);
  }
  // The same news is declined this time, so the list of opened addresses must stay at two.
  prompts_.answerYes = false;
  check_.InternetUpdate(2);
  EXPECT_EQ(opener_.opened, (QStringList{"https://maker.example/de", "https://maker.example/en"}));
}

// With status 0 the user gets an answer in every case: an info box when the file came but holds
// nothing newer, a warning when it could not be fetched. The last row shows that a file from an
// earlier check does not hide the missing connection: the result is false and the warning appears
// although Update.ini exists.
TEST_F(UpdateCheckTest, AskedByTheUserTheCheckReportsNewsAndMissingConnections) {
  ASSERT_NO_FATAL_FAILURE(serveHttp({{"update.ini", kSame}}));
  const struct {
    const char* name;
    const char* language;
    bool serverSet;
    bool fileBefore;
    bool downloaded;
    const char* box;
  } cases[] = {
      {"no news", "german", true, false, true, "info|%1|Keine Updates verfügbar."},
      {"no news in English", "english", true, false, true, "info|%1|No updates avaiable."},
      {"no server, no file", "german", false, false, false,
       "warning|%1|Verbindung konnte nicht hergestellt werden."},
      {"no server, no file, English", "english", false, false, false,
       "warning|%1|No Internet connection!"},
      {"no server, an old file", "english", false, true, false,
       "warning|%1|No Internet connection!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts without the file, since a row before it may have left one behind.
    QFile::remove(updateFile());
    if (c.fileBefore) {
      ASSERT_TRUE(writeFile(updateFile(), kSame));
    }
    // An empty server address makes the download fail without any network access.
    setMakerServer(c.serverSet ? http_->url("") : QString());
    window_.values().texts.SprachName = c.language;
    prompts_.boxes.clear();
    EXPECT_EQ(check_.InternetUpdate(0), c.downloaded);
    EXPECT_EQ(prompts_.boxes, QStringList{QString(c.box).arg(title())});
  }
  // Only the two rows with a server send a request, one each. The language test belongs to status
  // 1, so no ".tst" file may be asked for here.
  EXPECT_EQ(requests(), (QStringList{"/update.ini", "/update.ini"})) << "no language test";
}

// The return value still tells the two cases apart, true for a fetched file and false for a failed
// download, but neither may open a box.
TEST_F(UpdateCheckTest, AQuietCheckShowsNothingWithoutNews) {
  ASSERT_NO_FATAL_FAILURE(serveHttp({{"update.ini", kSame}}));
  setMakerServer(http_->url(""));
  EXPECT_TRUE(check_.InternetUpdate(2));
  setMakerServer({});
  EXPECT_FALSE(check_.InternetUpdate(2));
  EXPECT_TRUE(prompts_.boxes.isEmpty());
}

// Compares status 0 and status 2 while the download is still running: the hourglass is set in
// both, the progress window appears only in the first.
TEST_F(UpdateCheckTest, TheProgressWindowShowsWhileTheFileIsFetchedUnlessQuiet) {
  ASSERT_NO_FATAL_FAILURE(serveHttp({{"update.ini", kSame}}));
  setMakerServer(http_->url(""));
  for (int status : {0, 2}) {
    SCOPED_TRACE(status);
    QStringList shown;
    // The timer fires as soon as an event loop runs, which happens inside InternetUpdate while it
    // waits for the server. This is how the lambda sees the state in the middle of the call. If
    // the check did not process events, shown would stay empty and the comparison would fail.
    QTimer::singleShot(0, [&shown, this] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<HintDialog*>(widget);
        // Other top-level widgets and hidden hint dialogs do not count as a progress window.
        if (dialog == nullptr || !dialog->isVisible()) continue;
        shown.append(dialog->Label1().text());
        testing::saveScreenshot(dialog->grab(), QStringLiteral("update_progress"));
      }
      shown.append(window_.cursor().shape() == Qt::WaitCursor ? "hourglass" : "arrow");
    });
    check_.InternetUpdate(status);
    const QStringList expected = status == 0 ? QStringList{"Look for Updates...", "hourglass"}
                                             : QStringList{"hourglass"};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(window_.cursor().shape(), Qt::ArrowCursor) << "the pointer is back";
  }
}

// After Update.ini has arrived, the check asks for the test file of the system language and, when
// the server does not have it, for other.tst. The recorded paths keep the double slash of the
// request although the file is served under a single one.
TEST_F(UpdateCheckTest, ADownloadedFileIsFollowedByTheLanguageTest) {
  ASSERT_NO_FATAL_FAILURE(serveHttp({{"download/languages/langtest/other.tst", "x"}}));
  setMakerServer(http_->url(""));
  ASSERT_TRUE(writeFile(updateFile(), kSame));
  // The file exists beforehand, so its absence at the end proves that the check removed it.
  ASSERT_TRUE(writeFile(programFile("temp.tmp"), "left over"));
  window_.values().texts.SprachName = "german";
  EXPECT_TRUE(check_.InternetUpdate(1));
  const QString language = SystemAPI::Systemsprache(true, "german");
  EXPECT_EQ(requests(), (QStringList{"/download/languages//langtest/" + language + ".tst",
                                     "/download/languages//langtest/other.tst"}));
  EXPECT_FALSE(QFile::exists(programFile("temp.tmp")));
  EXPECT_TRUE(prompts_.boxes.isEmpty());
}

// Here the server has the first file, so the second request must not follow. The counterpart above
// covers the case in which the first one is missing.
TEST_F(UpdateCheckTest, TheLanguageTestStopsAtTheFirstAnswer) {
  const QString language = SystemAPI::Systemsprache(true, "german");
  ASSERT_NO_FATAL_FAILURE(serveHttp({{"download/languages/langtest/" + language + ".tst", "x"}}));
  setMakerServer(http_->url(""));
  ASSERT_TRUE(writeFile(updateFile(), kSame));
  EXPECT_TRUE(check_.InternetUpdate(1));
  EXPECT_EQ(requests(), QStringList{"/download/languages//langtest/" + language + ".tst"});
  EXPECT_FALSE(QFile::exists(programFile("temp.tmp")));
}

// A visible hint dialog blocks the check, even with status 1, which otherwise returns true. The
// server offers a newer version, so a check that ran would be noticed by its request or its box.
TEST_F(UpdateCheckTest, TheCheckRefusesWhileTheHintDialogIsShown) {
  ASSERT_NO_FATAL_FAILURE(serveHttp({{"update.ini", kNewer}}));
  setMakerServer(http_->url(""));
  HintDialog shown(window_.values(), &window_);
  shown.show();
  // A shape that is neither the arrow nor the hourglass, so setting or resetting the pointer would
  // show up.
  window_.setCursor(Qt::PointingHandCursor);
  EXPECT_FALSE(check_.InternetUpdate(0));
  EXPECT_FALSE(check_.InternetUpdate(1));
  EXPECT_TRUE(prompts_.boxes.isEmpty());
  EXPECT_TRUE(requests().isEmpty());
  EXPECT_EQ(window_.cursor().shape(), Qt::PointingHandCursor) << "the pointer is unchanged";
  // Hiding the dialog is enough to lift the refusal; it need not be destroyed.
  shown.hide();
  EXPECT_TRUE(check_.InternetUpdate(0));
  EXPECT_EQ(prompts_.boxes.size(), 1);
}

// Adds what the handler needs: an object to bind and the texts it uses as captions. Nothing is
// downloaded, because the test sends the signal itself.
class DownloadHandlerTest : public UpdateCheckTest {
 protected:
  DownloadHandlerTest() {
    objectFactory_ = [] { return std::make_unique<WebDownload>(DownloadSettings{}); };
    window_.values().texts.ButtonTexte[20] = "Internet Stauabruf";
    window_.values().texts.SprachTexte[2][1] = "Fehler";
  }
};

// Result 1 runs the action of the target, 2 is a failure and 3 does nothing. A failed traffic
// download shows the error caption and a notice, and with replay index -3 it also reads the file,
// after the caption. A failed Update.ini stays silent, and targets 2 and 4 have no action.
TEST_F(DownloadHandlerTest, EachOutcomeActsByItsTargetAndReleasesTheObject) {
  ASSERT_TRUE(writeFile(updateFile(), kNewer));
  const QString errorNotice = "Internet - Download error|3|1|120";
  const struct {
    int ergebnis;
    int ziel;
    int trafficState;
    QStringList traffic;
    QStringList notices;
    bool offered;  // InternetUpdate(1) ran
  } cases[] = {
      {1, 1, 0, {"read", "caption:Internet Stauabruf"}, {}, false},
      {1, 3, 0, {}, {}, true},
      {2, 1, 0, {"caption:Fehler"}, {errorNotice}, false},
      {2, 1, -3, {"caption:Fehler", "read"}, {errorNotice}, false},
      {2, 3, 0, {}, {}, false},
      {1, 2, 0, {}, {}, false},
      {1, 4, 0, {}, {}, false},
      {3, 1, -3, {}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::pair(c.ergebnis, c.ziel)));
    traffic_.replayIndex = c.trafficState;
    traffic_.calls.clear();
    notices_.notices.clear();
    prompts_.boxes.clear();
    // Bound anew in every row, because the handler releases the object each time.
    WebDownloadApi* held = transfers_.bindEventDownload(
        DownloadSlot::EventDownload,
        [this](quint8 e, qint16 z) { check_.EventDownload_InetDownload(e, z); });
    ASSERT_NE(held, nullptr);
    // The release happens during this signal, so held is not used afterwards; transfers_ is asked
    // for the slot instead.
    emit held->InetDownload(static_cast<quint8>(c.ergebnis), static_cast<qint16>(c.ziel));
    EXPECT_EQ(traffic_.calls, c.traffic);
    EXPECT_EQ(notices_.notices, c.notices);
    EXPECT_EQ(prompts_.boxes.size(), c.offered ? 1 : 0);
    EXPECT_EQ(transfers_.heldObject(DownloadSlot::EventDownload), nullptr);
  }
}

}  // namespace
}  // namespace korvian
