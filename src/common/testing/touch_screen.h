#pragma once

// A simulated touch screen for QTest's touch events. The device is registered with Qt while it
// lives and unregistered when its owner frees it.

#include <QPointingDevice>
#include <QTest>

#include <memory>

namespace korvian::testing {

inline std::unique_ptr<QPointingDevice> touchScreen() {
  return std::unique_ptr<QPointingDevice>(QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen));
}

}  // namespace korvian::testing
