#pragma once
// SIGINT and SIGTERM. The first one asks for a normal stop: start-up ends at
// its next engine step, the loop ends before its next frame, and the normal
// shutdown runs (exit status 0). Any later one ends the program at once with
// exit status 128 + the signal number (130 for SIGINT, 143 for SIGTERM), as a
// shell reports a process killed by it: a stuck start-up or shutdown can
// always be left.
//
// The handler only touches lock-free atomics and calls write and _exit, all
// async-signal-safe.

// Installs the handlers and forgets earlier signals. Called once, before start-up.
void installStopSignals();
// True while a stop waits to be acted on.
bool stopRequested();
// Acts on a waiting stop: true when there was one.
bool takeStopRequest();
