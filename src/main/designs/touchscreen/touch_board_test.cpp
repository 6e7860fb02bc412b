#include "main/designs/touchscreen/touch_board.h"

#include "common/testing/widget_application.h"
#include "main/shell/languages/language_texts.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace korvian {
namespace {

constexpr int kKey = 40;  // key width and height of the boxes below

struct Event {
  int pressKey;
  QString character;
  bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& event) {
  return out << event.pressKey << " '" << event.character.toStdString() << "'";
}

class TouchBoardTest : public ::testing::Test {
 protected:
  // A keyboard with the layout of that mode and language, in a box of `columns` keys of 40 px.
  void start(quint8 mode, const QString& language, int columns) {
    texts_.SprachName = language;
    box_.resize(columns * kKey, 4 * kKey);
    board_.TastModus = mode;
    board_.StartTouchPic(&box_);
  }
  // A touch in the middle of a cell of the current page (40-pixel keys).
  void touch(int column, int row) { board_.MouseDown(column * kKey + kKey / 2, row * kKey + kKey / 2); }
  // The brightest grey of a key's label: 240 bright, 185 dim.
  int labelBrightness(int column, int row) const {
    const QImage& picture = board_.picture();
    int brightest = 0;
    for (int y = row * kKey + 2; y < (row + 1) * kKey - 2; ++y) {
      for (int x = column * kKey + 2; x < (column + 1) * kKey - 2; ++x) {
        brightest = std::max(brightest, qRed(picture.pixel(x, y)));
      }
    }
    return brightest;
  }

