#pragma once

// Streams an OSM XML file (plain, gzip or bzip2, told by content) through expat. The file is
// unpacked ahead on a thread of its own (read_ahead.h); each step() feeds one unpacked chunk, or
// waits a moment and feeds none while none is ready, so an import runs as a resumable job: the
// caller decides how many steps one slice of its work takes. Expat keeps its defaults (no external
// entities, its amplification limits); entity declarations and nesting beyond kMaxDepth end
// the parse.

#include "mapserver/import/read_ahead.h"

#include <QString>

#include <exception>
#include <string_view>

typedef struct XML_ParserStruct* XML_Parser;

namespace korvian::mapserver {

// The attributes of one start tag, looked up by name.
class XmlAttributes {
 public:
  explicit XmlAttributes(const char** pairs) : pairs_(pairs) {}
  // The value, or nullptr when the attribute is absent.
  const char* find(std::string_view name) const;
  // The value, or an empty text when the attribute is absent.
  std::string_view value(std::string_view name) const;

 private:
  const char** pairs_;
};

// What the reader reports; the handlers of the import implement it.
class OsmElementHandler {
 public:
  virtual ~OsmElementHandler() = default;
  virtual void startElement(std::string_view name, const XmlAttributes& attributes) = 0;
  virtual void endElement(std::string_view name) = 0;
  virtual void endDocument() = 0;
};

// Where and why a parse failed.
struct XmlParseError {
  QString message;
  int code = 0;  // expat's error code; 0 for errors of the file or of a handler
  qint64 line = 0;
  qint64 column = 0;
};

class OsmXmlReader {
 public:
  static constexpr int kMaxDepth = 64;
  static constexpr qint64 kReadSize = ReadAhead::kChunk;
  // Longest wait of a step for the next chunk.
  static constexpr int kWaitMs = 2;

  enum class Step { Going, Finished, Failed };

  explicit OsmXmlReader(OsmElementHandler& handler);
  ~OsmXmlReader();
  OsmXmlReader(const OsmXmlReader&) = delete;
  OsmXmlReader& operator=(const OsmXmlReader&) = delete;

  // Opens the file; false with error() set when it cannot be read.
  bool open(const QString& path);
  // Starts a parse of bytes handed in by feed() instead of a file.
  void openBytes();
  // Parses the next bytes of a parse started by openBytes(); last marks the end of the input.
  Step feed(const char* data, qint64 size, bool last);
  // Parses the next chunk of the file when one is ready. Finished after endDocument() was
  // delivered; Failed with error() set on a read error, a parse error or an exception of a
  // handler.
  Step step();

  const XmlParseError& error() const { return error_; }
  // Progress: packed bytes read and the packed file's size.
  qint64 position() const { return input_.packedPosition(); }
  qint64 size() const { return input_.packedSize(); }

 private:
  static void onStart(void* self, const char* name, const char** attributes) noexcept;
  static void onEnd(void* self, const char* name) noexcept;
  static void onEntityDeclaration(void* self, const char* name, int parameter, const char* value, int length,
                                  const char* base, const char* systemId, const char* publicId,
                                  const char* notation) noexcept;
  void stopWith(std::exception_ptr failure);
  void fail(const QString& message, int code);
  void startParser();
  Step parsed(bool ok, bool last);

  OsmElementHandler& handler_;
  ReadAhead input_;
  XML_Parser parser_ = nullptr;
  std::exception_ptr handlerFailure_;
  int depth_ = 0;
  bool finished_ = false;
  XmlParseError error_;
};

}  // namespace korvian::mapserver
