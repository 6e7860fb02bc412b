#pragma once

// Pictures of windows that a test keeps for people to look at after the run: below the build
// folder, build/screenshots/<suite>.<test>[-<what>].png, so tests running at once never write
// over each other's.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QString>

namespace korvian::testing {

// The file of the running test's picture; `what` tells several pictures of one test apart.
inline QString screenshotPath(const QString& what = {}) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QString name = test != nullptr ? QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name())
                                 : QStringLiteral("outside-a-test");
  if (!what.isEmpty()) name += u'-' + what;
  name.replace(u'/', u'_');
  const QDir folder(QStringLiteral(KORVIAN_BUILD_DIR "/screenshots"));
  folder.mkpath(QStringLiteral("."));
  return folder.filePath(name + QStringLiteral(".png"));
}

// Saves the picture and returns where.
inline QString saveScreenshot(const QImage& picture, const QString& what = {}) {
  const QString path = screenshotPath(what);
  picture.save(path, "PNG");
  return path;
}

inline QString saveScreenshot(const QPixmap& picture, const QString& what = {}) {
  return saveScreenshot(picture.toImage(), what);
}

}  // namespace korvian::testing
