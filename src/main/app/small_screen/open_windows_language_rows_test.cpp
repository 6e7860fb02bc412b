// A switch of the interface's language through the language menu reaches every window the user
// has open on the car-PC screen while a receiver sends: the map window, the statistics, the mini
// POI window, the traffic window and the instrument window's lines that wait for new data, both
// ways; windows opened after the switch speak the new language too. The screenshots lie in
// screenshots/open_windows_language/<row>/<size>/.

#include "common/files/ini_file.h"
#include "common/testing/whole_captions.h"
#include "main/app/testing/capture_receiver.h"
#include "main/app/testing/language_menu.h"
#include "main/app/testing/small_screen_program.h"
#include "main/app/testing/standing_receiver.h"
#include "main/designs/touchscreen/touchscreen.h"
#include "main/gps/ui/statistics_window.h"
#include "main/mapwindow/window/zielfenster.h"
#include "main/poi/warning/warnung.h"
#include "main/shell/languages/language_file.h"
#include "main/shell/main_window/main_menus.h"
#include "main/shell/main_window/window_control.h"
#include "main/traffic/window/tmc_info.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace korvian {
namespace {

using testing::visibleWindowOf;
using testing::waitUntil;

constexpr int kConnectItem = 2;     // "GPS verbinden"
constexpr int kStatisticsItem = 5;  // "Statistik" of the Extras menu
constexpr int kBufferCheck = 40;    // the buffer line of the instrument window

QString plain(QString text) { return text.remove(u'&').simplified(); }

// The texts of a language file: its tables and the statistics window's section.
std::set<QString> textsOf(const QString& file) {
  const QString path = QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR "/Data/Language/") + file;
  LanguageTexts texts;
  loadLanguageTexts(path, texts);
  std::set<QString> all;
  const auto take = [&all](const QString& text) {
    int letters = 0;
    for (const QChar c : text) letters += c.isLetter() ? 1 : 0;
    if (letters >= 3) all.insert(plain(text));
  };
  for (int row = 0; row < kLanguageTextRows; ++row) {
    for (int column = 0; column <= kSpokenColumn; ++column) take(texts.text(row, column));
  }
  for (const QString& button : texts.ButtonTexte) take(button);
  for (int key = 0; key <= 130; ++key) {
    take(SystemAPI::INILesen(path, QStringLiteral("Statistic"), QString::number(key), QString()));
  }
  return all;
}

// The texts of one language file that the other file has nowhere: shown in the other language,
// such a text was left over from this one.
std::set<QString> textsOnlyIn(const QString& language, const QString& other) {
  const std::set<QString> others = textsOf(other);
  std::set<QString> only;
  for (const QString& text : textsOf(language)) {
    if (others.count(text) == 0) only.insert(text);
  }
  return only;
}

// Every text the open windows show: titles, labels, buttons, frames, tabs, the entries of trees,
// lists and boxes, the menu bar and the mini POI window's drawn text, each with where it stands.
std::vector<std::pair<QString, QString>> shownTexts() {
  std::vector<std::pair<QString, QString>> shown;
  for (QWidget* window : testing::visibleWindows()) {
    const QString name = QString::fromLatin1(window->metaObject()->className());
    shown.emplace_back(name + QStringLiteral(" title"), window->windowTitle());
    for (QWidget* child : window->findChildren<QWidget*>()) {
      if (!child->isVisible()) continue;
      const QString where = name + u' ' + child->objectName();
      if (const auto* label = qobject_cast<const QLabel*>(child)) shown.emplace_back(where, label->text());
      if (const auto* button = qobject_cast<const QAbstractButton*>(child)) shown.emplace_back(where, button->text());
      if (const auto* frame = qobject_cast<const QGroupBox*>(child)) shown.emplace_back(where, frame->title());
      if (const auto* tabs = qobject_cast<const QTabBar*>(child)) {
        for (int tab = 0; tab < tabs->count(); ++tab) {
          if (tabs->isTabVisible(tab)) shown.emplace_back(where + QStringLiteral(" tab"), tabs->tabText(tab));
        }
      }
      if (auto* tree = qobject_cast<QTreeWidget*>(child)) {
        for (QTreeWidgetItemIterator item(tree); *item != nullptr; ++item) shown.emplace_back(where + QStringLiteral(" entry"), (*item)->text(0));
      }
      if (const auto* list = qobject_cast<const QListWidget*>(child)) {
        for (int row = 0; row < list->count(); ++row) shown.emplace_back(where + QStringLiteral(" entry"), list->item(row)->text());
      }
      if (const auto* box = qobject_cast<const QComboBox*>(child)) {
        for (int entry = 0; entry < box->count(); ++entry) shown.emplace_back(where + QStringLiteral(" entry"), box->itemText(entry));
        shown.emplace_back(where, box->currentText());
      }
      if (const auto* bar = qobject_cast<const QMenuBar*>(child)) {
        for (const QAction* item : bar->actions()) {
          if (item->isVisible()) shown.emplace_back(where + QStringLiteral(" menu"), item->text());
        }
      }
    }
    if (const auto* mini = dynamic_cast<const Warnung*>(window)) shown.emplace_back(name + QStringLiteral(" text"), mini->WarnInfo());
  }
  return shown;
}

