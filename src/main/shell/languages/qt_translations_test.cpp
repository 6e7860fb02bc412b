/*
 * Checks that the texts of Qt's own dialogs change with the interface's language. A table of
 * switches runs in one process against the one remembered translator, and after each switch the
 * texts of newly built dialogs are compared.
 */
#include "main/shell/languages/qt_translations.h"

#include "common/testing/widget_application.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvian {
namespace {

struct QtTexts {
  QString yes;          // the Yes button of a message box
  QString openCaption;  // the caption of a file dialog for opening
};

// Builds the dialogs anew on each call, so that their texts come from the translator installed at
// that moment; they are never shown.
QtTexts qtTexts() {
  const QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
  QFileDialog dialog;
  // Keeps to Qt's own widget dialog, whose texts come from the translations under test.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  return {box.button(QMessageBox::Yes)->text(), dialog.windowTitle()};
}

// Qt's own dialogs follow the interface's language; without translations for it they stay English.
TEST(QtTranslationsTest, QtsDialogsSpeakTheLanguageOfTheInterface) {
  testing::widgetApplication();
  if (!QFile::exists(qtTranslationsFolder() + QStringLiteral("/qtbase_de.qm"))) {
    GTEST_SKIP() << "Qt's translations are not installed (qt6-translations-l10n)";
  }
  const QTemporaryDir empty;
  ASSERT_TRUE(empty.isValid());
  // The order of the rows matters: both failing ones follow a German row, so a translator left
  // installed would show as "&Ja" instead of "&Yes".
  const struct {
    const char* name;
    const char* language;
    QString folder;
    bool loaded;
    QtTexts texts;
  } rows[] = {
      {"German", "german", qtTranslationsFolder(), true, {"&Ja", "Öffnen"}},
      {"English after German", "english", qtTranslationsFolder(), true, {"&Yes", "Open"}},
      {"German again", "German", qtTranslationsFolder(), true, {"&Ja", "Öffnen"}},
      {"German without Qt's translations", "german", empty.path(), false, {"&Yes", "Open"}},
      {"German before an unknown language", "german", qtTranslationsFolder(), true, {"&Ja", "Öffnen"}},
      {"a language Qt does not know", "klingonisch", qtTranslationsFolder(), false, {"&Yes", "Open"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(useQtTranslations(QString::fromLatin1(row.language), row.folder), row.loaded);
    const QtTexts texts = qtTexts();
    EXPECT_EQ(texts.yes, row.texts.yes);
    EXPECT_EQ(texts.openCaption, row.texts.openCaption);
  }
  // EXPECT does not stop the loop, so this runs after a failed row too and asks for English again.
  useQtTranslations(QStringLiteral("english"));
}

}  // namespace
}  // namespace korvian
