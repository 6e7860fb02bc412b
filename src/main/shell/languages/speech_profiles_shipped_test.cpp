#include "common/files/ini_file.h"
#include "main/shell/testing/language_test_files.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The settings dialog offers a speech profile for each [Speak_Messages_i] with a "Profil" key,
// named in the file's language; applying the settings loads the chosen one. Every shipped file
// carries all four.
TEST(ShippedSpeechProfiles, EveryLanguageFileHasTheFourProfiles) {
  for (const char* file : {"Standard.lng", "german.lng", "english.lng"}) {
    const QString path = testing::kTemplateLanguageFolder + "/" + file;
    const bool english = QLatin1String(file) == QLatin1String("english.lng");
    const char* names[] = {"Standard", "Fun", english ? "Formal" : "Vornehm", "Sexy"};
    for (int profile = 1; profile <= 4; ++profile) {
      const QString section = QStringLiteral("Speak_Messages_%1").arg(profile);
      EXPECT_EQ(SystemAPI::INILesen(path, section, "Profil", "X"), names[profile - 1])
          << file << " " << section.toStdString();
      EXPECT_FALSE(SystemAPI::INILesen(path, section, "0").isEmpty()) << file;
      EXPECT_NE(SystemAPI::INILesen(path, section, "0"),
                profile == 1 ? QString() : SystemAPI::INILesen(path, "Speak_Messages_1", "0"))
          << file << " profile " << profile << " speaks its own greeting";
    }
  }
}

}  // namespace
}  // namespace korvian
