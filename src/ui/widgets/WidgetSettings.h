#pragma once
// What the widget kinds read from the "UISystem" database entry, and the
// interface's blink clock. Reads happen when asked: widgets are made while
// menu files load, after the database.
#include "core/Color.h"
#include "core/String.h"

struct UISettings;

namespace widgetsettings {

// The UI system's settings once it has read them; before that (widgets
// made by tests or tools without it) the entry read as it stands now.
const UISettings& current();
// The selected colour of new buttons; palette colour 1 when unset.
Color getDefaultSelectedColor();
// Extra space under each line of a text panel.
float getSpaceBetweenTextLines();

// On for the first period of every two, by the engine clock's running time;
// never on for a period of 0 or less.
bool isBlinkOn(float period);

// The text file the interface shows now ("showTextFile"); text panels whose
// first source is TextFile follow it.
const String& getCurrentTextFile();
void setCurrentTextFile(const String& name);

} // namespace widgetsettings
