/*
 * Fills a list with categories from a data file and hands back the number that belongs to the
 * chosen row. The constructor builds the widgets, then loads the file so that liste_ and nummern_
 * stay in step and a row index also finds its number. OK and Cancel both end in fertig, which
 * stores the result in the shared ProgramValues and closes the dialog.
 */
#include "main/navlink/program_settings/rcwin_category_dialog.h"

#include "common/text/text_encoding.h"
#include "main/shell/program_values/program_values.h"
#include "platform/settings/program_folder.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvian {

RCWinKategorieDialog::RCWinKategorieDialog(ProgramValues& values, const QString& programmOrdner, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), values_(values) {
  setObjectName(QStringLiteral("Zu_RCWin"));
  setWindowTitle(QStringLiteral("RC-Win"));
  setModal(true);
  gruppe_ = new QLabel(this);
  gruppe_->setObjectName(QStringLiteral("POIGroupTxt"));
  liste_ = new QListWidget(this);
  liste_->setObjectName(QStringLiteral("List1"));
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* abbrechen = new QPushButton(QStringLiteral("Cancel"), this);
  // With no row selected currentRow() is -1 and value() falls back to 0, so OK then ends like
  // Cancel.
  connect(ok, &QPushButton::clicked, this, [this] { fertig(nummern_.value(liste_->currentRow(), 0)); });
  connect(abbrechen, &QPushButton::clicked, this, [this] { fertig(0); });
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addStretch();
  knoepfe->addWidget(ok);
  knoepfe->addWidget(abbrechen);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(gruppe_);
  layout->addWidget(new QLabel(QStringLiteral("Select Category in RC-Win"), this));
  layout->addWidget(liste_);
  layout->addLayout(knoepfe);

  QFile datei(programPath(programmOrdner, QStringLiteral("Data\\Other\\RCWin_POI.dat")));
  if (!datei.open(QIODevice::ReadOnly)) return;
  for (const QString& zeile : decodeText(datei.readAll()).split(u'\n')) {
    const QString name = zeile.section(u';', 0, 0).trimmed();
    // A skipped line must add to neither list, since one extra entry would shift the numbers of
    // the rows after it.
    if (name.isEmpty() || !zeile.contains(u';')) continue;
    liste_->addItem(name);
    nummern_.append(zeile.section(u';', 1, 1).trimmed().toInt());
  }
}

void RCWinKategorieDialog::fertig(int nummer) {
  values_.DialogParameter = nummer;
  hide();
  // 0 means no choice, so a category whose number is 0 or does not parse is rejected as well.
  done(nummer == 0 ? QDialog::Rejected : QDialog::Accepted);
}

}  // namespace korvian
