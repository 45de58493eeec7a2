#include "ui/widgets/WidgetSettings.h"

#include <cmath>

#include "assets/Database.h"
#include "assets/Systems.h"
#include "core/Systems.h"
#include "core/TimerSystem.h"

namespace widgetsettings {

namespace {

DatabaseEntry* entry()
{
    return gDatabase ? gDatabase->findEntry("UISystem") : nullptr;
}

String currentTextFile;

} // namespace

String getString(const char* key)
{
    DatabaseEntry* found = entry();
    return found ? found->getString(key) : String();
}

float getFloat(const char* key, float fallback)
{
    DatabaseEntry* found = entry();
    return found ? found->getFloat(key, fallback) : fallback;
}

Color getDefaultSelectedColor()
{
    const String name = getString("DefaultSelectedColor");
    if (name.empty())
        return paletteExists() ? getPaletteColor(1) : Color(1.0f, 0.0f, 0.0f);
    return getColorByName(name);
}

float getSpaceBetweenTextLines()
{
    return getFloat("SpaceBetweenTextLines", 0.0f);
}

bool isBlinkOn(float period)
{
    if (!(period > 0.0f) || !gTimerSystem)
        return false;
    const double seconds = gTimerSystem->getTime().totalSeconds();
    return static_cast<long long>(std::floor(seconds / period)) % 2 == 0;
}

const String& getCurrentTextFile()
{
    return currentTextFile;
}

void setCurrentTextFile(const String& name)
{
    currentTextFile = name;
}

} // namespace widgetsettings
