#include "tracks/memory/parse_arena.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <barrier>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace korvian {
namespace {

constexpr std::size_t kAnyAlignment = alignof(std::max_align_t);

bool aligned(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer) % kAnyAlignment == 0; }

void* parserAllocate(std::size_t size) { return pugi::get_memory_allocation_function()(size); }
void parserFree(void* pointer) { pugi::get_memory_deallocation_function()(pointer); }

// A document of many points, so that its tree spans several of the parser's pages.
std::string pointsDocument(int points) {
  std::string text = "<gpx>";
  for (int i = 0; i < points; ++i) {
    text += "<wpt lat=\"47." + std::to_string(i) + "\" lon=\"8\"><name>P" + std::to_string(i) + "</name></wpt>";
  }
  return text + "</gpx>";
}

// Whether every node and attribute of the document lies in the arena (inArena) or none does.
bool treeLiesWhere(const pugi::xml_document& document, const ParseArena& arena, bool inArena) {
  struct Walker : pugi::xml_tree_walker {
    const ParseArena& arena;
    bool inArena;
    bool allWhereWanted = true;
    Walker(const ParseArena& a, bool in) : arena(a), inArena(in) {}
    bool for_each(pugi::xml_node& node) override {
      allWhereWanted = allWhereWanted && arena.contains(node.internal_object()) == inArena;
      for (const pugi::xml_attribute& attribute : node.attributes()) {
        allWhereWanted = allWhereWanted && arena.contains(attribute.internal_object()) == inArena;
      }
      return true;
    }
  } walker(arena, inArena);
  pugi::xml_node root = document;
  root.traverse(walker);
  return walker.allWhereWanted;
}

int pointsIn(const pugi::xml_document& document) {
  int count = 0;
  for (const pugi::xml_node& point : document.child("gpx").children("wpt")) {
    if (std::string(point.child_value("name")) != "P" + std::to_string(count)) return -1;
    ++count;
  }
  return count;
}

// A parse asks its goOn before each piece of memory it takes: told to stop, it ends there as out
// of memory, with the asking stopped; a parse that goOn itself runs is not asked, and its tree
// is whole. Without a goOn, or once the use has ended, nothing is asked.
TEST(ParseArenaTest, AParseStopsWhereItsGoOnSaysAndAParseInsideGoOnIsNotAsked) {
  const std::string text = pointsDocument(3000);
  ParseArena arena(1);
  int wholeAsks = 0;
  {
    pugi::xml_document whole;
    const ParseArena::Use use(arena, [&] { return ++wholeAsks > 0; });
    ASSERT_TRUE(whole.load_string(text.c_str()));
    EXPECT_EQ(pointsIn(whole), 3000);
  }
  ASSERT_GE(wholeAsks, 4) << "the tree should span several of the parser's pages";
  for (const int stopAt : {1, 2, wholeAsks}) {
    SCOPED_TRACE(stopAt);
    int asked = 0;
    int innerPoints = -1;
    pugi::xml_document cut;
    {
      const ParseArena::Use use(arena, [&] {
        if (++asked == 1) {
          pugi::xml_document inner;
          innerPoints = inner.load_string(text.c_str()) ? pointsIn(inner) : -2;
        }
        return asked < stopAt;
      });
      EXPECT_EQ(cut.load_string(text.c_str()).status, pugi::status_out_of_memory);
    }
    EXPECT_EQ(asked, stopAt);
    EXPECT_EQ(innerPoints, 3000);
  }
  pugi::xml_document after;
  ASSERT_TRUE(after.load_string(text.c_str()));
  EXPECT_EQ(pointsIn(after), 3000);
}

// Blocks of every size the parser asks for, small ones, its pages and ones beyond the arena's
// first piece, are aligned for any type, lie whole in the arena and overlap none other.
TEST(ParseArenaTest, BlocksAreAlignedAndLieWholeAndApartInTheArena) {
  ParseArena arena(1);
  const std::vector<std::size_t> sizes{1, 7, 16, 17, 100, 32768, 3 << 20, 5, 32768 * 70, 24, 1 << 22};
  std::vector<unsigned char*> blocks;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    auto* block = static_cast<unsigned char*>(arena.allocate(sizes[i]));
    ASSERT_NE(block, nullptr) << sizes[i];
    EXPECT_TRUE(aligned(block)) << sizes[i];
    EXPECT_TRUE(arena.contains(block)) << sizes[i];
    EXPECT_TRUE(arena.contains(block + sizes[i] - 1)) << sizes[i];
    std::memset(block, static_cast<int>(i + 1), sizes[i]);
    blocks.push_back(block);
  }
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    for (std::size_t at = 0; at < sizes[i]; at += 4093) ASSERT_EQ(blocks[i][at], i + 1) << sizes[i] << " " << at;
    EXPECT_EQ(blocks[i][sizes[i] - 1], i + 1) << sizes[i];
  }
  int local = 0;
  EXPECT_FALSE(arena.contains(&local));
}

