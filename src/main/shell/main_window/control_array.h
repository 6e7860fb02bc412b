#pragma once

#include <QList>

#include <map>

namespace korvian {

// An indexed array of controls or menu items whose numbering may have gaps. The array does not
// own its elements (their parent widget does).
template <class Element>
class ControlArray {
 public:
  void add(int index, Element* element) { elements_[index] = element; }

  // The element of an index; nullptr for a gap.
  Element* at(int index) const {
    const auto found = elements_.find(index);
    return found == elements_.end() ? nullptr : found->second;
  }
  bool contains(int index) const { return elements_.contains(index); }
  // The highest index; -1 for an empty array.
  int upperBound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
  QList<int> indexes() const {
    QList<int> result;
    for (const auto& entry : elements_) result.append(entry.first);
    return result;
  }

 private:
  std::map<int, Element*> elements_;
};

namespace SystemAPI {

// Whether an array has an element of that index: code that walks 0..upperBound() skips the gaps.
template <class Element>
bool ControlExistiert(const ControlArray<Element>& array, int index) {
  return array.contains(index);
}

}  // namespace SystemAPI
}  // namespace korvian
