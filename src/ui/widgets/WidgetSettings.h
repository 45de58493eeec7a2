#pragma once
// What the widget kinds read from the "UISystem" database entry, and the
// interface's blink clock. Reads happen when asked: widgets are made while
// menu files load, after the database.
#include "core/Color.h"
#include "core/String.h"

namespace widgetsettings {

// The "UISystem" entry's text for key; "" without the entry or key.
String getString(const char* key);
float getFloat(const char* key, float fallback);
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
