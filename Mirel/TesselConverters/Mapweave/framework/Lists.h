#pragma once

#include "com/Unknown.h"

namespace mapweave {

// Empty without a list.
template <class List>
auto ItemsOf(const Ref<List>& list) {
    return list ? list->Items() : decltype(list->Items())();
}

}  // namespace mapweave
