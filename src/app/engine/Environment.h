#pragma once
// What the program takes from its environment, read in this one place by the
// program's entry and handed to the systems as values. No library reads the
// environment.
#include "platform/posix/PosixFileSystem.h"

// The folders of this run:
//   assets: $VOIDWAKE_DATA, else "data" beside the executable;
//   user:   $VOIDWAKE_USER, else $XDG_DATA_HOME/voidwake (an absolute
//           $XDG_DATA_HOME only, as the XDG rules say), else
//           ~/.local/share/voidwake, else the asset folder;
// the application and expansion folders follow from the asset folder.
FolderSet foldersFromEnvironment();
// Whether a display is named (DISPLAY or WAYLAND_DISPLAY, not empty).
bool displayNamedInEnvironment();

// The two switches of test runs, never user settings: VOIDWAKE_LOOPBACK=1
// pins every network destination to 127.0.0.1; VOIDWAKE_TRACE names the file
// the state trace is appended to ("" without it).
bool loopbackOnlyFromEnvironment();
String traceFileFromEnvironment();
