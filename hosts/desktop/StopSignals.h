#pragma once

// SIGINT and SIGTERM end a run the way closing the window does: the handler only notes the
// signal, the frame loop sees it before the next frame, and the program closes the store and
// exits with 128 + the signal's number (130 for Ctrl-C, 143 for a plain kill).
namespace host::stop_signals {

// Takes over both signals. A second one while the run winds down ends the process at once.
void install();
// The signal that asked the run to end, 0 when none has come.
int caught();
// The exit status a run stopped by `signal` ends with.
constexpr int exitStatus(int signal) {
    return 128 + signal;
}

}  // namespace host::stop_signals
