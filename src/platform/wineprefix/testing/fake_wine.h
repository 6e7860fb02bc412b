#pragma once

#include "common/testing/suite_time.h"
#include "platform/wineprefix/testing/test_prefix.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace korvian::wine::testing {

// A `wine` on PATH that records each call (its arguments one a line, then "WINEPREFIX=" and
// "PWD=") into calls.log and succeeds, for as long as it lives.
class FakeWine {
 public:
  FakeWine() : previousPath_(qgetenv("PATH")) {
    const QString skript = dir_.path() + QStringLiteral("/wine");
    dateiSchreiben(skript,
                   "#!/bin/sh\n"
                   "{ for a in \"$@\"; do printf 'ARG=%s\\n' \"$a\"; done\n"
                   "  printf 'WINEPREFIX=%s\\nPWD=%s\\n---\\n' \"$WINEPREFIX\" \"$(pwd)\"; } >> \"" +
                       QFile::encodeName(log()) + "\"\n");
    QFile::setPermissions(skript, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + previousPath_);
  }
  ~FakeWine() { qputenv("PATH", previousPath_); }
  FakeWine(const FakeWine&) = delete;
  FakeWine& operator=(const FakeWine&) = delete;

  QString log() const { return dir_.path() + QStringLiteral("/calls.log"); }
  // The log once it holds `calls` calls, waiting for detached ones (only a hang reaches the
  // ceiling).
  QByteArray calls(int calls = 1) const {
    QElapsedTimer uhr;
    uhr.start();
    const int ceiling = korvian::testing::eventWaitMs();
    while (dateiLesen(log()).count("---\n") < calls && uhr.elapsed() < ceiling) QThread::msleep(20);
    return dateiLesen(log());
  }

 private:
  QTemporaryDir dir_;
  QByteArray previousPath_;
};

}  // namespace korvian::wine::testing
