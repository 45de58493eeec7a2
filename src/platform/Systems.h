#pragma once
// Every process-wide pointer of the platform library, in one place: the
// systems the backends provide, made by the system factory and null before
// and after, and the hook slot the composition root installs.
class GraphicsSystem;
class InputSystem;
class WebPageOpener;

// ---- Systems ----
extern GraphicsSystem* gGraphicsSystem;
extern InputSystem* gInputSystem;

// ---- Hook slots ----
// Opens a web page in the desktop's browser; not owned, null when there is
// none (WebPageOpener.h).
extern WebPageOpener* gWebPageOpener;