class OpenWindowsLanguageRows : public testing::SmallScreenProgram {
 protected:
  OpenWindowsLanguageRows() : SmallScreenProgram(QStringLiteral("open_windows_language/") + testing::rowName()) {}

  void SetUp() override {
    SmallScreenProgram::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    speedCameraHintRead();
    receiverOn(testing::kGpsCom);
    storeSetting(SettingsArray::Check, kBufferCheck, QStringLiteral("1"));
  }

  static void switchTo(GPSWindow& window, const QString& caption, const QString& language) {
    const int item = testing::languageItem(window.menus(), caption);
    ASSERT_GE(item, 0) << caption.toStdString();
    window.menus().clickLanguage(item);
    ASSERT_TRUE(waitUntil([&] { return window.values().texts.SprachName == language; })) << language.toStdString();
  }

  Zielfenster* openMap(GPSWindow& window) {
    pressKey(window, Qt::Key_K);
    return opened<Zielfenster>();
  }

  Statistik* openStatistics(GPSWindow& window) {
    window.menus().click(MenuArray::MExtra, kStatisticsItem);
    return opened<Statistik>();
  }

  // No open window shows a text of the language left.
  static void expectNoTextOf(const std::set<QString>& left, const char* language) {
    ASSERT_FALSE(left.empty());
    for (const auto& [where, text] : shownTexts()) {
      EXPECT_EQ(left.count(plain(text)), 0u) << where.toStdString() << " still shows the " << language << " \""
                                              << text.toStdString() << "\"";
    }
  }

