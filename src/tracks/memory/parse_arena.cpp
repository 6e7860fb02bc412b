#include "tracks/memory/parse_arena.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <utility>

namespace korvian {

namespace {

// The newest arena made on this thread; each names the one made before it.
thread_local ParseArena* newestArena = nullptr;
// The arena that serves the parser on this thread, if any.
thread_local ParseArena* arenaInUse = nullptr;
// What the parser on this thread asks before it takes memory, if anything.
thread_local const std::function<bool()>* goOnInUse = nullptr;

constexpr std::size_t kAlignment = alignof(std::max_align_t);

void* allocateParserMemory(std::size_t size) {
  if (goOnInUse) {
    // What goOn runs (events) may parse too: that parse is not asked.
    const std::function<bool()>* goOn = std::exchange(goOnInUse, nullptr);
    const bool going = (*goOn)();
    goOnInUse = goOn;
    if (!going) return nullptr;
  }
  if (arenaInUse) {
    if (void* memory = arenaInUse->allocate(size)) return memory;
  }
  return std::malloc(size);
}

void freeParserMemory(void* pointer) {
  if (!ParseArena::livingArenaHolds(pointer)) std::free(pointer);
}

// Set before any thread parses; outside an arena the parser's memory is the heap, as by default.
struct ParserMemoryFunctions {
  ParserMemoryFunctions() { pugi::set_memory_management_functions(allocateParserMemory, freeParserMemory); }
} const kParserMemoryFunctions;

}  // namespace

ParseArena::ParseArena(std::size_t firstSize) : nextPieceSize_(firstSize), older_(newestArena) {
  newestArena = this;
}

ParseArena::~ParseArena() {
  ParseArena** link = &newestArena;
  while (*link && *link != this) link = &(*link)->older_;
  if (*link) *link = older_;
}

void* ParseArena::allocate(std::size_t size) {
  if (size > SIZE_MAX - kAlignment) return nullptr;
  const std::size_t aligned = std::max(kAlignment, (size + kAlignment - 1) / kAlignment * kAlignment);
  if (pieces_.empty() || pieces_.back().size() - used_ < aligned) {
    if (failed_) return nullptr;
    if (!addPiece(std::max(nextPieceSize_, aligned))) {
      failed_ = true;
      return nullptr;
    }
  }
  void* memory = pieces_.back().data() + used_;
  used_ += aligned;
  return memory;
}

bool ParseArena::addPiece(std::size_t size) noexcept {
  HugePageMemory piece(size);
  if (!piece.data()) return false;
  try {
    pieces_.push_back(std::move(piece));
  } catch (const std::bad_alloc&) {
    return false;
  }
  nextPieceSize_ = pieces_.back().size() <= SIZE_MAX / 2 ? pieces_.back().size() * 2 : pieces_.back().size();
  used_ = 0;
  return true;
}

bool ParseArena::contains(const void* pointer) const {
  const std::less<const void*> before;
  for (const HugePageMemory& piece : pieces_) {
    if (!before(pointer, piece.data()) && before(pointer, piece.data() + piece.size())) return true;
  }
  return false;
}

bool ParseArena::livingArenaHolds(const void* pointer) {
  for (const ParseArena* arena = newestArena; arena; arena = arena->older_) {
    if (arena->contains(pointer)) return true;
  }
  return false;
}

ParseArena::Use::Use(ParseArena& arena, std::function<bool()> goOn)
    : outer_(std::exchange(arenaInUse, &arena)), goOn_(std::move(goOn)),
      outerGoOn_(std::exchange(goOnInUse, goOn_ ? &goOn_ : nullptr)) {}

ParseArena::Use::~Use() {
  goOnInUse = outerGoOn_;
  arenaInUse = outer_;
}

}  // namespace korvian
