#pragma once

#include "tracks/memory/huge_page_memory.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace korvian {

// Memory for the tree of a parsed XML document, in huge-page memory of its own: a tree of tens
// of megabytes on the heap costs a fresh process thousands of first touches of small pages.
// The parser's memory (pugixml's global allocation functions, set once when this library
// loads) comes from the arena of the calling thread's current Use, else from the heap; freeing
// memory of an arena does nothing, the arena gives it all back when it ends. Any failure to
// get memory of its own leaves the parser on the heap.
//
// An arena lives and ends on one thread, and outlives every document parsed into it.
class ParseArena {
 public:
  // An arena whose first piece holds at least firstSize bytes; further pieces are added as
  // needed, each at least twice the size of the one before.
  explicit ParseArena(std::size_t firstSize);
  ~ParseArena();
  ParseArena(const ParseArena&) = delete;
  ParseArena& operator=(const ParseArena&) = delete;

  // size bytes aligned for any type; null when no memory of its own could be had (the arena
  // then gives none any more).
  void* allocate(std::size_t size);
  // Whether the pointer points into the arena's memory.
  bool contains(const void* pointer) const;
  // Whether the pointer points into the memory of an arena of this thread that still lives.
  static bool livingArenaHolds(const void* pointer);

  // While it lives, the parser's memory on this thread comes from the arena. goOn, when given,
  // is asked before each piece of memory the parser takes (a page of its tree, some hundred
  // elements): false fails that piece, and the parse stops there (out of memory). A parse that
  // goOn itself starts is not asked.
  class Use {
   public:
    explicit Use(ParseArena& arena, std::function<bool()> goOn = {});
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    ParseArena* outer_;  // the arena in use before
    std::function<bool()> goOn_;
    const std::function<bool()>* outerGoOn_;
  };

 private:
  // False when the piece could not be had.
  bool addPiece(std::size_t size) noexcept;

  std::vector<HugePageMemory> pieces_;
  std::size_t nextPieceSize_;
  std::size_t used_ = 0;  // bytes given out of the last piece
  bool failed_ = false;
  ParseArena* older_;  // the arena of this thread made before this one, if it still lives
};

}  // namespace korvian
