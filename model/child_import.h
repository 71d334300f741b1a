#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "model/model_stream.h"

namespace rv {

struct ImportLimits {
    // Address space of the import child.
    std::uint64_t memoryBytes = std::uint64_t(2) << 30;
    // Wall-clock time from fork until the whole result has arrived.
    double seconds = 20;
    StreamLimits stream;
};

struct ChildResult {
    bool ok = false;
    // Without the file name; one line.
    std::string reason;
    ImportedModel model;
};

// How far the child's work has come (0 to 1) and the seconds since it started.
using ImportProgress = std::function<void(float fraction, double seconds)>;

// Runs `work` in a forked child under the memory and time caps and reads what
// it writes to the sink. The child ends with _exit; std::bad_alloc escaping
// `work` becomes "out of memory". Whatever the child does (crash, hang, endless
// or hostile output), the parent returns one reason and leaves no child behind.
// What the child passes to its second argument reaches `progress` in the
// parent, while the parent waits, through a pipe of its own: a child that
// reports faster than the parent reads loses reports, never time.
ChildResult runInChild(const std::function<void(ByteSink&, const std::function<void(float)>&)>& work,
                       const ImportLimits& limits, const ImportProgress& progress = {});

} // namespace rv
