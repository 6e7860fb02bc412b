#pragma once

// The map window's page of OSM POI categories: the tree `POIView` whose check boxes choose the
// map POIs drawn and reported, each change stored as POIShow in POI/OSM/POIData.mdb (which the
// map server reads during an import), the icon of the clicked category and the pop-up menu that
// checks or unchecks the children of a node.

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <unordered_map>

class QAction;
class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvian {

class DebugLog;
class NoticeSink;

// What the page asks of the map window.
struct PoiBaumDienste {
  QString programmPfad;
  QString sprachName;  // `SprachName`
  NoticeSink& hinweise;
  const DebugLog& log;
  // The map's zoom level, and the redraw with the new selection (redraw state reset,
  // Timer_ShowMap started).
  std::function<int()> zoomStufe;
  std::function<void()> karteNeuZeichnen;
};

// The path of the POI definitions below a program folder.
QString poiDatenPfad(const QString& programmPfad);

// The language column of the definitions: `SprachName` when it is "german", "english" or
// "french", else "english".
QString poiSprachSpalte(const QString& sprachName);

class PoiBaum final : public QWidget {
 public:
  explicit PoiBaum(PoiBaumDienste dienste, QWidget* parent = nullptr);
  ~PoiBaum() override;

  // `InitPOIList`: builds the tree; false when POIData.mdb is missing (the notice is given, the
  // window hides the page).
  bool InitPOIList();

  // The events of `POIView` and `MPOI`. NodeCheck runs for a node whose box the user changed.
  void NodeCheck(QTreeWidgetItem* node);
  void NodeClick(QTreeWidgetItem* node);
  void MenuPOI_Click(int index);

  // The node of a key ("K", "R" or "C" & POIID); nullptr when the tree has none.
  QTreeWidgetItem* knoten(const QString& key) const;
  // The key and Tag of a node (the Tag of a root or key node is its count of unchecked nodes
  // below it, of a value node its icon name).
  static QString key(const QTreeWidgetItem* node);
  static QString tag(const QTreeWidgetItem* node);

  QTreeWidget* POIView = nullptr;
  QLabel* POIImage = nullptr;
  std::array<QLabel*, 2> LabelPOI{};
  QMenu* MPOI = nullptr;
  QAction* MenuPOI(int index) const;

 private:
  QTreeWidgetItem* neuerKnoten(QTreeWidgetItem* eltern, const QString& key, const QString& text, bool an);
  void leseSchluessel();
  void leseWerte();
  // The unchecked count of the node's parent and grandparent changes by `schritt`.
  void zaehleVorfahren(QTreeWidgetItem* node, int schritt);
  void geaendert(QTreeWidgetItem* node);
  void debug(int nummer, const QString& zeile) const;

  PoiBaumDienste d_;
  std::unordered_map<QString, QTreeWidgetItem*> knoten_;
  std::map<int, QAction*> menu_;
  QString auswahl_;  // the Tag of `POIView`: the key of the node clicked last
  bool baut_ = false;
};

}  // namespace korvian
