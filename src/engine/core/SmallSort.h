#pragma once
// A stable insertion sort for the short, nearly sorted lists a frame orders (cameras, canvases, components
// waiting to start). Unlike std::stable_sort it never asks for a buffer, so sorting allocates nothing.
#include <iterator>
#include <utility>

namespace gloam {

template <class It, class Less>
void insertionSort(It first, It last, Less less) {
    for (It i = first; i != last; ++i) {
        auto v = std::move(*i);
        It j = i;
        for (; j != first && less(v, *std::prev(j)); --j) *j = std::move(*std::prev(j));
        *j = std::move(v);
    }
}

}  // namespace gloam