// An arena grows past its first size by further pieces; what it gave before stays where it is.
TEST(ParseArenaTest, GrowsPastItsFirstSizeKeepingWhatItGave) {
  ParseArena arena(HugePageMemory::kHugePage);
  std::vector<char*> pages;
  for (int i = 0; i < 300; ++i) {  // about 10 MB in the parser's pages
    char* page = static_cast<char*>(arena.allocate(32768));
    ASSERT_NE(page, nullptr) << i;
    std::memset(page, i % 251, 32768);
    pages.push_back(page);
  }
  for (int i = 0; i < 300; ++i) {
    EXPECT_TRUE(arena.contains(pages[i]) && arena.contains(pages[i] + 32767)) << i;
    EXPECT_EQ(pages[i][0], static_cast<char>(i % 251)) << i;
    EXPECT_EQ(pages[i][32767], static_cast<char>(i % 251)) << i;
  }
}

// The parser's tree lies in the arena while it is in use, on the heap before and after; the
// documents parsed either way read the same and free their memory (the arena's on its end,
// the heap's at once: a sanitized build reports a wrong free and a leak).
TEST(ParseArenaTest, ParserTreeLiesInTheArenaOnlyWhileInUse) {
  const std::string text = pointsDocument(3000);
  ParseArena arena(1);
  pugi::xml_document before;
  ASSERT_TRUE(before.load_string(text.c_str()));
  pugi::xml_document inArena;
  {
    const ParseArena::Use use(arena);
    ASSERT_TRUE(inArena.load_string(text.c_str()));
  }
  pugi::xml_document after;
  ASSERT_TRUE(after.load_string(text.c_str()));
  EXPECT_TRUE(treeLiesWhere(inArena, arena, true));
  EXPECT_TRUE(treeLiesWhere(before, arena, false));
  EXPECT_TRUE(treeLiesWhere(after, arena, false));
  for (const pugi::xml_document* document : {&before, &inArena, &after}) EXPECT_EQ(pointsIn(*document), 3000);
  // Parsed again after its use ended, the arena's document frees its tree into the arena and
  // takes the heap.
  ASSERT_TRUE(inArena.load_string(text.c_str()));
  EXPECT_TRUE(treeLiesWhere(inArena, arena, false));
}

// Freeing a block of the arena does nothing, it stays readable until the arena ends; a heap
// block given while an arena lives is freed to the heap.
TEST(ParseArenaTest, FreeingArenaMemoryDoesNothingAndHeapMemoryIsFreed) {
  ParseArena outer(1);
  void* outerBlock = nullptr;
  {
    const ParseArena::Use use(outer);
    outerBlock = parserAllocate(64);
  }
  void* heapBlock = parserAllocate(64);
  ASSERT_NE(heapBlock, nullptr);
  EXPECT_FALSE(outer.contains(heapBlock));
  {
    ParseArena inner(1);
    void* innerBlock = nullptr;
    {
      const ParseArena::Use use(inner);
      innerBlock = parserAllocate(64);
      std::memset(innerBlock, 'i', 64);
      EXPECT_TRUE(inner.contains(innerBlock));
    }
    std::memset(outerBlock, 'o', 64);
    // The outer arena's block is known as such while a newer arena lives, and either way round.
    parserFree(outerBlock);
    parserFree(innerBlock);
    parserFree(heapBlock);
    EXPECT_EQ(static_cast<char*>(innerBlock)[63], 'i');
  }
  EXPECT_EQ(static_cast<char*>(outerBlock)[63], 'o');
  EXPECT_TRUE(outer.contains(outerBlock));
  EXPECT_FALSE(ParseArena::livingArenaHolds(heapBlock));
}

// An arena that can have no memory of its own leaves the parser on the heap, and the document
// reads the same.
TEST(ParseArenaTest, ArenaWithoutMemoryLeavesTheParserOnTheHeap) {
  ParseArena arena(std::size_t{1} << 60);  // more than any address space
  EXPECT_EQ(arena.allocate(16), nullptr);
  const std::string text = pointsDocument(3000);
  pugi::xml_document document;
  {
    const ParseArena::Use use(arena);
    ASSERT_TRUE(document.load_string(text.c_str()));
  }
  EXPECT_TRUE(treeLiesWhere(document, arena, false));
  EXPECT_EQ(pointsIn(document), 3000);
}

// Threads parsing at once each parse into their own arena, or onto the heap without one.
TEST(ParseArenaTest, ThreadsParsingAtOnceEachUseTheirOwnArena) {
  constexpr int kThreads = 3;  // the last without an arena
  const std::string text = pointsDocument(20000);
  const ParseArena* arenas[kThreads] = {};
  bool read[kThreads] = {};
  bool whereWanted[kThreads] = {};
  int points[kThreads] = {};
  std::barrier parsed(kThreads);
  std::barrier checked(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ParseArena own(1);
      pugi::xml_document document;
      {
        std::optional<ParseArena::Use> use;
        if (t < kThreads - 1) use.emplace(own);
        read[t] = static_cast<bool>(document.load_string(text.c_str()));
      }
      arenas[t] = t < kThreads - 1 ? &own : nullptr;
      parsed.arrive_and_wait();
      if (read[t]) {
        bool right = true;
        for (int other = 0; other < kThreads; ++other) {
          if (arenas[other]) right = right && treeLiesWhere(document, *arenas[other], other == t);
        }
        whereWanted[t] = right;
        points[t] = pointsIn(document);
      }
      checked.arrive_and_wait();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_TRUE(whereWanted[t]) << t;
    EXPECT_EQ(points[t], 20000) << t;
  }
}

}  // namespace
}  // namespace korvian
