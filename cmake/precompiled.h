// Headers most files include, compiled once per larger target when KORVIAN_PRECOMPILED_HEADERS
// is on. Each group is taken only when the target can see it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if __has_include(<QString>)
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#endif

#if __has_include(<QImage>)
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#endif

#if __has_include(<QWidget>)
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#endif
