#include "hosts/desktop/StopSignals.h"

#include <csignal>

namespace host::stop_signals {
namespace {

volatile std::sig_atomic_t received = 0;

void note(int signal) {
    received = signal;
}

}  // namespace

void install() {
    struct sigaction action {};
    action.sa_handler = note;
    sigemptyset(&action.sa_mask);
    // One-shot: the default action is back for a second signal, so an impatient Ctrl-C still works.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int caught() {
    return received;
}

}  // namespace host::stop_signals
