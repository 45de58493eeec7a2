#pragma once
// Runs the frame tick on the main thread until the platform says stop.
// SIGINT and SIGTERM ask the platform to quit, so the normal shutdown runs.
void runEventLoop();
// True once SIGINT or SIGTERM arrived (the loop turns it into a quit).
bool stopRequested();
