#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

namespace rv {

// A frame's bands shared out among threads as ranges of consecutive bands, each
// drawn upward by one thread, so that every band but a range's first takes the
// polygons that come up from below as the band below handed them on
// (BandCarry), and only a range's first band walks them from their first rows.
// A thread whose range runs out takes the upper part of the fullest range left:
// the threads end together without cutting the frame into many short runs,
// whose first bands' walks of the tall polygons cost the engine at 1920 x 1080
// on two threads a tenth of its frame.
class BandRanges {
public:
    // Slot i's range is [firsts[i], firsts[i + 1]) for i + 1 < firsts.size(),
    // ascending. Not while any slot takes bands.
    void start(std::span<const int> firsts) {
        const int count = static_cast<int>(firsts.size()) - 1;
        if (count > capacity) {
            slots = std::make_unique<Slot[]>(static_cast<size_t>(count));
            capacity = count;
        }
        slotCount = count;
        for (int i = 0; i < count; ++i)
            slots[i].range.store(pack(firsts[static_cast<size_t>(i)], firsts[static_cast<size_t>(i) + 1]),
                                 std::memory_order_relaxed);
    }

    // The next band for slot `slot` to draw: the one after its last, while its
    // range lasts; then the first of the upper part of the range with the most
    // bands left, which becomes its own; -1 once every band is taken. Each band
    // is given out once; a slot is used by one thread at a time.
    int take(int slot) {
        std::atomic<std::uint64_t>& own = slots[slot].range;
        std::uint64_t seen = own.load(std::memory_order_relaxed);
        while (next(seen) < end(seen))
            if (own.compare_exchange_weak(seen, pack(next(seen) + 1, end(seen)), std::memory_order_relaxed))
                return next(seen);
        for (;;) {
            int victim = -1, most = 0;
            std::uint64_t victimRange = 0;
            for (int i = 0; i < slotCount; ++i) {
                const std::uint64_t range = slots[i].range.load(std::memory_order_relaxed);
                if (end(range) - next(range) > most) {
                    victim = i;
                    most = end(range) - next(range);
                    victimRange = range;
                }
            }
            if (victim < 0) return -1;
            // The owner is still drawing the band below what is left, so the
            // upper part is the larger when the bands left are odd; a single
            // band left goes too.
            const int split = next(victimRange) + most / 2;
            if (slots[victim].range.compare_exchange_strong(victimRange, pack(next(victimRange), split),
                                                            std::memory_order_relaxed)) {
                own.store(pack(split + 1, end(victimRange)), std::memory_order_relaxed);
                return split;
            }
        }
    }

private:
    // The bands of a range not yet taken, [next, end), in one word so that the
    // owner's taking and another slot's cutting never both succeed.
    struct alignas(64) Slot {
        std::atomic<std::uint64_t> range{0};
    };
    static std::uint64_t pack(int next, int end) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(next)) << 32 | static_cast<std::uint32_t>(end);
    }
    static int next(std::uint64_t range) { return static_cast<int>(range >> 32); }
    static int end(std::uint64_t range) { return static_cast<int>(range & 0xffffffffu); }

    std::unique_ptr<Slot[]> slots;
    int slotCount = 0;
    int capacity = 0;
};

} // namespace rv
