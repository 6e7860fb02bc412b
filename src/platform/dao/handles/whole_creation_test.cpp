// A database file made whole or not at all: cut off at any moment of its creation (killed, or the
// power cut with what was not synced lost or torn), the file is missing or complete, and the next
// creation makes it complete; once made, it stays. A file that holds nothing (what a creation cut
// off before left) is made anew, any other is kept.

#include "platform/dao/handles/whole_creation.h"

#include "platform/dao/testing/creation_cut.h"
#include "platform/dao/testing/creation_power_cut.h"
#include "platform/dao/testing/dao_test_fixture.h"

#include <QDir>
#include <QFile>

namespace korvian::dao {
namespace {

using testing::DaoTest;
using testing::errorNumberOf;

class WholeCreationTest : public DaoTest {
 protected:
  // The file with Nodes and two rows in it.
  static void createNodes(const QString& file) {
    CreateDatabaseWhole(file, QString::fromLatin1(dbLangGeneral) + QStringLiteral(";PWD=geheim"), [](Database& db) {
      makeNodes(db);
      addNode(db, 1, QStringLiteral("Erste"), 1, 1);
      addNode(db, 2, QStringLiteral("Zweite"), 2, 2);
    });
  }

  // The rows of Nodes in the file; -1 when it cannot be opened or lacks Nodes.
  static long long nodesIn(const QString& file) {
    try {
      Database db = DBEngine::instance().OpenDatabase(file, false, true, QStringLiteral(";PWD=geheim"));
      const long long rows = db.TableDefs(QStringLiteral("Nodes")).RecordCount();
      db.Close();
      return rows;
    } catch (const VbError&) {
      return -1;
    }
  }

  QStringList filesInFolder() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }
};

TEST_F(WholeCreationTest, ACreationCutOffAtAnyMomentLeavesNoFileOrAWholeOneAndTheNextMakesItWhole) {
  const QString file = path("Nodes.mdb");
  for (const testing::CreationCut& cut : testing::everyCreationCut(dir_.path(), testing::Outcomes::Every)) {
    SCOPED_TRACE(cut.name);
    for (const QString& name : filesInFolder()) QFile::remove(path(name));
    ASSERT_TRUE(cut.at([&] { createNodes(file); })) << "the creation never got there";
    EXPECT_EQ(testing::brokenDatabasesIn(dir_.path()), "");
    if (cut.afterItReturned) {
      EXPECT_TRUE(QFile::exists(file)) << "the finished creation was lost";
    }
    if (QFile::exists(file)) {
      EXPECT_EQ(nodesIn(file), 2);
      continue;
    }
    createNodes(file);
    EXPECT_EQ(nodesIn(file), 2);
    // Nothing of the cut creation stays beside it.
    EXPECT_EQ(filesInFolder(), QStringList{QStringLiteral("Nodes.mdb")});
  }
}

TEST_F(WholeCreationTest, AFileThatHoldsNothingIsMadeAnewAnyOtherIsKept) {
  struct Case {
    const char* what;
    std::function<void(const QString&)> lay;
    int error;  // 0: made anew
  };
  const Case cases[] = {
      {"empty", [](const QString& file) { QFile(file).open(QIODevice::WriteOnly); }, 0},
      {"a database without a table of its own", [](const QString& file) { DBEngine::instance().CreateDatabase(file).Close(); }, 0},
      {"a database with a table",
       [](const QString& file) {
         Database db = DBEngine::instance().CreateDatabase(file);
         makeNodes(db, QStringLiteral("Andere"));
         db.Close();
       },
       errDatabaseExists},
      {"not a database",
       [](const QString& file) {
         QFile garbage(file);
         if (garbage.open(QIODevice::WriteOnly)) garbage.write(QByteArray(5000, 'x'));
       },
       errDatabaseExists},
  };
  for (const Case& found : cases) {
    SCOPED_TRACE(found.what);
    const QString file = path(QStringLiteral("Lage.mdb"));
    QFile::remove(file);
    found.lay(file);
    const QByteArray before = [&] {
      QFile laid(file);
      return laid.open(QIODevice::ReadOnly) ? laid.readAll() : QByteArray();
    }();
    EXPECT_EQ(errorNumberOf([&] { createNodes(file); }), found.error);
    if (found.error == 0) {
      EXPECT_EQ(nodesIn(file), 2);
    } else {
      QFile kept(file);
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_EQ(kept.readAll(), before);
    }
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".creating")));
  }
}

TEST_F(WholeCreationTest, ABuildThatFailsLeavesNothingAndAFileKeptOpenIsNotPutInPlace) {
  const QString file = path("Nodes.mdb");
  EXPECT_EQ(errorNumberOf([&] {
              CreateDatabaseWhole(file, QString::fromLatin1(dbLangGeneral), [](Database& db) {
                makeNodes(db);
                makeNodes(db);  // 3010: the table exists
              });
            }),
            errTableExists);
  EXPECT_EQ(filesInFolder(), QStringList{});

  Database kept;
  EXPECT_EQ(errorNumberOf([&] {
              CreateDatabaseWhole(file, QString::fromLatin1(dbLangGeneral), [&](Database& db) {
                makeNodes(db);
                kept = DBEngine::instance().OpenDatabase(db.Name());
              });
            }),
            errFileInUse);
  kept.Close();
  EXPECT_FALSE(QFile::exists(file));
}

TEST_F(WholeCreationTest, WhatTheBuildWritesIsOnTheDiskAlsoInsideTheCallersTransaction) {
  const QString file = path("Nodes.mdb");
  Workspace workspace = DBEngine::instance().Workspaces(0);
  workspace.BeginTrans();
  CreateDatabaseWhole(file, QString::fromLatin1(dbLangGeneral), [](Database& db) {
    makeNodes(db);
    addNode(db, 1, QStringLiteral("Erste"), 1, 1);
  });
  // Another process counts the rows.
  EXPECT_EQ(testing::runProbe(QStringLiteral("count"), file), 1);
  workspace.Rollback();
  EXPECT_EQ(testing::runProbe(QStringLiteral("count"), file), 1);
}

}  // namespace
}  // namespace korvian::dao
