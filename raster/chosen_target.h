#pragma once

#include <cstddef>

#include <hwy/targets.h>

namespace rv {

// The entry of a Highway dispatch table (HWY_DISPATCH_TABLE) for the vector
// target chosen now, found once by whoever calls it often: the dispatch asks
// the library for its choice through a call of its own each time. Chosen as
// the dispatch's first call does: the table's first entry is the one that
// chooses, on every call. Ask again after the choice may change.
template <class Function, std::size_t entries> Function chosenEntry(Function const (&table)[entries]) {
    if constexpr (entries == 1) return table[0];
    hwy::ChosenTarget& chosen = hwy::GetChosenTarget();
    if (!chosen.IsInitialized()) chosen.Update(hwy::SupportedTargets());
    return table[chosen.GetIndex()];
}

} // namespace rv