  static QString shownLine(const GPSWindow& window, const char* name) {
    const WindowControl* label = window.control(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QString();
  }
};

// The user drives with the map, the statistics, the mini POI and the traffic window open and
// switches to English and back: every window, and a window opened after the switch, shows the
// language chosen; what stays is what the language files word alike.
TEST_P(OpenWindowsLanguageRows, EveryOpenWindowFollowsTheLanguageBothWays) {
  // The receiver goes on sending while the user works, until the program has ended.
  std::unique_ptr<testing::CaptureReceiver> sending;
  QTimer more;
  int second = 0;
  runOnMainWindow([&](GPSWindow& window) {
    QByteArray drive;
    for (; second < 10; ++second) drive += testing::standingFixAt(second);
    sending = std::make_unique<testing::CaptureReceiver>(*window.values().portTable, testing::kGpsCom, drive);
    testing::CaptureReceiver& receiver = *sending;
    ASSERT_TRUE(receiver.ready()) << receiver.error().toStdString();
    QObject::connect(&more, &QTimer::timeout, [&] { receiver.add(testing::standingFixAt(second++)); });
    more.start(500);
    window.menus().click(MenuArray::MGPS, kConnectItem);
    ASSERT_TRUE(waitUntil([&] { return shownLine(window, "Buffer").startsWith(QStringLiteral("Puffer")); }))
        << "no buffer line: \"" << shownLine(window, "Buffer").toStdString() << "\"";
    const QString germanAltitudes = shownLine(window, "Hoehenwerte");

    Zielfenster* map = openMap(window);
    ASSERT_NE(map, nullptr) << "K shows no map window";
    Statistik* statistics = openStatistics(window);
    ASSERT_NE(statistics, nullptr) << "the Extras menu shows no statistics";
    pressKey(window, Qt::Key_F11);
    Warnung* mini = opened<Warnung>();
    ASSERT_NE(mini, nullptr) << "F11 shows no mini POI window";
    pressKey(window, Qt::Key_F12);
    TMCInfo* traffic = opened<TMCInfo>();
    ASSERT_NE(traffic, nullptr) << "F12 shows no traffic window";
    shootScreen(QStringLiteral("Deutsch"));

    switchTo(window, QStringLiteral("English"), QStringLiteral("english"));
    const auto button = [&map](const char* name) { return map->findChild<QAbstractButton*>(QLatin1String(name))->text(); };
    EXPECT_EQ(plain(button("Schliessen")), QStringLiteral("Close"));
    // Left alone for 13 s, the map window shows its full map, where this button leads back.
    const bool searchPageShown = map->findChild<QTabWidget*>(QStringLiteral("SSTab"))->isVisible();
    EXPECT_EQ(plain(button("Starten")), searchPageShown ? QStringLiteral("Start") : QStringLiteral("Back"));
    EXPECT_EQ(button("SKarte"), QStringLiteral("Draw map"));
    EXPECT_EQ(button("SDrehen"), QStringLiteral("Rotate map"));
    EXPECT_EQ(statistics->Label(6)->text(), SystemAPI::INILesen(QStringLiteral(KORVIAN_DATA_TEMPLATE_DIR "/Data/Language/english.lng"),
                                                      QStringLiteral("Statistic"), QStringLiteral("6"), QString()));
    EXPECT_FALSE(statistics->windowTitle().endsWith(QStringLiteral(" Tag"))) << statistics->windowTitle().toStdString();
    EXPECT_EQ(mini->WarnInfo(), QStringLiteral("No data"));
    // The traffic window lays its left bar and top row out for the new captions.
    EXPECT_EQ(testing::cutCaptions(*traffic).join(u'|').toStdString(), "");
    EXPECT_TRUE(shownLine(window, "Buffer").startsWith(QStringLiteral("Buffer: "))) << shownLine(window, "Buffer").toStdString();
    EXPECT_NE(shownLine(window, "Hoehenwerte"), germanAltitudes);
    expectNoTextOf(textsOnlyIn(QStringLiteral("german.lng"), QStringLiteral("english.lng")), "German");
    shootScreen(QStringLiteral("English"));
    shootWindow(*map, QStringLiteral("English map window"));
    shootWindow(*statistics, QStringLiteral("English statistics"));

    // Closed and opened again after the switch.
    map->close();
    statistics->close();
    ASSERT_TRUE(waitUntil([&] { return visibleWindowOf<Zielfenster>() == nullptr && visibleWindowOf<Statistik>() == nullptr; }));
    map = openMap(window);
    ASSERT_NE(map, nullptr);
    statistics = openStatistics(window);
    ASSERT_NE(statistics, nullptr);
    EXPECT_EQ(plain(button("Schliessen")), QStringLiteral("Close"));
    EXPECT_EQ(button("SKarte"), QStringLiteral("Draw map"));
    expectNoTextOf(textsOnlyIn(QStringLiteral("german.lng"), QStringLiteral("english.lng")), "German");
    shootScreen(QStringLiteral("English opened again"));

    switchTo(window, QStringLiteral("German"), QStringLiteral("german"));
    EXPECT_EQ(button("SKarte"), QStringLiteral("Karte zeichnen"));
    EXPECT_EQ(button("SDrehen"), QStringLiteral("Karte drehen"));
    EXPECT_EQ(mini->WarnInfo(), QStringLiteral("Keine Daten"));
    EXPECT_TRUE(shownLine(window, "Buffer").startsWith(QStringLiteral("Puffer: "))) << shownLine(window, "Buffer").toStdString();
    expectNoTextOf(textsOnlyIn(QStringLiteral("english.lng"), QStringLiteral("german.lng")), "English");
    shootScreen(QStringLiteral("Deutsch wieder"));
  });
}

// With touch operation, the touch menu that a double click on the mini POI window opens is open at
// the switch: its buttons, drawn into the menu, take the menus' captions in English, and in German
// again.
TEST_P(OpenWindowsLanguageRows, TheOpenTouchMenuFollowsTheLanguage) {
  constexpr int kTouchOperation = 201, kTouchKeyboard = 212;
  storeSetting(SettingsArray::Check, kTouchOperation, QStringLiteral("1"));
  storeSetting(SettingsArray::Check, kTouchKeyboard, QStringLiteral("1"));
  runOnMainWindow([&](GPSWindow& window) {
    pressKey(window, Qt::Key_F11);
    Warnung* mini = opened<Warnung>();
    ASSERT_NE(mini, nullptr) << "F11 shows no mini POI window";
    // Between the symbol's column and the labels: the window's own face.
    const QPoint face(mini->layout().symbol.right() + 2, mini->layout().symbol.top() + 2);
    QTest::mouseDClick(mini, Qt::LeftButton, {}, face);
    const QPointer<Touchscreen> touch = opened<Touchscreen>();
    ASSERT_FALSE(touch.isNull()) << "the double click opens no touch menu";
    // The menu's buttons as the menu draws them; none once the menu is gone.
    const auto buttons = [&touch] {
      if (touch.isNull() || !touch->isVisible()) return QImage();
      QRect area;
      for (int index : touch->Lab().indexes()) {
        if (touch->Lab().at(index)->isVisible()) area |= touch->Lab().at(index)->geometry();
      }
      return touch->grab(area).toImage();
    };
    const QImage german = buttons();
    ASSERT_FALSE(german.isNull()) << "the touch menu shows no buttons";
    shootScreen(QStringLiteral("Touchmenue Deutsch"));

    switchTo(window, QStringLiteral("English"), QStringLiteral("english"));
    const QImage english = buttons();
    ASSERT_FALSE(english.isNull()) << "the touch menu closed";
    EXPECT_NE(english, german) << "the open touch menu keeps its German buttons";
    shootWindow(*touch, QStringLiteral("Touch menu English"));

    switchTo(window, QStringLiteral("German"), QStringLiteral("german"));
    EXPECT_EQ(buttons(), german) << "the open touch menu does not take its German buttons again";
  });
}

INSTANTIATE_TEST_SUITE_P(CarPcScreens, OpenWindowsLanguageRows, ::testing::Values(QSize(800, 480)), testing::sizeName);

}  // namespace
}  // namespace korvian
