#include "garmin/img/label_decoder.h"

#include "common/text/text_encoding.h"

#include <algorithm>

namespace korvian::garmin {
namespace {

constexpr int kSixBitEnd = 48;
constexpr int kLowerCaseShift = 27;
constexpr int kSymbolShift = 28;
constexpr int kAbbreviationSeparator = 29;
constexpr int kFirstShield = 42;
constexpr char kEndOfLabel = 0;
constexpr char kEndOfName = 0x1D;
// No name is longer; label data without end codes would otherwise make every offset into it
// a label of the whole rest of the data.
constexpr qsizetype kMaxLabelBytes = 1024;

// The symbol set of 6-bit labels (after code 28); '\0' where no character is defined.
constexpr char kSymbols[] =
    "@!\"#$%&'()*+,-./"
    "\0\0\0\0\0\0\0\0\0\0:;<=>?"
    "\0\0\0\0\0\0\0\0\0\0\0[\\]^_";
// The lower-case set of 6-bit labels (after code 27).
constexpr char kLowerCase[] = "`abcdefghijklmnopqrstuvwxyz{|}~";

// Writes text in the capitals style of the format: upper case at the start of a word.
class CaseFolder {
 public:
  void append(QString& text, QChar c) {
    text.append(startOfWord_ ? c : c.toLower());
    startOfWord_ = c == u' ' || c == u'(' || c == u'-';
  }
  void appendVerbatim(QString& text, QChar c) {
    text.append(c);
    startOfWord_ = c == u' ' || c == u'(' || c == u'-';
  }

 private:
  bool startOfWord_ = true;
};

// 6-bit codes, most significant bit first across the bytes.
class SixBitReader {
 public:
  explicit SixBitReader(const QByteArray& data) : data_(data) {}
  int next() {
    while (bitsHeld_ < 6) {
      if (byte_ >= data_.size()) return kSixBitEnd;
      buffer_ = (buffer_ << 8) | static_cast<quint8>(data_[byte_++]);
      bitsHeld_ += 8;
    }
    bitsHeld_ -= 6;
    return static_cast<int>((buffer_ >> bitsHeld_) & 0x3F);
  }

 private:
  const QByteArray& data_;
  qsizetype byte_ = 0;
  quint32 buffer_ = 0;
  int bitsHeld_ = 0;
};

// Text and road-number mark of a label.
struct RawLabel {
  QString text;
  bool roadNumberMark = false;
};

RawLabel decodeSixBit(const QByteArray& data) {
  RawLabel label;
  QString& text = label.text;
  CaseFolder folder;
  SixBitReader codes(data);
  for (int code = codes.next(); code < kSixBitEnd; code = codes.next()) {
    if (code == 0) {
      folder.append(text, u' ');
    } else if (code <= 26) {
      folder.append(text, QChar(u'A' + code - 1));
    } else if (code == kLowerCaseShift || code == kSymbolShift) {
      const int shifted = codes.next();
      if (shifted >= kSixBitEnd) break;
      const char c = code == kSymbolShift ? kSymbols[shifted]
                                          : (shifted < static_cast<int>(sizeof kLowerCase) - 1 ? kLowerCase[shifted] : '\0');
      if (c != '\0') folder.appendVerbatim(text, QChar::fromLatin1(c));
    } else if (code == kAbbreviationSeparator) {
      break;
    } else if (code >= 32 && code <= 41) {
      folder.append(text, QChar(u'0' + code - 32));
    } else if (code >= kFirstShield) {
      label.roadNumberMark = true;
    }
  }
  return label;
}

// The bytes of a label up to its end code, and whether it carries a road-number mark.
struct ByteLabel {
  QByteArray bytes;
  bool roadNumberMark = false;
};

ByteLabel collectBytes(const QByteArray& data) {
  ByteLabel label;
  for (const char c : data) {
    if (c == kEndOfLabel || c == kEndOfName) break;
    if (c >= 1 && c <= 6) {  // highway shields
      label.roadNumberMark = true;
    } else if (c != 0x1E && c != 0x1F) {  // prefix and suffix markers
      label.bytes.append(c);
    }
  }
  return label;
}

QString foldCapitals(const QString& text) {
  QString folded;
  CaseFolder folder;
  for (const QChar c : text) folder.append(folded, c);
  return folded;
}

// A leading road number ends at the first space after its second character:
// "|" name "|" number "|", or "||" number "|" when no name follows.
QString composeLabel(const QString& text, bool roadNumberMark, bool foldCase) {
  const auto style = [foldCase](const QString& part) { return foldCase ? foldCapitals(part) : part; };
  if (!roadNumberMark) return style(text);
  const qsizetype space = text.indexOf(u' ', 2);
  if (space < 0) return QStringLiteral("||") + style(text) + u'|';
  return u'|' + style(text.mid(space + 1)) + u'|' + style(text.left(space)) + u'|';
}

}  // namespace

LabelEncoding labelEncodingFromHeader(quint8 value) {
  if (value == 6) return LabelEncoding::SixBit;
  if (value == 10) return LabelEncoding::Utf8;
  return LabelEncoding::EightBit;
}

QString decodeLabel(const QByteArray& data, qsizetype start, LabelEncoding encoding) {
  if (start < 0 || start >= data.size()) return QString();
  const QByteArray bytes = QByteArray::fromRawData(data.constData() + start, std::min(data.size() - start, kMaxLabelBytes));
  if (encoding == LabelEncoding::SixBit) {
    const RawLabel label = decodeSixBit(bytes);
    return composeLabel(label.text, label.roadNumberMark, false);
  }
  const ByteLabel label = collectBytes(bytes);
  if (encoding == LabelEncoding::Utf8) return composeLabel(QString::fromUtf8(label.bytes), label.roadNumberMark, false);
  return composeLabel(decodeWindows1252(label.bytes), label.roadNumberMark, true);
}

}  // namespace korvian::garmin
