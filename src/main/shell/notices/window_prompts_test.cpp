/*
 * Opens the real Yes/No box with German captions and presses its buttons from a timer, checking
 * both the captions and the answer.
 */
#include "main/shell/notices/window_prompts.h"

#include "common/testing/widget_application.h"
#include "main/shell/languages/language_texts.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvian {
namespace {

// The question's buttons speak the language of the language file, and each answers as it says.
TEST(WidgetPromptsTest, YesAndNoTakeTheLanguagesCaptions) {
  testing::widgetApplication();
  LanguageTexts texts;
  texts.ButtonTexte[2] = QStringLiteral("Ja");
  texts.ButtonTexte[3] = QStringLiteral("Nein");
  WidgetPrompts prompts(nullptr, &texts);
  for (const QString& pressed : {QStringLiteral("Nein"), QStringLiteral("Ja")}) {
    QStringList shown;
    // askYesNo blocks in the box's own event loop, so the click is queued beforehand and runs once
    // that loop has started and the box is the active modal widget.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      for (QAbstractButton* button : box->buttons()) shown << button->text();
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == pressed) button->click();
      }
    });
    EXPECT_EQ(prompts.askYesNo(QStringLiteral("Titel"), QStringLiteral("Frage?")), pressed == u"Ja");
    // The order of the buttons depends on the platform, so the captions are compared sorted.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"Ja", "Nein"}));
  }
}

}  // namespace
}  // namespace korvian
