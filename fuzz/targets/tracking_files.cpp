// The offline tracking file (which users may edit) and the tracking service's answer: a batch
// takes at most 20 lines, and an answer with "OK" removes exactly those lines from the file.
#include "common/run/clock.h"
#include "fuzz/support/fuzz_input.h"
#include "main/shell/gps_values/clock_shift.h"
#include "main/shell/gps_values/gps_fix.h"
#include "main/app/housekeeping/live_tracking.h"
#include "main/shell/internet/internet_transfers.h"
#include "main/shell/notices/notice_sink.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/testing/fixed_template_environment.h"
#include "main/shell/testing/recording_prompts.h"
#include "platform/machine/system_clock_setter.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

// Stands in for the window that the tracking asks about its state. Its answers are fixed, so a run
// depends on the input bytes alone: tracking counts as active and the internet as not connected.
class Fenster final : public korvian::TrackingFenster {
 public:
  bool trackingAktiv() const override { return true; }
  bool InternetVerbunden() override { return false; }
  void pause(int) override {}
  void debug(const QString&) override {}
  // Only the address's form is checked; no object is made, so nothing is contacted.
  QString trackingServer() const override { return QStringLiteral("https://127.0.0.1:9"); }
};

class Stumm final : public korvian::NoticeSink {
 public:
  void Hinweis(const QString&, int, bool, int) override {}
};

// Gives the file's lines without their trailing CR and LF, so a change of line ends alone makes no
// difference between two readings. "a\r\n\nb" gives "a", "" and "b": blank lines count, but a
// final line break adds no extra entry. A file that cannot be opened reads like an empty one.
QStringList zeilen(const QString& pfad) {
  QFile file(pfad);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList liste;
  while (!file.atEnd()) {
    QString zeile = QString::fromUtf8(file.readLine());
    while (zeile.endsWith(u'\n') || zeile.endsWith(u'\r')) zeile.chop(1);
    liste.append(zeile);
  }
  return liste;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return korvian::fuzz::forInputUpTo<64 * 1024>(data, size, [](korvian::fuzz::FuzzInput input) {
    using namespace korvian;
    const QByteArray bytes = input.rest();
    // The first NUL byte splits the input into the tracking file and the answer. Without one, the
    // whole input is the file and the answer is a plain "OK".
    const qsizetype trenner = bytes.indexOf('\0');
    const QByteArray csv = trenner < 0 ? bytes : bytes.left(trenner);
    const QByteArray antwort = trenner < 0 ? QByteArray("OK") : bytes.mid(trenner + 1);

    // A new folder for each input, deleted at the end of the run, keeps lines of one input out of
    // the next.
    QTemporaryDir ordner;
    // QFile creates no missing folders, so both must exist before the files in them are opened for
    // writing.
    QDir(ordner.path()).mkpath(QStringLiteral("Log"));
    QDir(ordner.path()).mkpath(QStringLiteral("Data"));
    const QString csvPfad = ordner.filePath(QStringLiteral("Log/Tracking.csv"));
    QFile datei(csvPfad);
    if (!datei.open(QIODevice::WriteOnly)) return;
    datei.write(csv);
    datei.close();
    const QStringList vorher = zeilen(csvPfad);

    SettingsArrays settings;
    takeDialogDefaults(settings);
    settings.EinstWerte[1][256] = QStringLiteral("user");
    settings.EinstCheck[155] = true;
    settings.EinstCheck[156] = false;
    testing::FesteVorlagen vorlagen;
    Stumm hinweise;
    testing::RecordingPrompts prompts;
    InternetTransfers transfers([] { return std::unique_ptr<WebDownloadApi>(); }, prompts, [] { return false; });
    ManualClock uhr(QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    UnavailableClockSetter setter;
    ClockShift zeit(uhr, setter);
    Fenster fenster;
    LiveTracking tracking({settings, vorlagen, hinweise, transfers, zeit, uhr, fenster}, ordner.path());
    const GpsFix fix;
    // Runs before the answer is delivered. The comparison at the end also covers this call:
    // without an "OK", the file must still hold the lines it had before it.
    tracking.GPS_Tracking({fix, 0, false}, true, false);

    QFile antwortDatei(ordner.filePath(QStringLiteral("Data/Answer2.tmp")));
    if (!antwortDatei.open(QIODevice::WriteOnly)) return;
    antwortDatei.write(antwort);
    // Closing flushes the answer to disk before the event, which is passed only two numbers and
    // not the text.
    antwortDatei.close();
    tracking.EventDownload2_InetDownload(1, 2);

    // Only an "OK" in the first line counts, in capitals and anywhere in that line. An empty
    // answer still splits into one empty part, so first() has an element.
    const QString ersteZeile = QString::fromUtf8(antwort.split('\n').first());
    const QStringList nachher = zeilen(csvPfad);
    // Of 25 lines the last 5 must remain; with 20 or fewer, mid(20) is empty, which matches an
    // emptied file as well as a deleted one.
    const QStringList erwartet = ersteZeile.contains(QLatin1String("OK")) ? vorher.mid(20) : vorher;
    if (nachher != erwartet) {
      std::fprintf(stderr, "offline file: %lld lines before, %lld after\n", static_cast<long long>(vorher.size()),
                   static_cast<long long>(nachher.size()));
      std::abort();
    }
  });
}
