#pragma once
// The element a list box's selected index designates, checked against the list:
// an index outside it (-1 when nothing is selected, or a list rebuilt shorter)
// designates nothing, so that the caller changes nothing instead of failing.
#include <cstddef>
#include <vector>

namespace formatChoice {

template <class T> const T* At(const std::vector<T>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

} // namespace formatChoice