  QApplication& application_ = testing::widgetApplication();
  LanguageTexts texts_;
  QLabel box_;
  std::vector<Event> events_;
  TouchBoard board_{texts_, [this](int pressKey, const QString& character) {
                      events_.push_back({pressKey, character});
                    }};
};

TEST_F(TouchBoardTest, OfferedLettersDimEveryOtherLetterButNeverTheFunctionKeys) {
  start(0, QStringLiteral("german"), 9);
  EXPECT_EQ(labelBrightness(1, 0), 240) << "nothing offered: every letter bright";
  board_.Buchstaben('A');
  board_.Buchstaben('E');
  board_.Anzeigen();
  EXPECT_EQ(board_.offeredLetters(), QStringLiteral("AE"));
  struct Label {
    int column, row, brightness;
    const char* name;
  };
  for (const Label& label : {Label{0, 0, 240, "A"}, Label{4, 0, 240, "E"}, Label{1, 0, 185, "B"},
                             Label{8, 2, 185, "Ü"}, Label{2, 3, 185, "-"}, Label{3, 3, 240, "cls"},
                             Label{4, 3, 240, "Space"}, Label{7, 3, 240, "äüö"}, Label{8, 3, 240, "123"}}) {
    EXPECT_EQ(labelBrightness(label.column, label.row), label.brightness) << label.name;
  }
}

TEST_F(TouchBoardTest, NeverOfferedKeysDimOnceAnyLetterIsOffered) {
  start(1, QStringLiteral("german"), 10);
  board_.Buchstaben(196);
  board_.Buchstaben(214);
  for (int code = 'a'; code <= 'z'; ++code) board_.Buchstaben(code);
  board_.Buchstaben(223);  // "ß" is never offered
  board_.Anzeigen();
  EXPECT_EQ(board_.offeredLetters(), QStringLiteral("ÄÖ"));
  EXPECT_EQ(labelBrightness(9, 1), 240) << "Ö";
  EXPECT_EQ(labelBrightness(8, 2), 240) << "Ä";
  EXPECT_EQ(labelBrightness(9, 2), 185) << "ß";
  EXPECT_EQ(labelBrightness(1, 3), 185) << "*";

  board_.Clear();
  for (int code = 'a'; code <= 'z'; ++code) board_.Buchstaben(code);
  board_.Anzeigen();
  EXPECT_TRUE(board_.offeredLetters().isEmpty());
  EXPECT_EQ(labelBrightness(9, 2), 240) << "ß with nothing offered";
}

// Presses and their events, per layout and page.
TEST_F(TouchBoardTest, PressesRaiseTheirKeysEvents) {
  struct Press {
    quint8 mode;
    const char* language;
    int columns;
    std::vector<std::pair<int, int>> cells;  // the touches, in cells of 40 px
    std::vector<Event> events;
    int page;
  };
  const Press presses[] = {
      {1, "german", 10, {{5, 0}, {9, 1}, {0, 2}}, {{0, "Z"}, {0, "Ö"}, {0, "Y"}}, 0},
      {1, "english", 10, {{5, 0}, {9, 1}, {0, 2}, {9, 2}}, {{0, "Y"}, {0, "É"}, {0, "Z"}, {0, "Ó"}}, 0},
      {0, "english", 9, {{8, 2}, {2, 3}, {3, 3}, {6, 3}}, {{0, "Ü"}, {0, "-"}, {98, ""}, {99, ""}}, 0},
      // The right half of the four-cell Space.
      {1, "german", 10, {{6, 3}, {3, 3}}, {{32, ""}, {32, ""}}, 0},
      // "É" on the accent page returns to the letters.
      {1, "german", 10, {{8, 3}, {8, 0}}, {{0, "É"}}, 0},
      {0, "german", 9, {{7, 3}, {2, 3}}, {{0, "ß"}}, 0},
      // Digits keep the digit page; "abc" leaves it.
      {1, "german", 10, {{9, 3}, {2, 1}, {0, 0}}, {{55, ""}, {48, ""}}, 1},
      {1, "german", 10, {{9, 3}, {4, 2}, {0, 0}}, {{0, "Q"}}, 0},
  };
  for (const Press& press : presses) {
    events_.clear();
    TouchBoard board(texts_, [this](int pressKey, const QString& character) {
      events_.push_back({pressKey, character});
    });
    texts_.SprachName = QString::fromLatin1(press.language);
    box_.resize(press.columns * kKey, 4 * kKey);
    board.TastModus = press.mode;
    board.StartTouchPic(&box_);
    for (const auto& [column, row] : press.cells) {
      // Cells of the current page: its key width follows its own column count.
      const double width = static_cast<double>(box_.width()) / touchPage(board.page(), press.mode == 1,
                                                                           texts_.SprachName == "german").columns;
      board.MouseDown(static_cast<int>(width * column + width / 2), row * kKey + kKey / 2);
    }
    EXPECT_EQ(events_, press.events) << press.language << " " << int{press.mode};
    EXPECT_EQ(board.page(), press.page) << press.language << " " << int{press.mode};
  }
}

TEST_F(TouchBoardTest, ATouchOnABorderLineActsOnNeitherKey) {
  start(1, QStringLiteral("german"), 10);
  board_.MouseDown(kKey, kKey / 2);
  board_.MouseDown(kKey / 2, kKey);
  EXPECT_TRUE(events_.empty());
  touch(0, 0);
  EXPECT_EQ(events_, (std::vector<Event>{{0, "Q"}}));
}

// The owner's search step redraws the keyboard from within the press: what shows is that
// drawing, with the new offers on every key.
TEST_F(TouchBoardTest, AnOwnerRedrawingFromItsEventShowsTheNewOffersOnly) {
  texts_.SprachName = QStringLiteral("german");
  box_.resize(9 * kKey, 4 * kKey);
  TouchBoard searching(texts_, [&searching](int, const QString&) {
    searching.Clear();
    searching.Buchstaben('B');
    searching.Anzeigen();
  });
  searching.StartTouchPic(&box_);
  searching.Buchstaben('A');
  searching.Buchstaben('I');
  searching.Anzeigen();
  searching.MouseDown(kKey / 2, kKey / 2);
  EXPECT_EQ(searching.offeredLetters(), QStringLiteral("B"));
  const QImage picture = searching.picture();
  const auto brightness = [&picture](int column) {
    int brightest = 0;
    for (int y = 2; y < kKey - 2; ++y) {
      for (int x = column * kKey + 2; x < (column + 1) * kKey - 2; ++x) {
        brightest = std::max(brightest, qRed(picture.pixel(x, y)));
      }
    }
    return brightest;
  };
  EXPECT_EQ(brightness(1), 240) << "B";
  EXPECT_EQ(brightness(8), 185) << "I";
}

}  // namespace
}  // namespace korvian
