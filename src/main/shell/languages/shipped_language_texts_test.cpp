#include "common/files/ini_file.h"
#include "main/shell/testing/language_test_files.h"

#include <gtest/gtest.h>

namespace korvian {
namespace {

constexpr const char* kShippedFiles[] = {"Standard.lng", "german.lng", "english.lng"};

QString shipped(const char* file, const char* section, int key) {
  return SystemAPI::INILesen(testing::kTemplateLanguageFolder + "/" + file, QLatin1String(section),
                             QString::number(key));
}

// A manoeuvre text always follows a word ("In 200 m", "Jetzt", "Danach"): its template starts
// in lower case or with a value.
TEST(ShippedLanguageTexts, ManoeuvreTemplatesContinueASentence) {
  for (const char* file : kShippedFiles) {
    for (int key = 63; key <= 74; ++key) {
      const QString text = shipped(file, "Speak_Messages_1", key);
      if (text.isEmpty()) continue;
      EXPECT_TRUE(text.front() == u'#' || text.front().isLower()) << file << " " << key << ": " << text.toStdString();
    }
  }
}

// The arrival (text 58) is announced in the templates "In #1 #2" (59) and "Jetzt #1" (57): it reads
// as a sentence in both.
TEST(ShippedLanguageTexts, TheArrivalReadsAsASentenceAfterADistanceAndNow) {
  const struct {
    const char* file;
    const char* atDistance;
    const char* now;
  } expected[] = {
      {"Standard.lng", "In 200 m erreichen Sie Ihr Ziel.", "Jetzt erreichen Sie Ihr Ziel."},
      {"german.lng", "In 200 m erreichen Sie Ihr Ziel.", "Jetzt erreichen Sie Ihr Ziel."},
      {"english.lng", "In 200 m you reach your destination.", "Now you reach your destination."},
  };
  for (const auto& file : expected) {
    const QString arrival = shipped(file.file, "Speak_Messages_1", 58);
    const QString atDistance = shipped(file.file, "Speak_Messages_1", 59)
                                   .replace(QStringLiteral("#1"), QStringLiteral("200 m"))
                                   .replace(QStringLiteral("#2"), arrival);
    EXPECT_EQ(atDistance, QString::fromUtf8(file.atDistance)) << file.file;
    EXPECT_EQ(shipped(file.file, "Speak_Messages_1", 57).replace(QStringLiteral("#1"), arrival), QString::fromUtf8(file.now))
        << file.file;
  }
}

// The map window's search tab (text 77) and its map tab (the map menu's caption, key 5) differ.
TEST(ShippedLanguageTexts, TheMapWindowsTabsHaveTwoNames) {
  for (const char* file : kShippedFiles) {
    const QString search = shipped(file, "Text", 77);
    EXPECT_FALSE(search.isEmpty()) << file;
    EXPECT_NE(search, shipped(file, "Menu_Caption", 5).remove(u'&')) << file;
  }
}

}  // namespace
}  // namespace korvian
