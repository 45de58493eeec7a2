#pragma once
// The interface's console commands, through which menu files, widgets and
// the console drive the menus, and the list of mouse-wheel actions the
// option menus offer. Menus run them (each carries CommandInterface); a
// server may send none of them.

// Registers the commands in their fixed order, then the list provider. They
// act on the global UI system.
void registerUICommands();
