// The UI system's start-up. The variables are registered after the menus
// are read, so a menu shown while loading runs its show commands with the
// references still unbound: the accessors answer false or 0 until then.
#include "assets/Database.h"
#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "ui/UICommands.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"

void UISystem::init()
{
    initialised = false;
    loadSettings();
    loadMenus(false);
    variables.registerAll();
    returnToMainMenu();
    registerUICommands();
    const String sound = gGameRules ? gGameRules->getEntryString("SoundNameNewHelpTopic") : String();
    if (!sound.empty() && gResourceSystem)
        gResourceSystem->requestResource(sound, newHelpTopicSound);
    initialised = true;
}

void UISystem::loadSettings()
{
    // A missing entry is no error: every setting stays unset.
    settings.read(gDatabase ? gDatabase->findEntry("UISystem") : nullptr);
    settingsLoaded = true;
}

void UISystem::runStartGameCommands()
{
    executeCommandList(settings.startGameCommand);
}
