// What the user does in the traffic window: sort buttons, the filter box and its history,
// reset, the internet request, the mouse on the splitter and the format menu.
#include "main/traffic/window/tmc_info.h"

#include "common/drawing/colour.h"
#include "common/vb/vb_rounding.h"
#include "main/shell/languages/language_texts.h"
#include "main/shell/main_window/window_control.h"
#include "main/shell/settings/settings_arrays.h"
#include "main/shell/window_services/key_forwarder.h"
#include "main/traffic/messages/meldungs_liste.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace korvian {
namespace {
constexpr int kTouchEinstellung = 201;
constexpr int kInternetEinstellung = 255;
constexpr int kInternetAngefordert = -5;
constexpr int kFormatSchrift = 2;
constexpr int kFormatSchriftfarbe = 3;
constexpr int kFormatHintergrund = 4;
constexpr int kFormatTransparent = 5;
}  // namespace

// The key is stored before TMC_sortieren runs because that call takes no argument. SortAnzeigen
// stays true across both the sort and the refill, and is dropped once the tree is filled.
void TMCInfo::sortButton(int schluessel) {
  SortSchluessel = schluessel;
  anzeige_->SortAnzeigen = true;
  TMC_sortieren();
  TMC_Meldungen_anzeigen();
  anzeige_->SortAnzeigen = false;
}

// Moves the box's text to index 1 of the history, behind the empty entry that a reset puts at
// index 0. An empty text and the hint (text 187) are not stored. With the entries "", "A7", "Stau"
// and the text "Stau", index 2 is removed and the list becomes "", "Stau", "A7".
void TMCInfo::AddFilter() {
  const QString text = filter_->currentText();
  if (text.isEmpty() || text == this->text(187, kTextColumn)) return;
  for (int i = 0; i < filter_->count(); ++i) {
    if (filter_->itemText(i) == text) {
      filter_->removeItem(i);
      break;
    }
  }
  filter_->insertItem(1, text);
  // Removing the current item can change the text in the edit field, so the text read at the start
  // is put back.
  filter_->setEditText(text);
}

// Moving the focus to the tree also takes it from the line edit, whose FocusOut in eventFilter
// resumes the key forwarding.
void TMCInfo::filterGewaehlt() {
  Liste_Clear();
  tmcAnzeige_->setFocus();
}

// Resets the message table, the tree and the filter history. The table counts from 1; its entries
// are overwritten with the empty message first and then removed from the last one down.
void TMCInfo::Command6_Click() {
  MeldungsListe& liste = *d_.meldungen;
  for (int i = 1; i <= liste.MeldungsAnzahl(); ++i) liste[i] = liste.leer();
  // A request is set only where the index is above 0 and the setting is on: 3 becomes -5, while 0
  // and -100 stay as they are.
  if (d_.internetIndex && *d_.internetIndex > 0 && isSet(d_.settings->EinstCheck, kInternetEinstellung)) {
    *d_.internetIndex = kInternetAngefordert;
  }
  while (liste.MeldungsAnzahl() > 0) liste.entfernen(liste.MeldungsAnzahl());
  Liste_Clear();
  filter_->clear();
  filter_->setEditText(text(187, kTextColumn));
  // The first item added to an empty combo box becomes its current one and replaces the edit text,
  // which is why the hint is set again afterwards.
  filter_->addItem(QString());
  filter_->setEditText(text(187, kTextColumn));
  filter_->lineEdit()->setCursorPosition(0);
}

// Unlike the reset, this request depends neither on the setting nor on the index's present value.
void TMCInfo::Command8_Click() {
  if (d_.internetIndex) *d_.internetIndex = kInternetAngefordert;
  button(QStringLiteral("Command8"))->setText(text(130, kTextColumn));
}

