#pragma once
// SIGINT and SIGTERM ask the running front end to quit the ordinary way (the quit-time save) instead
// of killing it; a second signal stops the program at once.
void InstallQuitSignals();
bool QuitRequested();
