#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "raster/frame_buffer.h"

namespace rv {

// Rows of a frame handed from the threads that draw them to the one thread
// that owns the GL context, which shows them while later rows are still drawn.
class BandQueue {
public:
    // From any thread: these rows are ready.
    void push(RowRange rows) {
        {
            const std::lock_guard<std::mutex> lock(guard);
            ready.push_back(rows);
            readyRows += rows.end - rows.begin;
        }
        changed.notify_one();
    }

    // From the drawing side once no more rows will come, whether the drawing
    // succeeded or not: without it take() would wait for ever.
    void finish() {
        {
            const std::lock_guard<std::mutex> lock(guard);
            finished = true;
        }
        changed.notify_one();
    }

    // Waits until at least `leastRows` rows are ready or the drawing is
    // finished, then moves every ready range into `rows` (emptied first).
    // False once finished with none left. Each pixel transfer and hand-over
    // costs the GL its own set-up: a frame of 480 x 480 shown band by band
    // took half as long again as in one transfer.
    bool take(std::vector<RowRange>& rows, int leastRows = 1) {
        rows.clear();
        std::unique_lock<std::mutex> lock(guard);
        changed.wait(lock, [&] { return readyRows >= leastRows || finished; });
        rows.swap(ready);
        readyRows = 0;
        return !rows.empty();
    }

private:
    std::mutex guard;
    std::condition_variable changed;
    std::vector<RowRange> ready;
    int readyRows = 0;
    bool finished = false;
};

// Calls show once for each run of adjacent ranges among `rows`, lowest first:
// a pixel transfer costs the GL the same set-up whatever its size.
template <class Show> void forEachRun(std::vector<RowRange>& rows, Show&& show) {
    std::sort(rows.begin(), rows.end(), [](RowRange a, RowRange b) { return a.begin < b.begin; });
    for (size_t k = 0; k < rows.size();) {
        RowRange run = rows[k];
        for (++k; k < rows.size() && rows[k].begin == run.end; ++k) run.end = rows[k].end;
        show(run);
    }
}

} // namespace rv
