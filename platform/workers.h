// Child processes that each do one job for the parent and tell it how they are doing, a line at a
// time through a pipe. For work whose state lives in the program's globals, as the radio link's
// does: several such jobs at once need a process each, never threads.
#pragma once

#include <functional>
#include <string>

// What the parent hears. Each hook may be empty.
struct WorkerHooks {
    // A line the child said, without its line feed.
    std::function<void(int index, const std::string& line)> heard;
    // The child has ended: the job's result (0 to 255), WORKER_KILLED when a signal ended it, or
    // WORKER_NOT_STARTED when no process could be made for it.
    std::function<void(int index, int status)> ended;
    // An ending signal (SIGINT, SIGTERM, SIGHUP) reached the parent and has been passed on to every
    // child still running; `count` is how many have come so far.
    std::function<void(int count)> interrupted;
    // Called about every `tick_ms` while children run (for a display that shows time passing).
    std::function<void()> tick;
    int tick_ms = 200;
    // A child that says nothing for this long (stopped by SIGSTOP, stuck in a call that does not
    // come back) is ended with SIGKILL and reported as WORKER_SILENT; 0: it is waited for.
    int silence_ms = 0;
};

constexpr int WORKER_KILLED = -1;        // a signal from elsewhere ended it
constexpr int WORKER_NOT_STARTED = -2;
constexpr int WORKER_SILENT = -3;        // ended here for saying nothing for silence_ms
constexpr int WORKER_CUT_SHORT = -4;     // ended here, still running a grace after the second stop
// How long the children are given to stop by themselves after the second ending signal, before
// every one still running is ended with SIGKILL.
constexpr int WORKER_GRACE_MS = 1000;

// Runs job(index) for every index below count, each in a child process of its own, all at once,
// and returns when every child has ended. A child runs in a session of its own, without a
// controlling terminal: a Ctrl-C at the terminal reaches only the parent, and no terminal can stop
// a child (SIGTTIN, SIGTTOU and SIGTSTP are ignored as well). The parent passes every SIGINT,
// SIGTERM or SIGHUP on to the children as one SIGTERM, which the job sees through worker_stops();
// after the second, the children still running after WORKER_GRACE_MS are ended with SIGKILL and
// reported as WORKER_CUT_SHORT. A child ends with _exit when its job returns: nothing it inherited
// (buffered output, the parent's files and objects) is flushed or destroyed a second time. Output
// streams are flushed before the start.
void workers_run(int count, const std::function<int(int index)>& job, const WorkerHooks& hooks);

// In a child: says one line to the parent in one write (lines are short: a pipe never splits
// them). The parent hears it as it was, line feeds included. A parent that has gone does not stop
// the job.
void worker_say(const std::string& line);

// In a child: how many times the parent has asked it to stop (0 while none).
int worker_stops();
