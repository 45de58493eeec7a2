#include "app/Hooks.h"

#include "assets/AssetHooks.h"
#include "assets/LocalizationSystem.h"
#include "assets/ResourceManager.h"
#include "core/CoreHooks.h"
#include "core/Money.h"
#include "rules/GameRules.h"
#include "rules/RulesHooks.h"
#include "server/game/Game.h"
#include "shared/SharedHooks.h"
#include "shared/covenants/CovenantBase.h"
#include "shared/World.h"
#include "shared/WorldRulesLink.h"

namespace {

// ---- Assets ----

AssetHooks assetHooks()
{
    AssetHooks hooks;
    // Text resources hold translated text; every variant is read again.
    hooks.reloadTextResources = [] {
        if (gResourceSystem)
            gResourceSystem->reloadExtension("txt", false, -1);
    };
    return hooks;
}

// ---- Rules ----

// Money texts need the rules' exchange rates and the language's number forms.
class RulesMoneyServices : public MoneyServices {
  public:
    int getCopperToSilverConversion() const override
    {
        return gGameRules ? gGameRules->copperToSilverConversion : 0;
    }
    int getSilverToGoldConversion() const override { return gGameRules ? gGameRules->silverToGoldConversion : 0; }
    String formatNumber(int n) const override { return LocalizationSystem::formatNumber(n); }
    String getPluralEnding(int count) const override
    {
        return gLocalizationSystem ? gLocalizationSystem->getPluralEnding(count) : String();
    }
};

RulesMoneyServices gRulesMoneyServices;

CoreHooks rulesCoreHooks()
{
    CoreHooks hooks;
    hooks.moneyServices = &gRulesMoneyServices;
    return hooks;
}

// ---- Covenants ----

// Server covenants and the client's mirrors are both CovenantBase, so one
// set of answers serves every covenant name in a line.
int covenantColor(const CovenantBase* covenant)
{
    return covenant ? covenant->getColor() : 0;
}

String covenantName(const CovenantBase* covenant)
{
    return covenant ? covenant->getName() : String();
}

String covenantShortName(const CovenantBase* covenant)
{
    return covenant ? covenant->getShortName() : String();
}

RulesHooks covenantRulesHooks()
{
    RulesHooks hooks;
    hooks.covenantText.getColor = covenantColor;
    hooks.covenantText.getName = covenantName;
    hooks.covenantText.getShortName = covenantShortName;
    return hooks;
}

// ---- World ----

// Ground blending follows tiles past a level's edge into its neighbours.
ResourceHandle worldTileShader(int level, int x, int y, bool fallBack)
{
    return gWorld ? gWorld->getTileShader(level, x, y, fallBack) : ResourceHandle();
}

WorldLevelLayout gWorldLevelLayout;
WorldRulesView gWorldRulesView;
WorldDifficulty gWorldDifficulty;

CoreHooks worldCoreHooks()
{
    CoreHooks hooks;
    hooks.levelLayout = &gWorldLevelLayout;
    return hooks;
}

RulesHooks worldRulesHooks()
{
    RulesHooks hooks;
    hooks.worldView = &gWorldRulesView;
    hooks.difficultySource = &gWorldDifficulty;
    return hooks;
}

// The world is read at install time: it is the link, not an adapter.
SharedHooks worldSharedHooks()
{
    SharedHooks hooks;
    hooks.levelWorldLink = gWorld;
    hooks.levelTileShaderSource = worldTileShader;
    hooks.areaAmbientChance = ambientChanceThroughWorldModifiers;
    return hooks;
}

// The World outlives the Games that run in it: its level callbacks reach the
// Game of the moment, registered once per world.
void forwardLevelsToTheGame()
{
    if (!gWorld)
        return;
    gWorld->addLevelCallbacks(
        [](int level) {
            if (gGame)
                gGame->onLevelActivated(level);
        },
        [](int level) {
            if (gGame)
                gGame->onLevelUnloaded(level);
        },
        false);
}

} // namespace

void installAssetHooks() { installAssetHooks(assetHooks()); }

void removeAssetHooks() { removeAssetHooks(assetHooks()); }

void installRulesHooks()
{
    installCoreHooks(rulesCoreHooks());
    installRulesHooks(covenantRulesHooks());
}

void removeRulesHooks()
{
    removeRulesHooks(covenantRulesHooks());
    removeCoreHooks(rulesCoreHooks());
}

void installWorldHooks()
{
    installCoreHooks(worldCoreHooks());
    installRulesHooks(worldRulesHooks());
    installSharedHooks(worldSharedHooks());
    forwardLevelsToTheGame();
}

void removeWorldHooks()
{
    removeSharedHooks(worldSharedHooks());
    removeRulesHooks(worldRulesHooks());
    removeCoreHooks(worldCoreHooks());
}
