#pragma once
// The interface bound to the engine's steps: the UI system made, started
// and destroyed at its places; the client's hooks and the shell's menus
// served by it.
class InterfaceClientHooks;

void bindUISteps();
// The client object takes the interface's hooks (keeping what was
// installed on the hooks it had); call once the client exists.
void installInterfaceHooks();
// Between frames: the menus a reload replaced are deleted.
void finishInterfaceFrame();
