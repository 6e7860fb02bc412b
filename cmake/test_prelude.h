// Headers every test program sees first: precompiled where the build asks for it, otherwise
// included in front of each test file, so both builds compile the same code.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>
