// Idle means idle for the whole chain of processes a program's work goes
// through: a program blocked on another's answer uses no CPU and is not
// runnable, yet its work is not done.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "tests/e2e/process_cpu.h"

namespace rv {

namespace {

using namespace std::chrono_literals;

void spin(std::chrono::milliseconds how_long) {
    const auto end = std::chrono::steady_clock::now() + how_long;
    while (std::chrono::steady_clock::now() < end) {
    }
}

// A child that runs `body` and then sleeps until killed: a process that has
// gone would count as idle and end the wait early.
template <class Body> pid_t child(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        for (;;) ::pause();
    }
    return pid;
}

TEST(WaitUntilIdle, AProgramWaitingForABusyServerIsNotIdle) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // The program: asks and waits for the answer, then works on it.
    const pid_t program = child([&] {
        char answer = 0;
        if (::read(pipe[0], &answer, 1) == 1) spin(50ms);
    });
    // The server: busy for a while before it answers, as a starved X server is.
    const pid_t server = child([&] {
        spin(300ms);
        const char answer = 1;
        if (::write(pipe[1], &answer, 1) != 1) std::_Exit(1);
    });
    ASSERT_GT(program, 0);
    ASSERT_GT(server, 0);

    // Watched alone, the waiting program looks idle at once.
    const IdleWait alone = waitUntilIdle({program}, 10s);
    EXPECT_TRUE(alone.idle);
    EXPECT_LT(alone.busy, 100ms);
    // Watched with its server, the wait lasts until the answer has been worked on.
    const auto start = std::chrono::steady_clock::now();
    const IdleWait both = waitUntilIdle({program, server}, 10s);
    EXPECT_TRUE(both.idle);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);

    for (const pid_t pid : {program, server}) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    ::close(pipe[0]);
    ::close(pipe[1]);
}

} // namespace

} // namespace rv
