/*
 * Shows the POI kinds as a tree with check marks and keeps the marks in the definitions database.
 * InitPOIList builds the roots and key nodes first and then hangs the values below them, with
 * baut_ holding back the change handling meanwhile. Later each changed mark arrives through
 * itemChanged, is filtered by geaendert and is handled by NodeCheck, which updates the ancestors'
 * counters, writes POIShow and may ask for a map redraw. The map knoten_ finds nodes by key: "K"
 * for roots, "R" for key nodes and "C" for values, each followed by the POIID.
 */
#include "main/poi/map_pois/poi_baum.h"

#include "common/run/debug_log.h"
#include "common/vb/vb_error.h"
#include "main/shell/notices/notice_sink.h"
#include "platform/dao/handles/dao.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace korvian {
namespace {

constexpr int kKey = Qt::UserRole;
// For K and R nodes this holds the number of unchecked nodes below them, for C nodes the name of
// the icon.
constexpr int kTag = Qt::UserRole + 1;
constexpr int kAn = Qt::UserRole + 2;  // the check state last handled
// At 15 twips per pixel, 555 / 15 = 37.
constexpr int kPixel = 37;             // 555 twips
const QString kNichtGefunden = QStringLiteral("OSM POI-Database not found. Please run setup again.");

bool angehakt(const QTreeWidgetItem* node) { return node->checkState(0) == Qt::Checked; }

void setzeFett(QTreeWidgetItem* node, bool fett) {
  QFont schrift = node->font(0);
  schrift.setBold(fett);
  node->setFont(0, schrift);
}

// The right button on the tree pops up the menu.
class RechtsKlick final : public QObject {
 public:
  RechtsKlick(QObject* parent, std::function<void(QPoint)> aktion) : QObject(parent), aktion_(std::move(aktion)) {}

 protected:
  bool eventFilter(QObject* objekt, QEvent* ereignis) override {
    if (ereignis->type() == QEvent::MouseButtonRelease) {
      const auto* maus = static_cast<QMouseEvent*>(ereignis);
      if (maus->button() == Qt::RightButton) aktion_(maus->globalPosition().toPoint());
    }
    // The event is passed on, so the tree still handles the release itself.
    return QObject::eventFilter(objekt, ereignis);
  }

 private:
  std::function<void(QPoint)> aktion_;
};

}  // namespace

QString poiDatenPfad(const QString& programmPfad) {
  return QDir(programmPfad).filePath(QStringLiteral("POI/OSM/POIData.mdb"));
}

QString poiSprachSpalte(const QString& sprachName) {
  // The match is exact, so "italian" gives "english". The result can only be one of three column
  // names, which lets leseWerte join it into its SQL, where a column name cannot be a parameter.
  for (const char* spalte : {"german", "english", "french"}) {
    if (sprachName == QLatin1String(spalte)) return sprachName;
  }
  return QStringLiteral("english");
}

PoiBaum::PoiBaum(PoiBaumDienste dienste, QWidget* parent) : QWidget(parent), d_(std::move(dienste)) {
  auto* layout = new QVBoxLayout(this);
  LabelPOI[0] = new QLabel(QStringLiteral("Openstreetmap POI"));
  layout->addWidget(LabelPOI[0]);
  POIView = new QTreeWidget;
  POIView->setHeaderHidden(true);
  POIView->setMinimumSize(265, 244);  // 3975 x 3660 twips
  layout->addWidget(POIView, 1);
  auto* info = new QHBoxLayout;
  POIImage = new QLabel;
  POIImage->setFixedSize(kPixel, kPixel);
  info->addWidget(POIImage);
  LabelPOI[1] = new QLabel(QStringLiteral("Icon Name"));
  info->addWidget(LabelPOI[1], 1);
  layout->addLayout(info);

  MPOI = new QMenu(QStringLiteral("POIMenu"), this);
  for (const auto& [index, text] : {std::pair{10, "Check all"}, {11, "Uncheck all"}, {15, "-"}, {20, "Favorit"}}) {
    QAction* eintrag = MPOI->addAction(QString::fromLatin1(text));
    // Entries 15 and 20 are created but stay hidden; MenuPOI_Click ignores both numbers.
    eintrag->setVisible(index < 15);
    connect(eintrag, &QAction::triggered, this, [this, index = index] { MenuPOI_Click(index); });
    menu_[index] = eintrag;
  }
  // itemChanged also fires for new fonts, tags and texts, so geaendert has to pick out real
  // changes of the check mark.
  connect(POIView, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) { geaendert(node); });
  connect(POIView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { NodeClick(node); });
  // Mouse events of a scroll area arrive at its viewport, so the filter goes there and not on the
  // tree. This widget owns the filter as its parent.
  POIView->viewport()->installEventFilter(new RechtsKlick(this, [this](QPoint wo) { MPOI->popup(wo); }));
}

PoiBaum::~PoiBaum() = default;

QAction* PoiBaum::MenuPOI(int index) const {
  const auto it = menu_.find(index);
  return it == menu_.end() ? nullptr : it->second;
}

