#pragma once

#include <algorithm>
#include <cstddef>

#include "raster/band_workers.h"

namespace rv {

// How many chunks of `chunkSize` items cover `count` items: the storage a
// stage keeps per chunk.
constexpr size_t chunkCount(size_t count, size_t chunkSize) { return (count + chunkSize - 1) / chunkSize; }

// Calls body(chunk, begin, end) once for every chunk of `chunkSize`
// consecutive indices [begin, end) of [0, count), the last chunk shorter: on
// `workers` when given and there is more than one chunk, otherwise in order on
// this thread. A body that writes only its own chunk's storage and items gives
// the same results however the chunks are spread over threads.
template <class Body> void parallelForChunks(size_t count, size_t chunkSize, BandWorkers* workers, const Body& body) {
    const size_t chunks = chunkCount(count, chunkSize);
    const auto runChunk = [&](size_t chunk) {
        const size_t begin = chunk * chunkSize;
        body(chunk, begin, std::min(count, begin + chunkSize));
    };
    if (workers && chunks > 1)
        workers->run(static_cast<int>(chunks), [&](int chunk) { runChunk(static_cast<size_t>(chunk)); });
    else
        for (size_t chunk = 0; chunk < chunks; ++chunk) runChunk(chunk);
}

} // namespace rv
