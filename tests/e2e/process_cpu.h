#pragma once

#include <chrono>
#include <optional>
#include <vector>
#include <sys/types.h>

namespace rv {

// CPU time used so far by all threads of a process, in nanoseconds (Linux's
// /proc/<pid>/task/*/schedstat); nothing once the process has gone. The GL
// library may draw on threads of its own, so the main thread alone would look
// idle while a frame is still being drawn.
std::optional<long long> cpuNanoseconds(pid_t pid);

// Whether any thread of the process is running or waiting for a core: a thread
// starved by a busy machine uses no CPU time, yet its work is not done.
bool anyThreadRunnable(pid_t pid);

struct IdleWait {
    // False if the process was still busy at the time limit.
    bool idle;
    // From the call to the process's last use of CPU.
    std::chrono::duration<double, std::milli> busy;
};

// Waits until every process given, woken by input just sent, has used no CPU
// and had no runnable thread for a few milliseconds. Pass the program together
// with its X server: a program waiting for the server's reply to a request
// (the GL library asks for the window's size and copies each frame to it) uses
// no CPU and is not runnable, yet is in the middle of its work while the server,
// on a busy machine, waits for a core; then the program alone looks idle before
// it has drawn. Input still inside the server, not yet written to the program,
// is the same case. Processes that handled everything before the first look
// never wake; one that has gone counts as idle (its exit is for the caller to report).
IdleWait waitUntilIdle(const std::vector<pid_t>& pids, std::chrono::milliseconds limit);

} // namespace rv