// Returning true swallows the event, which happens here only after the format menu was shown;
// elsewhere the watched widget still handles it.
bool TMCInfo::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type typ = event->type();
  if (watched == filter_->lineEdit()) {
    // The window sees no keys first while the filter box has the focus.
    if (typ == QEvent::FocusIn) tasten_->setPaused(true);
    if (typ == QEvent::FocusOut) tasten_->setPaused(false);
    if (typ == QEvent::KeyPress) {
      Liste_Clear();
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) AddFilter();
    }
    return false;
  }
  if (watched == filter_ && typ == QEvent::MouseButtonPress) {
    AddFilter();  // opening the list
    return false;
  }
  if (watched == moveControls_) {
    // Paint, enter and other events arrive here too and are not QMouseEvents, so the type is
    // checked before the cast.
    if (typ != QEvent::MouseButtonPress && typ != QEvent::MouseMove) return false;
    const auto* maus = static_cast<const QMouseEvent*>(event);
    // The press position is relative to the splitter and is kept for the whole drag: the splitter
    // moves along under the mouse, so each move yields just the distance still missing. A press at
    // x 2 and a move to x 12 give 10 pixels, or 150 twips.
    if (typ == QEvent::MouseButtonPress) splitterStart_ = maus->position().toPoint();
    if (typ == QEvent::MouseMove && (maus->buttons() & Qt::LeftButton)) {
      MoveControls_MouseMove((maus->position().toPoint().x() - splitterStart_.x()) * kTwipsPerPixel);
    }
    return false;
  }
  if (watched == speakPic_ && typ == QEvent::MouseButtonRelease) {
    speechSwitch_Click();
    return false;
  }
  const bool touch = isSet(d_.settings->EinstCheck, kTouchEinstellung);
  // An item view receives its mouse events on the viewport, not on the tree widget itself.
  if (watched == tmcAnzeige_->viewport()) {
    if (typ == QEvent::MouseButtonPress) {
      EditControl = tmcAnzeige_;
      if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // PopFormat leaves the enabled state of entry 3 alone until the menu has closed, then
        // enables all entries again.
        mFormat_->actions()[3]->setEnabled(false);
        PopFormat();
        return true;
      }
    }
    if (typ == QEvent::MouseButtonRelease) EditControl = nullptr;
    return false;
  }
  if (watched == geschwindigkeit_) {
    const bool rechts = typ == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    if (typ == QEvent::MouseButtonPress || typ == QEvent::MouseButtonDblClick) EditControl = geschwindigkeit_;
    // With the touch setting on, a double click stands in for the right button.
    if (rechts || (typ == QEvent::MouseButtonDblClick && touch)) {
      PopFormat();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TMCInfo::mousePressEvent(QMouseEvent* event) {
  EditControl = this;
  if (event->button() == Qt::RightButton) fensterFormat();
}

void TMCInfo::mouseDoubleClickEvent(QMouseEvent*) {
  EditControl = this;
  if (isSet(d_.settings->EinstCheck, kTouchEinstellung)) fensterFormat();
}

// Only the window's background can be changed.
void TMCInfo::fensterFormat() {
  const QList<QAction*> eintraege = mFormat_->actions();
  for (int i : {0, 1, 3}) eintraege[i]->setEnabled(false);
  mFormat_->exec(QCursor::pos());
  for (int i : {0, 1, 3}) eintraege[i]->setEnabled(true);
}

// Shows the menu for EditControl, which the caller has to set first. A transparent label has its
// background entry disabled. exec returns once the menu is closed, and the window is then set up
// and filled again even if nothing was chosen.
void TMCInfo::PopFormat() {
  const QList<QAction*> eintraege = mFormat_->actions();
  const auto* label = qobject_cast<WindowControl*>(EditControl);
  const bool transparent = label && label->isLabel() && label->BackStyle() == WindowControl::kTransparent;
  eintraege[3]->setChecked(transparent);
  eintraege[2]->setEnabled(!transparent);
  mFormat_->exec(QCursor::pos());
  INITForm();
  Liste_Clear();
  TMC_Meldungen_anzeigen();
  for (QAction* a : eintraege) a->setEnabled(true);
}

// Applies a menu command to EditControl, or to the window when none is set. The dialogs return an
// empty optional on cancel, which leaves the old value in place.
void TMCInfo::formatBefehl(int index) {
  QCoreApplication::processEvents();
  QWidget* ziel = EditControl ? EditControl : this;
  auto* label = qobject_cast<WindowControl*>(ziel);
  TmcFormatDialoge* dialoge = d_.nachbarn.dialoge;
  const bool baum = ziel == tmcAnzeige_;
  if (index == kFormatSchrift && dialoge) {
    if (const std::optional<QFont> font = dialoge->schrift(ziel->font())) {
      if (label) {
        label->setFontName(font->family());
        label->setFontSize(font->pointSizeF());
        label->setFontBold(font->bold());
        label->setFontItalic(font->italic());
      } else {
        ziel->setFont(*font);
      }
    }
  } else if (index == kFormatSchriftfarbe && dialoge) {
    const qint32 start = baum ? textFarbe() : label ? label->ForeColor() : textFarbe();
    if (const std::optional<qint32> farbe = dialoge->farbe(start)) {
      // Index 15 needs a list of at least 16 colours; a shorter one leaves the tree's text colour
      // unchanged.
      if (baum && d_.settings->EinstFarben[1].size() > 15) {
        d_.settings->EinstFarben[1][15] = QString::number(*farbe);
      } else if (label) {
        label->setForeColor(*farbe);
      }
    }
  } else if (index == kFormatHintergrund && dialoge) {
    const qint32 start = baum ? baumFarbe() : label ? label->BackColor() : windowsColourOf(palette().color(QPalette::Window));
    if (const std::optional<qint32> farbe = dialoge->farbe(start)) {
      if (baum) {
        baumTag_ = QString::number(*farbe);
      } else if (label) {
        label->setBackColor(*farbe);
      } else {
        QPalette p = palette();
        p.setColor(QPalette::Window, colourOf(*farbe, false));
        setPalette(p);
      }
    }
    // The splitter takes the window's background colour, so it has to follow after the window's
    // palette may have changed.
    moveControls_->setBackColor(windowsColourOf(palette().color(QPalette::Window)));
  } else if (index == kFormatTransparent && label && label->isLabel()) {
    label->setBackStyle(label->BackStyle() == WindowControl::kOpaque ? WindowControl::kTransparent
                                                                      : WindowControl::kOpaque);
  }
  // The transparency command keeps EditControl; the font and colour commands release it, even
  // after a cancelled dialog.
  if (index >= kFormatSchrift && index <= kFormatHintergrund) EditControl = nullptr;
}

}  // namespace korvian
