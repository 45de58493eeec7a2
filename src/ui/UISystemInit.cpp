// Start-up of the UI system: the menus read, the variables the frame and
// the cursor read registered, the main menu shown.
#include "core/CommandSystem.h"
#include "core/Systems.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

void UISystem::init()
{
    initialised = false;
    loadMenus(false);
    drawUI.setup("drawUI", "1");
    hardwareCursor.setup("ui_hardwareCursor", "1");
    constrainMouse.setup("ui_constrainMouse", "0");
    maxTextEventsShown.setup("ui_maxTextEventsShown", "10");
    centerWidescreenUI.setup("ui_centerWidescreenUI", "0");
    eventTextAlpha.setup("ui_eventTextAlpha", "1.0");
    returnToMainMenu();
    if (gCommandSystem)
        gCommandSystem->registerCommand(
            "reloadMenus",
            [](const CommandArgs&) {
                if (gUISystem)
                    gUISystem->reloadMenus();
            },
            "", "", "Reloads all of the menus");
    initialised = true;
}
