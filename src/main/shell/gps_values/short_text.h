#pragma once

#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cstring>

namespace korvian {

// A short text of at most N bytes held inline, so that the evaluation of a sentence copies its
// fields without allocating. Longer input is cut at N bytes.
template <int N>
class ShortText {
 public:
  ShortText() = default;
  explicit ShortText(QByteArrayView text) { assign(text); }

  void assign(QByteArrayView text) {
    size_ = static_cast<int>(std::min<qsizetype>(text.size(), N));
    // An empty field may come as a null view, which memcpy must not see.
    if (size_ > 0) std::memcpy(bytes_, text.data(), static_cast<size_t>(size_));
  }
  void clear() { size_ = 0; }

  QByteArrayView view() const { return QByteArrayView(bytes_, size_); }
  bool isEmpty() const { return size_ == 0; }
  int size() const { return size_; }
  QString toString() const { return QString::fromLatin1(bytes_, size_); }

  friend bool operator==(const ShortText& a, const ShortText& b) { return a.view() == b.view(); }
  friend bool operator==(const ShortText& a, QByteArrayView b) { return a.view() == b; }

 private:
  char bytes_[N] = {};
  int size_ = 0;
};

}  // namespace korvian
