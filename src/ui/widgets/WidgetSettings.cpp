/*
 * Gives widgets the shared interface settings and a blink phase. The settings queries go through
 * current(), which picks the UI system's loaded copy or reads the database entry afresh. One
 * function-local record backs that fallback and also keeps the text file name between its setter
 * and getter.
 */
#include "ui/widgets/WidgetSettings.h"

#include <cmath>

#include "assets/Database.h"
#include "assets/Systems.h"
#include "core/Systems.h"
#include "core/TimerSystem.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

namespace widgetsettings {

namespace {

DatabaseEntry* entry()
{
    return gDatabase ? gDatabase->findEntry("UISystem") : nullptr;
}

// The file's one record: the text file being read, and the settings as the
// database gives them while the UI system has none loaded.
struct WidgetSettingsState {
    String currentTextFile;
    UISettings unread;
};

WidgetSettingsState& state()
{
    static WidgetSettingsState record;
    return record;
}

} // namespace

const UISettings& current()
{
    if (gUISystem && gUISystem->settingsLoaded)
        return gUISystem->settings;
    // Every caller gets this same record, so a later call before loading overwrites what an
    // earlier reference shows.
    UISettings& unread = state().unread;
    unread.read(entry());
    return unread;
}

Color getDefaultSelectedColor()
{
    const DatabaseEntry* found = entry();
    if (!found || found->getString("DefaultSelectedColor").empty())
        return paletteExists() ? getPaletteColor(1) : Color(1.0f, 0.0f, 0.0f);
    return current().defaultSelectedColor;
}

float getSpaceBetweenTextLines()
{
    return current().spaceBetweenTextLines;
}

bool isBlinkOn(float period)
{
    // Written as a negation so that NaN is refused too.
    if (!(period > 0.0f) || !gTimerSystem)
        return false;
    const double seconds = gTimerSystem->getTime().totalSeconds();
    // With period 0.5, 1.2 s gives floor(2.4) = 2, on; 1.6 s gives 3, off.
    return static_cast<long long>(std::floor(seconds / period)) % 2 == 0;
}

const String& getCurrentTextFile()
{
    return state().currentTextFile;
}

void setCurrentTextFile(const String& name)
{
    state().currentTextFile = name;
}

} // namespace widgetsettings
