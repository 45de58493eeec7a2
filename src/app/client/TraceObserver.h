#pragma once
// The observer behind $VOIDWAKE_TRACE: wraps the frame's first and last
// hooks, takes a snapshot of the interface's and the client's state once a
// frame and appends the differences to the trace file (app/TraceLines.h),
// with the player's line and the entities on screen once a second and the
// frame's length every frame. Installed only when the switch is given.
#include "core/String.h"

// Call after every step and frame hook is bound. userFolder is where the
// character files are written ("saved" lines). False when the file cannot
// be opened; nothing is installed then.
bool installTraceObserver(const String& traceFile, const String& userFolder);
