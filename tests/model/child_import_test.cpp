/*
 * These tests run import work in a child process through runInChild and check what the parent
 * makes of it. They cover a well-formed model, progress reports that arrive while the parent
 * waits, and a table of misbehaving children. Every failure must come back as one line of reason
 * within the time or memory cap.
 */
#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "model/child_import.h"

namespace rv {

namespace {

// These are the 1 s and 256 MiB limits that the expected reasons in the misbehaviour table quote.
ImportLimits quick() {
    ImportLimits limits;
    limits.seconds = 1;
    limits.memoryBytes = std::uint64_t(256) << 20;
    return limits;
}

using Report = std::function<void(float)>;

// Adapts a plain sink writer to runInChild's callback, ignoring the progress reporter.
std::string reasonOf(void (*work)(ByteSink&)) {
    return runInChild([work](ByteSink& sink, const Report&) { work(sink); }, quick()).reason;
}

// The smallest stream that should pass: one default material and one mesh of three default
// vertices indexed 0, 1, 2.
void writeOneTriangle(ByteSink& sink) {
    ImportedModel m;
    m.materials.emplace_back();
    ImportedMesh mesh;
    mesh.vertices.assign(3, ImportedVertex{});
    mesh.indices = {0, 1, 2};
    m.meshes.push_back(mesh);
    writeImportedModel(sink, m);
}

TEST(ChildImport, AWellFormedResultArrives) {
    const ChildResult r = runInChild([](ByteSink& sink, const Report&) { writeOneTriangle(sink); }, quick());
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_EQ(r.model.meshes.at(0).indices.size(), 3u);
}

// The child's reports reach the parent in order while it waits, with the time since the start, repeated while
// nothing new arrives; a value that is no fraction ends the reports, not the import.
TEST(ChildImport, ProgressReachesTheParentWhileItWaits) {
    std::vector<float> heard;
    std::vector<double> when;
    const ChildResult r = runInChild(
        [](ByteSink& sink, const Report& report) {
            for (const float f : {0.25f, 0.5f, 1.0f}) {
                report(f);
                // Apart, so that the parent reads each on its own.
                usleep(30000);
            }
            // The NaN ends the reports, so the parent should never hear the 0.75 that follows, yet
            // the model should still arrive.
            report(std::numeric_limits<float>::quiet_NaN());
            usleep(30000);
            report(0.75f);
            writeOneTriangle(sink);
        },
        quick(), [&](float fraction, double seconds) {
            heard.push_back(fraction);
            when.push_back(seconds);
        });
    ASSERT_TRUE(r.ok) << r.reason;
    // The parent repeats the last value while it waits and may start at 0, so the test drops
    // repeats and a leading 0 before comparing.
    std::vector<float> distinct;
    for (const float f : heard)
        if (distinct.empty() || distinct.back() != f) distinct.push_back(f);
    if (!distinct.empty() && distinct.front() == 0) distinct.erase(distinct.begin());
    EXPECT_EQ(distinct, (std::vector<float>{0.25f, 0.5f, 1.0f}));
    ASSERT_FALSE(when.empty());
    EXPECT_TRUE(std::is_sorted(when.begin(), when.end()));
    // The child sleeps about 0.12 s before it writes, so the last report should come well after
    // 0.05 s.
    EXPECT_GE(when.back(), 0.05);
}

// The name becomes the test's name, and the reason only has to appear somewhere in the reason that
// comes back.
struct Misbehaviour {
    const char* name;
    void (*work)(ByteSink&);
    const char* reason;
};

class ChildMisbehaves : public ::testing::TestWithParam<Misbehaviour> {};

TEST_P(ChildMisbehaves, GivesOneReasonWithinTheTimeCap) {
    const auto start = std::chrono::steady_clock::now();
    const std::string reason = reasonOf(GetParam().work);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
    // The reason has to fit on one line.
    EXPECT_EQ(reason.find('\n'), std::string::npos);
    // The cap plus the parent's grace and some slack for a loaded machine.
    EXPECT_LT(seconds, quick().seconds + 2);
}

// A valid header followed by endless zeros: the parent must give up on a stream that never ends
// instead of reading it forever.
void endlessZeros(ByteSink& sink) {
    const char header[8] = {'R', 'V', 'M', 'S', 0, 0, 0, 0};
    sink.write(header, 8);
    // Zero images, materials and meshes, then never the end mark.
    const std::vector<char> zeros(1 << 16);
    for (;;) sink.write(zeros.data(), zeros.size());
}

const Misbehaviour misbehaviours[] = {
    {"Crashes", [](ByteSink&) { std::raise(SIGSEGV); }, "the importer crashed (signal 11"},
    {"Aborts", [](ByteSink&) { std::abort(); }, "the importer crashed (signal 6"},
    {"Hangs", [](ByteSink&) { for (;;) pause(); }, "the import took longer than 1 s (--import-time sets the limit)"},
    {"Spins", [](ByteSink&) { for (;;) asm volatile(""); }, "the import took longer than 1 s"},
    {"ThrowsBadAlloc", [](ByteSink&) { throw std::bad_alloc(); },
     "out of memory (the import may use 256 MiB; --import-memory sets the limit)"},
    {"ExitsSilently", [](ByteSink&) {}, "the importer sent a malformed result: the stream ends inside stream header"},
    {"SendsGarbage", [](ByteSink& s) { s.write("garbage!", 8); }, "the importer sent a malformed result: no stream header"},
    {"SendsEndlessly", endlessZeros, "the importer sent a malformed result: no end mark"},
    {"ReportsFailure", [](ByteSink& s) { writeImportFailure(s, "unknown file format"); }, "unknown file format"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ChildMisbehaves, ::testing::ValuesIn(misbehaviours),
                         [](const auto& info) { return std::string(info.param.name); });

// Each 4 MiB block is filled with 'x', so its pages are really used, and the hoard grows until the
// 64 MiB cap ends the child.
TEST(ChildImport, RunawayAllocationEndsAtTheMemoryCap) {
    ImportLimits limits;
    limits.memoryBytes = std::uint64_t(64) << 20;
    const ChildResult r = runInChild(
        [](ByteSink&, const Report&) {
            std::vector<std::vector<char>> hoard;
            for (;;) {
                hoard.emplace_back(std::size_t(4) << 20, 'x');
                // Keeps the compiler from eliding the allocations.
                asm volatile("" : : "r"(hoard.back().data()) : "memory");
            }
        },
        limits);
    EXPECT_EQ(r.reason, "out of memory (the import may use 64 MiB; --import-memory sets the limit)");
}

} // namespace

} // namespace rv
