/*
 * Checks an export by reading it back with RegistryStore::fromBytes, so the key tree, the value
 * types and the left-out values are tested through the text form.
 */
#include "platform/settings/registry_export.h"

#include "platform/settings/registry_store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian::Registry {
namespace {

TEST(RegistryExportTest, SubtreeWithoutSecretsKeepsTypesAndEmptyKeys) {
  QTemporaryDir folder;
  const ScopedStoreFolder store(folder.path());
  StringSchreiben(HKEY_CURRENT_USER, "Software\\Korvian\\Werte", "256", "visible");
  StringSchreiben(HKEY_CURRENT_USER, "Software\\Korvian\\Werte", "257", "hidden");
  DWordSchreiben(HKEY_CURRENT_USER, "Software\\Korvian\\Programm\\Deep", "Count", 42);
  SchluesselAnlegen(HKEY_CURRENT_USER, "Software\\Korvian\\Empty");
  StringSchreiben(HKEY_CURRENT_USER, "Software\\Other", "Name", "outside");

  // Only value 257 under a key ending in Werte counts as secret; its neighbour 256 must come
  // through.
  const QByteArray exported =
      exportKey(HKEY_CURRENT_USER, "Software\\Korvian",
                [](const QString& key, const QString& name) {
                  return key.endsWith("Werte") && name == "257";
                });
  const RegistryStore read = RegistryStore::fromBytes(exported);
  ASSERT_NE(read.value("Software\\Korvian\\Werte", "256"), nullptr);
  EXPECT_EQ(read.value("Software\\Korvian\\Werte", "257"), nullptr);
  ASSERT_NE(read.value("Software\\Korvian\\Programm\\Deep", "Count"), nullptr);
  EXPECT_EQ(std::get<qint32>(read.value("Software\\Korvian\\Programm\\Deep", "Count")->data), 42);
  EXPECT_TRUE(read.hasKey("Software\\Korvian\\Empty"));
  // Searches the raw text, so that a secret left anywhere in it would show, even where the lookup
  // by name finds nothing.
  EXPECT_FALSE(exported.contains("hidden"));
  EXPECT_FALSE(exported.contains("outside"));

  // The empty test function would throw if called; a missing key returns before that.
  EXPECT_TRUE(exportKey(HKEY_CURRENT_USER, "Software\\Missing", {}).isEmpty());
}

}  // namespace
}  // namespace korvian::Registry
