/*
 * Drives expat over a file or over bytes given in pieces and passes start and end tags to an
 * OsmElementHandler. One of the open calls must come first, as it creates the parser; each step()
 * or feed() then handles at most one chunk. Both end in parsed(), which turns parser errors and
 * parked exceptions into error_ and calls endDocument() after the last chunk.
 */
#include "mapserver/import/osm_xml_reader.h"

#include "common/vb/vb_error.h"

#include <expat.h>

#include <cstring>
#include <stdexcept>

namespace korvian::mapserver {

const char* XmlAttributes::find(std::string_view name) const {
  // Expat passes names and values alternately, ended by a null pointer.
  for (const char** pair = pairs_; pair && pair[0]; pair += 2) {
    if (name == pair[0]) return pair[1];
  }
  return nullptr;
}

// A missing attribute and an empty one look the same here; find() tells them apart.
std::string_view XmlAttributes::value(std::string_view name) const {
  const char* found = find(name);
  return found ? std::string_view(found) : std::string_view();
}

OsmXmlReader::OsmXmlReader(OsmElementHandler& handler) : handler_(handler) {}

OsmXmlReader::~OsmXmlReader() {
  if (parser_) XML_ParserFree(parser_);
}

void OsmXmlReader::startParser() {
  // Each open starts with a new parser and clears the earlier result, so one reader can take
  // several files in turn.
  if (parser_) XML_ParserFree(parser_);
  error_ = {};
  finished_ = false;
  depth_ = 0;
  handlerFailure_ = nullptr;
  // With no encoding given, expat follows the document's own declaration.
  parser_ = XML_ParserCreate(nullptr);
  if (!parser_) throw std::bad_alloc();
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, &OsmXmlReader::onStart, &OsmXmlReader::onEnd);
  XML_SetEntityDeclHandler(parser_, &OsmXmlReader::onEntityDeclaration);
}

bool OsmXmlReader::open(const QString& path) {
  startParser();
  if (input_.open(path)) return true;
  // step() sees this message and reports Failed without touching the input.
  error_.message = input_.errorText();
  return false;
}

void OsmXmlReader::openBytes() { startParser(); }

// Handler exceptions must not cross expat's C frames: they are parked, the parser is stopped and
// step() reports them.
void OsmXmlReader::stopWith(std::exception_ptr failure) {
  handlerFailure_ = std::move(failure);
  // XML_FALSE makes the stop final, so the running XML_Parse() call returns an error and parsed()
  // finds the parked exception.
  XML_StopParser(parser_, XML_FALSE);
}

void OsmXmlReader::onStart(void* self, const char* name, const char** attributes) noexcept {
  auto& reader = *static_cast<OsmXmlReader*>(self);
  if (reader.handlerFailure_) return;
  try {
    if (++reader.depth_ > kMaxDepth) throw std::runtime_error("elements nested too deeply");
    reader.handler_.startElement(name, XmlAttributes(attributes));
  } catch (...) {
    reader.stopWith(std::current_exception());
  }
}

void OsmXmlReader::onEnd(void* self, const char* name) noexcept {
  auto& reader = *static_cast<OsmXmlReader*>(self);
  // Expat can still deliver the end tag of an empty element after the parser was stopped; the
  // first failure is kept and the handler is not called again.
  if (reader.handlerFailure_) return;
  --reader.depth_;
  try {
    reader.handler_.endElement(name);
  } catch (...) {
    reader.stopWith(std::current_exception());
  }
}

// OSM files never declare entities; refusing them ends every expansion and fetch attack early.
void OsmXmlReader::onEntityDeclaration(void* self, const char*, int, const char*, int, const char*, const char*,
                                       const char*, const char*) noexcept {
  auto& reader = *static_cast<OsmXmlReader*>(self);
  if (reader.handlerFailure_) return;
  reader.stopWith(std::make_exception_ptr(std::runtime_error("entity declarations are not allowed in OSM files")));
}

// Code 0 marks a failure that is not expat's own. The position is where the parser stood.
void OsmXmlReader::fail(const QString& message, int code) {
  error_.message = message;
  error_.code = code;
  if (parser_) {
    error_.line = static_cast<qint64>(XML_GetCurrentLineNumber(parser_));
    error_.column = static_cast<qint64>(XML_GetCurrentColumnNumber(parser_));
  }
}

namespace {

QString describe(const std::exception_ptr& failure) {
  // Rethrowing is the way to reach the type inside an exception_ptr.
  try {
    std::rethrow_exception(failure);
  } catch (const VbError& error) {
    return error.description();
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

}  // namespace

OsmXmlReader::Step OsmXmlReader::step() {
  if (finished_) return Step::Finished;
  if (!parser_ || !error_.message.isEmpty()) {
    if (error_.message.isEmpty()) error_.message = QStringLiteral("no file open");
    return Step::Failed;
  }
  QByteArray chunk;
  switch (input_.take(chunk, kWaitMs)) {
    // Gives control back to the caller when no data arrived within the wait.
    case ReadAhead::Take::NotYet: return Step::Going;
    case ReadAhead::Take::Failed: fail(input_.errorText(), 0); return Step::Failed;
    // The empty final call lets expat report a document that ends too early, such as one with
    // unclosed elements.
    case ReadAhead::Take::End: return parsed(XML_Parse(parser_, nullptr, 0, XML_TRUE) == XML_STATUS_OK, true);
    case ReadAhead::Take::Data: break;
  }
  return parsed(XML_Parse(parser_, chunk.constData(), static_cast<int>(chunk.size()), XML_FALSE) == XML_STATUS_OK,
                false);
}

// The last piece may be empty with a null pointer. The size must fit an int, which is what expat
// takes.
OsmXmlReader::Step OsmXmlReader::feed(const char* data, qint64 size, bool last) {
  if (finished_) return Step::Finished;
  if (!parser_ || !error_.message.isEmpty()) return Step::Failed;
  return parsed(XML_Parse(parser_, data, static_cast<int>(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK,
                last);
}

OsmXmlReader::Step OsmXmlReader::parsed(bool ok, bool last) {
  if (!ok) {
    // Checked first, because expat itself would only report that parsing was aborted.
    if (handlerFailure_) {
      fail(describe(handlerFailure_), 0);
    } else {
      const XML_Error code = XML_GetErrorCode(parser_);
      fail(QString::fromUtf8(XML_ErrorString(code)), static_cast<int>(code));
    }
    return Step::Failed;
  }
  if (!last) return Step::Going;
  // This call runs outside expat's frames, so an exception can be caught directly. finished_ is
  // set only once it has succeeded.
  try {
    handler_.endDocument();
  } catch (...) {
    fail(describe(std::current_exception()), 0);
    return Step::Failed;
  }
  finished_ = true;
  return Step::Finished;
}

}  // namespace korvian::mapserver
