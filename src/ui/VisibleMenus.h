#pragma once
// The ordered list of the menus that take part in drawing and input, topmost
// first: the always-on-top menus, the menu stack from its top down, the
// ordinary menus, the always-on-bottom menus. A part of the UI system; it
// is rebuilt on every query into a list the caller keeps.
#include "core/Containers.h"

class UIMenu;

// stopAtFullScreen: the list ends at the first full-screen menu of the stack
// (nothing below it), or, among the ordinary menus, at the first full-screen
// one (the bottom layer still follows). withAlwaysHandleInput: menus that
// always take input qualify while invisible.
void buildVisibleMenuList(const Array<UIMenu*>& menus, const Array<UIMenu*>& menuStack, bool stopAtFullScreen,
                          bool withAlwaysHandleInput, Array<UIMenu*>& out);
