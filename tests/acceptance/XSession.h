#pragma once
// The X calls of the harness, apart from the game's headers (Xlib's macros
// would clash with their names): a display, XTest input, and the screen's
// pixels.
#include <string>
#include <vector>

struct _XDisplay;

namespace acceptance::xsession {

// Null when the display cannot be opened or has no XTest.
_XDisplay* open(const std::string& name);
void close(_XDisplay* display);
void motion(_XDisplay* display, int x, int y);
void button(_XDisplay* display, int button, bool down);
// An X key-symbol name ("Escape", "i", "BackSpace").
void key(_XDisplay* display, const std::string& keysym, bool down);
// The root window's pixels as RGB rows, top first.
bool grab(_XDisplay* display, int width, int height, std::vector<unsigned char>& rgb);

} // namespace acceptance::xsession
