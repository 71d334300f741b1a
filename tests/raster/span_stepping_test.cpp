// The vector span stepping against the scalar code that defines it, bit for
// bit, on every Highway target compiled in and supported here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "raster/span_shading.h"
#include "raster/span_stepping.h"
#include "raster_fixtures.h"

namespace rv {

namespace {

// Where a batch holds span slot c's value of fragment i.
float& lane(FragmentBatch& batch, int c, int i) { return batchLane(batch, c)[i]; }

// Steps of every kind: ordinary, tiny and huge (so that additions round), and
// values that turn infinite or NaN on the way.
SpanStepping someStepping(std::mt19937& random) {
    std::uniform_real_distribution<float> uniform(-2, 2);
    SpanStepping s{};
    for (int c = 0; c < steppedColorCount; ++c) {
        s.value[c] = uniform(random) * (c % 3 == 0 ? 1e6f : 1);
        s.step[c] = uniform(random) * (c % 4 == 0 ? 1e-5f : 0.1f);
    }
    s.value[5] = std::numeric_limits<float>::max();
    s.step[5] = std::numeric_limits<float>::max() / 64;
    s.value[6] = std::numeric_limits<float>::infinity();
    s.step[6] = -std::numeric_limits<float>::infinity();
    s.step[7] = std::numeric_limits<float>::denorm_min();
    return s;
}

// Batches of lengths around every group of 4, 8 and 16 lanes and up to a full
// batch, one after the other, as span filling takes them; with and without the
// colour slots, whose group of four takes a vector of its own on four lanes.
// Whole groups followed by four or eight more (12, 20, 24) hand the values on
// to narrower vectors.
TEST(SpanStepping, MatchesTheScalarStepsOnEveryTarget) {
    const std::vector<int> counts = {1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 20, 24, 31, 33, 0, 127, shadingBatch, 2};
    for (const bool colors : {false, true})
        for (const std::int64_t target : simdTargets()) {
            std::mt19937 random(17);
            SpanStepping scalar = someStepping(random), vector = scalar;
            const TargetChoice choice(target);
            const int values = colors ? steppedColorCount : steppedCount;
            for (const int count : counts)
                // Written after fragments already waiting, or into an empty batch.
                for (const int tail : {0, 5}) {
                    if (tail + count > shadingBatch) continue;
                    FragmentBatch expected, got;
                    stepSpanScalar(scalar, count, expected, tail, colors);
                    stepSpanSimd(vector, count, got, tail, colors);
                    for (int c = 0; c < values; ++c)
                        ASSERT_EQ(std::memcmp(&lane(expected, c, tail), &lane(got, c, tail), sizeof(float) * count), 0)
                            << targetName(target) << ", value " << c << ", batch of " << count << " after " << tail
                            << ", colours " << colors;
                    ASSERT_EQ(std::memcmp(scalar.value, vector.value, sizeof(float) * values), 0)
                        << targetName(target) << ": where the values stop after a batch of " << count
                        << ", colours " << colors;
                }
        }
}

// A span's last few fragments, stepped inline: the scalar steps' bits in each
// of them, at the end of a batch too, and nothing written outside the four
// entries from `tail` of the slots stepped (the colour arrays of a polygon
// without colours stay untouched).
TEST(SpanStepping, EndsAShortSpanAsTheScalarSteps) {
    for (const bool colors : {false, true})
        for (int count = 1; count < shortSpan; ++count)
            for (const int tail : {0, 5, shadingBatch - count}) {
                std::mt19937 random(static_cast<unsigned>(31 + count));
                SpanStepping scalar = someStepping(random);
                const SpanStepping before = scalar;
                FragmentBatch expected, got;
                for (int c = 0; c < steppedColorCount; ++c) {
                    std::fill_n(batchLane(expected, c), batchRoom, -7.0f);
                    std::fill_n(batchLane(got, c), batchRoom, -7.0f);
                }
                stepSpanScalar(scalar, count, expected, tail, colors);
                stepSpanEnd(before, got, tail, colors);
                const int values = colors ? steppedColorCount : steppedCount;
                for (int c = 0; c < steppedColorCount; ++c) {
                    const float* want = batchLane(expected, c);
                    const float* have = batchLane(got, c);
                    ASSERT_EQ(std::memcmp(want + tail, have + tail, sizeof(float) * (c < values ? count : 0)), 0)
                        << "value " << c << ", " << count << " after " << tail << ", colours " << colors;
                    for (int i = 0; i < batchRoom; ++i) {
                        if (c < values && i >= tail && i < tail + 4) continue;
                        ASSERT_EQ(have[i], -7.0f) << "slot " << c << ", entry " << i << " written, colours " << colors;
                    }
                }
            }
}

// Without vertex colours nothing is written to the colour arrays, nor before
// the fragments that already wait: a polygon without colours pays for none of
// those stores, and no waiting fragment is overwritten.
TEST(SpanStepping, WritesOnlyItsOwnFragmentsAndSlots) {
    for (const std::int64_t target : simdTargets()) {
        const TargetChoice choice(target);
        std::mt19937 random(5);
        SpanStepping stepping = someStepping(random);
        FragmentBatch got;
        for (int c = 0; c < steppedColorCount; ++c) std::fill_n(batchLane(got, c), batchRoom, -7.0f);
        stepSpanSimd(stepping, 37, got, 9);
        for (int c = 0; c < steppedColorCount; ++c) {
            const float* values = batchLane(got, c);
            EXPECT_EQ(std::count(values, values + 9, -7.0f), 9) << targetName(target) << ", slot " << c;
            if (c >= steppedCount) {
                EXPECT_EQ(std::count(values, values + batchRoom, -7.0f), batchRoom)
                    << targetName(target) << ", slot " << c;
            }
        }
    }
}

// A span's set-up from its edges: the steps' divisions, four slots at a time
// or, across a whole power of two columns, by multiplying with its reciprocal;
// the colour group's multiplication by the rounded reciprocal; and the advance
// past columns left of the frame. The scalar code's bits for column counts of
// both kinds, spans starting inside the frame or left of it, with and without
// colours, and differences that round, vanish below the normal range, overflow
// or are not numbers.
TEST(SpanSteps, StartAsTheScalarSetUp) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float columns[] = {1, 2, 3, 4, 5, 7, 8, 16, 96, 128, 1000, 1024, 65536, 3e7f, 16777216};
    const float specials[] = {0, -0.0f, 1e-45f, -1e-40f, 1e-38f, 3e38f, -3e38f, inf, -inf,
                              std::numeric_limits<float>::quiet_NaN(), 1, 1.0000001f, 0.1f, -7.5f};
    std::mt19937 random(23);
    std::uniform_real_distribution<float> uniform(-1e4f, 1e4f);
    for (const float n : columns)
        for (const int skipped : {0, 1, 7})
            for (const bool colors : {false, true})
                for (int round = 0; round < 8; ++round) {
                    // Edges as the walk leaves them: the values past a polygon's slots
                    // unwritten (here: NaN, which must not reach a stepped slot).
                    Edge left, right;
                    std::fill_n(left.value, edgeLanes, std::numeric_limits<float>::quiet_NaN());
                    std::fill_n(right.value, edgeLanes, std::numeric_limits<float>::quiet_NaN());
                    auto pick = [&](int c, int salt) {
                        return (c + round) % 3 == 0 ? specials[static_cast<size_t>(c * salt + round) % std::size(specials)]
                                                    : uniform(random);
                    };
                    const int slots = colors ? slot::count : slot::plainCount;
                    for (int c = 0; c < slots; ++c) {
                        left.value[c] = pick(c, 1);
                        right.value[c] = pick(c, 5);
                    }
                    for (int c = 0; c < edgeLanes; ++c) {
                        left.dValue[c] = pick(c + 3, 7);
                        right.dValue[c] = pick(c + 3, 11);
                    }
                    SpanStepping scalar{}, lanes{};
                    startSpanScalar(scalar, left, right, n, 3, skipped, colors);
                    startSpanLanes(lanes, left, right, n, 3, skipped, colors);
                    const int stepped = colors ? steppedColorCount : steppedCount;
                    for (int c = 0; c < stepped; ++c) {
                        ASSERT_TRUE(sameBits(scalar.step[c], lanes.step[c]))
                            << n << " columns, slot " << c << ": " << scalar.step[c] << " vs " << lanes.step[c];
                        ASSERT_TRUE(sameBits(scalar.value[c], lanes.value[c]))
                            << n << " columns, " << skipped << " skipped, slot " << c << ": " << scalar.value[c]
                            << " vs " << lanes.value[c];
                    }
                    EXPECT_EQ(lanes.value[spanSlot::column], 3);
                    EXPECT_EQ(lanes.step[spanSlot::column], 1);
                }
}

} // namespace

} // namespace rv
