// The running program driven as a user, for what stands in front of the user: the help when no
// browser can show it, and Qt's own dialogs in the chosen language. One row per effect, each in a
// program of its own. (Guidance in front of the instruments is a row on the car-PC screens.)

#include "main/app/testing/program_fixture.h"
#include "main/app/testing/program_rows.h"

#include "main/app/testing/modal_box_guard.h"
#include "main/designs/instrument/design_menu.h"
#include "main/shell/main_window/main_menus.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

namespace korvian {
namespace {

using testing::waitUntil;

class ProgramFrontRowsTest : public testing::ProgramFixture,
                             public ::testing::WithParamInterface<testing::ProgramRow<ProgramFrontRowsTest>> {
 protected:
  void beforeStart() override { portsLeadNowhere(); }
};

// ---- The rows ----

// F1 where no browser can be found (no launcher on the search path): a box says so.
void helpWithoutABrowserSaysSo(ProgramFrontRowsTest& t) {
  const QTemporaryDir noPrograms;
  ASSERT_TRUE(noPrograms.isValid());
  const QByteArray path = qgetenv("PATH");
  const QByteArray browser = qgetenv("BROWSER");
  qputenv("PATH", QFile::encodeName(noPrograms.path()));
  qunsetenv("BROWSER");
  const testing::ModalBoxGuard boxes;
  t.press(Qt::Key_F1);
  waitUntil([&] { return !boxes.closed().isEmpty(); });
  qputenv("PATH", path);
  if (!browser.isEmpty()) qputenv("BROWSER", browser);
  const QString help = t.programFolder() + QStringLiteral("/Data/Help/Index.html");
  EXPECT_EQ(boxes.closed(), QStringList{QStringLiteral("Hilfe: Die Hilfe (") + help +
                                        QStringLiteral(") lässt sich nicht öffnen: Es wurde kein Web-Browser "
                                                       "gefunden, der sie zeigen kann. Bitte installieren Sie "
                                                       "einen Web-Browser.")});
}

// The caption and the cancel button of the file dialog that "Design laden" opens.
QStringList fileDialogTexts(ProgramFrontRowsTest& t) {
  QStringList seen;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    const auto* buttons = dialog->findChild<QDialogButtonBox*>();
    const QPushButton* cancel = buttons != nullptr ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
    seen = {dialog->windowTitle(), cancel != nullptr ? cancel->text() : QString()};
    dialog->reject();
  });
  watcher.start(50);
  t.choose(MenuArray::MOber, DesignMenu::kLoadDesign);
  return seen;
}

// Qt's own dialogs speak the interface's language: German first, English once it is chosen.
void qtDialogsSpeakTheChosenLanguage(ProgramFrontRowsTest& t) {
  EXPECT_EQ(fileDialogTexts(t), (QStringList{QStringLiteral("Öffnen"), QStringLiteral("Abbrechen")}));
  const MainMenus& menus = t.window().menus();
  for (const int index : menus.languageItems().indexes()) {
    if (menus.languageItems().at(index)->text() == u"English") menus.languageItems().at(index)->trigger();
  }
  ASSERT_TRUE(waitUntil([&] { return t.values().texts.SprachName == u"english"; }));
  EXPECT_EQ(fileDialogTexts(t), (QStringList{QStringLiteral("Open"), QStringLiteral("Cancel")}));
}

const testing::ProgramRow<ProgramFrontRowsTest> kFrontRows[] = {
    {"HelpWithoutABrowserSaysSo", helpWithoutABrowserSaysSo},
    {"QtDialogsSpeakTheChosenLanguage", qtDialogsSpeakTheChosenLanguage},
};

TEST_P(ProgramFrontRowsTest, Row) { GetParam().drive(*this); }

INSTANTIATE_TEST_SUITE_P(Program, ProgramFrontRowsTest, ::testing::ValuesIn(kFrontRows), testing::RowName());

}  // namespace
}  // namespace korvian
