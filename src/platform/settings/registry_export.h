#pragma once

#include "platform/settings/registry.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace korvian::Registry {

// Whether a value (key path, value name) must stay out of an export.
using SecretValueTest = std::function<bool(const QString& keyPath, const QString& valueName)>;

// The key with all its subkeys and values in the store's text form, leaving out every value the
// test calls secret. Empty keys are kept; a missing key gives an empty text.
QByteArray exportKey(RootKey root, const QString& keyPath, const SecretValueTest& isSecret);

}  // namespace korvian::Registry