QString PoiBaum::key(const QTreeWidgetItem* node) { return node->data(0, kKey).toString(); }
QString PoiBaum::tag(const QTreeWidgetItem* node) { return node->data(0, kTag).toString(); }

QTreeWidgetItem* PoiBaum::knoten(const QString& key) const {
  const auto it = knoten_.find(key);
  return it == knoten_.end() ? nullptr : it->second;
}

void PoiBaum::debug(int nummer, const QString& zeile) const { d_.log.checkpoint(nummer, zeile); }

// Returns false only when the database file is missing. A VbError while reading is logged, leaves
// the tree as far as it was built and still returns true.
bool PoiBaum::InitPOIList() {
  const QString datei = poiDatenPfad(d_.programmPfad);
  if (!QFileInfo(datei).isFile()) {
    d_.hinweise.Hinweis(kNichtGefunden, 3, true, 120);
    return false;
  }
  debug(0, QStringLiteral(" / Start Init POIList"));
  // Creating nodes sets check states and fires itemChanged; without this flag each of those
  // signals would go through the change handling.
  baut_ = true;
  POIView->clear();
  // clear() has just deleted the nodes, so the pointers kept here must go too.
  knoten_.clear();
  try {
    leseSchluessel();
    debug(0, QStringLiteral(" / POIList build Root OK"));
    // Needs the R nodes from leseSchluessel; a value whose R node is absent is skipped.
    leseWerte();
    debug(0, QStringLiteral(" / POIList build Tree OK"));
  } catch (const VbError& e) {
    debug(e.number(), QStringLiteral(" / Ende Init POIList"));
    baut_ = false;
    return true;
  }
  baut_ = false;
  debug(0, QStringLiteral(" / Ende Init POIList"));
  return true;
}

QTreeWidgetItem* PoiBaum::neuerKnoten(QTreeWidgetItem* eltern, const QString& key, const QString& text, bool an) {
  auto* node = eltern ? new QTreeWidgetItem(eltern) : new QTreeWidgetItem(POIView);
  node->setText(0, text);
  node->setData(0, kKey, key);
  node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
  node->setCheckState(0, an ? Qt::Checked : Qt::Unchecked);
  // Records the initial state as already handled, so the first change by the user is the first one
  // NodeCheck sees.
  node->setData(0, kAn, an);
  // If a key comes twice, both nodes stay in the tree and the map finds the later one.
  knoten_[key] = node;
  return node;
}

void PoiBaum::leseSchluessel() {
  const QString spalte = poiSprachSpalte(d_.sprachName);
  dao::Database db = dao::DBEngine::instance().OpenDatabase(poiDatenPfad(d_.programmPfad), false, true);
  // The order matters: a key node is attached only if its root was read before it.
  dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT * FROM POIKey ORDER BY POIINDEX"), dao::dbOpenForwardOnly);
  for (; !rs.Eof(); rs.MoveNext()) {
    const int id = rs.Fields(QStringLiteral("POIID")).toInt();
    const bool an = rs.Fields(QStringLiteral("POIShow")).toBool();
    const QString text = rs.Fields(spalte).toString();
    QTreeWidgetItem* eltern = nullptr;
    if (id >= 100) {
      // Whole-number division drops the last digit of the index, so an index of 21 belongs under
      // root K2.
      eltern = knoten(QStringLiteral("K%1").arg(rs.Fields(QStringLiteral("POIIndex")).toInt() / 10));
      if (!eltern) continue;  // a key node without its root is skipped
    }
    QTreeWidgetItem* node = neuerKnoten(eltern, (id < 100 ? QStringLiteral("K") : QStringLiteral("R")) + QString::number(id), text, an);
    node->setData(0, kTag, 0);
    // Bold means that nothing below is unchecked. Each node starts that way with a count of 0 and
    // loses it at its first unchecked descendant.
    setzeFett(node, true);
    if (id < 3) node->setExpanded(true);
    // A root has no parent, so counting on this one level is enough; leseWerte has to walk up all
    // levels.
    if (eltern && !an) {
      setzeFett(eltern, false);
      eltern->setData(0, kTag, eltern->data(0, kTag).toInt() + 1);
    }
  }
  db.Close();
}

void PoiBaum::leseWerte() {
  const QString spalte = poiSprachSpalte(d_.sprachName);
  dao::Database db = dao::DBEngine::instance().OpenDatabase(poiDatenPfad(d_.programmPfad), false, true);
  dao::Recordset rs =
      db.OpenRecordset(QStringLiteral("SELECT * FROM POIValues ORDER BY ") + spalte, dao::dbOpenForwardOnly);
  for (; !rs.Eof(); rs.MoveNext()) {
    const int id = rs.Fields(QStringLiteral("POIID")).toInt();
    // Whole-number division finds the key node: 21002 / 1000 * 1000 = 21000, so C21002 goes under
    // R21000.
    QTreeWidgetItem* eltern = knoten(QStringLiteral("R%1").arg(id / 1000 * 1000));
    if (!eltern) continue;
    const bool an = rs.Fields(QStringLiteral("POIShow")).toBool();
    QTreeWidgetItem* node = neuerKnoten(eltern, QStringLiteral("C%1").arg(id), rs.Fields(spalte).toString(), an);
    node->setData(0, kTag, rs.Fields(QStringLiteral("POIIcon")).toString());
    if (!an) zaehleVorfahren(node, 1);
  }
  db.Close();
}

