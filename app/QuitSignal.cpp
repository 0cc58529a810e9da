/*
 * The handler only sets the flag that QuitRequested reads and restores that signal's default
 * action.
 */
#include "QuitSignal.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_quit = 0;

void OnQuitSignal(int sig) {
    g_quit = 1;
    std::signal(sig, SIG_DFL);
}

}  // namespace

void InstallQuitSignals() {
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
}

bool QuitRequested() {
    return g_quit != 0;
}