// Adds schritt to the unchecked count of each ancestor, +1 for a node that lost its mark and -1
// for one that regained it. Unchecking C21001 raises R21000 and its root by one and takes their
// bold type away; it returns once a count is back at 0. The counts stay right only if this runs
// exactly once per change.
void PoiBaum::zaehleVorfahren(QTreeWidgetItem* node, int schritt) {
  for (QTreeWidgetItem* vorfahr = node->parent(); vorfahr; vorfahr = vorfahr->parent()) {
    const int offen = vorfahr->data(0, kTag).toInt() + schritt;
    vorfahr->setData(0, kTag, offen);
    setzeFett(vorfahr, offen == 0);
  }
}

void PoiBaum::geaendert(QTreeWidgetItem* node) {
  // The setData calls on ancestors land here as well, but their mark still equals kAn, so they end
  // at once.
  if (baut_ || node->data(0, kAn).toBool() == angehakt(node)) return;
  // Stored before NodeCheck runs: this setData fires itemChanged again, and the nested call then
  // sees equal values and stops.
  node->setData(0, kAn, angehakt(node));
  NodeCheck(node);
}

void PoiBaum::NodeCheck(QTreeWidgetItem* node) {
  const QString k = key(node);
  const bool an = angehakt(node);
  // K and R nodes have their rows in the key table, C nodes in the value table; the POIID is the
  // key without its letter, so "C21002" updates row 21002.
  const QString tabelle = k.startsWith(u'K') || k.startsWith(u'R') ? QStringLiteral("POIKEY") : QStringLiteral("POIVALUES");
  const QString sql = QStringLiteral("UPDATE [%1] SET POIShow=? WHERE POIID=?").arg(tabelle);
  // Runs before the write and does not depend on it, so the counters follow the visible marks even
  // when the database reports an error.
  zaehleVorfahren(node, an ? -1 : 1);
  try {
    dao::Database db = dao::DBEngine::instance().OpenDatabase(poiDatenPfad(d_.programmPfad));
    db.Execute(sql, {an ? 1 : 0, k.mid(1).toInt()});
    if (db.RecordsAffected() == 0) debug(0, QStringLiteral(" / POIView NodeCheck DB Eintrag nicht gefunden - ") + k);
    db.Close();
  } catch (const VbError& e) {
    debug(e.number(), QStringLiteral(" / POIView NodeCheck SQL: ") + sql);
  }
  // A redraw is requested from zoom 12 upwards, also after a failed write, since the mark in the
  // tree has changed either way.
  if (d_.zoomStufe() > 11) d_.karteNeuZeichnen();
}

void PoiBaum::NodeClick(QTreeWidgetItem* node) {
  // Set before the early return below, because the menu also works on a root.
  auswahl_ = key(node);
  POIImage->clear();
  LabelPOI[1]->clear();
  if (!node->parent() && node->childCount() > 0) return;
  QString name;
  if (node->childCount() > 0) {
    // A node with children shows the picture named after its number, so R21000 loads 21000.png,
    // and its label stays empty.
    name = auswahl_.mid(1);
  } else {
    name = tag(node);
    LabelPOI[1]->setText(name);
  }
  QImage bild(kPixel, kPixel, QImage::Format_ARGB32);
  bild.fill(palette().color(QPalette::Window));
  QPainter p(&bild);
  // A family's icon ("#1" filled by a cuisine or stars) is shown by its own picture.
  const QString datei = QString(name).remove(QStringLiteral("#1"));
  const QImage icon(QDir(d_.programmPfad).filePath(QStringLiteral("POI/OSM/") + datei + QStringLiteral(".png")));
  if (icon.isNull()) {
    p.setFont(QFont(QStringLiteral("Arial"), 10));
    p.drawText(QPoint(1, 1 + p.fontMetrics().ascent()), QStringLiteral("No Pic"));
  } else {
    p.drawImage(1, 1, icon);
  }
  // Painting has to end before the image is turned into a pixmap.
  p.end();
  POIImage->setPixmap(QPixmap::fromImage(bild));
}

void PoiBaum::MenuPOI_Click(int index) {
  if (index != 10 && index != 11) return;
  const Qt::CheckState ziel = index == 10 ? Qt::Checked : Qt::Unchecked;
  QTreeWidgetItem* eltern = knoten(auswahl_);
  if (!eltern) return;
  // Only direct children are switched; deeper nodes keep their marks. Each child that really
  // changes opens the database for its own update.
  for (int i = 0; i < eltern->childCount(); ++i) {
    QTreeWidgetItem* kind = eltern->child(i);
    if (kind->checkState(0) != ziel) kind->setCheckState(0, ziel);  // NodeCheck runs through itemChanged
  }
}

}  // namespace korvian
