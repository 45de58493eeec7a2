// The game, its victory and its defeat: the client game's state.
#include "assets/Database.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/Time.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "shared/Systems.h"
#include "shared/World.h"
#include "ui/conditions/ConditionTests.h"

namespace conditions {

// Answers yes-or-no conditions about how the game stands: vendor modes, victory and defeat,
// supplies and world data. The functions keep no state of their own; they read the client game or
// player handed in through ConditionInput, the stored user text, or shared world and rules
// objects. The input's game and player are used without a null check, so the caller must supply
// them, while an absent world, rules object or world entry simply gives false. The two templates
// are defined here and instantiated at the end, so a new win or losing kind needs its own line
// there.
bool areGambling(const ConditionInput& in)
{
    return in.game->vendorModes.isOn(VendorModes::Gambling);
}

bool areReducingPowerLoad(const ConditionInput& in)
{
    return in.game->vendorModes.isOn(VendorModes::ReduceItemPowerLoad);
}

bool areEnhancingItem(const ConditionInput& in)
{
    return in.game->vendorModes.isOn(VendorModes::EnhanceItem);
}

bool areIncreasingDurability(const ConditionInput& in)
{
    return in.game->vendorModes.isOn(VendorModes::IncreaseItemDurability);
}

bool areCustomOrdering(const ConditionInput& in)
{
    return in.game->vendorModes.isOn(VendorModes::CustomOrder);
}

bool canResumeGame(const ConditionInput&)
{
    return !userText("resumeGameChar").empty();
}

bool lostGame(const ConditionInput& in)
{
    return in.game->hasLost();
}

bool wonGame(const ConditionInput& in)
{
    return in.game->hasWon();
}

// The kind alone is not enough: confirmWin must be set or hasWon() must be true as well.
template <int WinKind> bool wonGameBy(const ConditionInput& in)
{
    return in.game->wonKind == WinKind && (in.game->confirmWin || in.game->hasWon());
}

bool confirmWin(const ConditionInput& in)
{
    return in.game->confirmWin;
}

// A won game still passes, since only a loss is ruled out.
bool canReturnToGame(const ConditionInput& in)
{
    return !in.game->hasLost();
}

// The comparison is strict, so a multiplier of exactly 1 does not count as timed.
bool adventureTimed(const ConditionInput&)
{
    return gWorld && gWorld->getTimeScoreMult(Time()) > 1.0f;
}

// A scale of 1.0 is not low, 1.2 is. The drink and item tests follow the same rule on their own
// scale fields.
bool foodSupplyLow(const ConditionInput& in)
{
    return in.game->worldScale1 > 1.0f;
}

bool drinkSupplyLow(const ConditionInput& in)
{
    return in.game->worldScale2 > 1.0f;
}

bool itemSupplyLow(const ConditionInput& in)
{
    return in.game->worldScale3 > 1.0f;
}

bool outOfStarSystem(const ConditionInput& in)
{
    return gGameRules && gGameRules->isOutOfLevel(in.player->getPosition());
}

bool areLosing(const ConditionInput& in)
{
    return in.game->areLosing;
}

// Holds both while losing and after the loss, so the kind can still be told once the game is over.
template <int LosingKind> bool areLosingBy(const ConditionInput& in)
{
    return in.game->losingKind == LosingKind && (in.game->areLosing || in.game->hasLost());
}

bool hasWorldName(const ConditionInput&)
{
    const DatabaseEntry* entry = worldEntry();
    return entry && !entry->getString("Name").empty();
}

// The template bodies live in this source file, so other sources can link only to the kinds
// instantiated here.
template bool wonGameBy<GameEndDiplomatic>(const ConditionInput&);
template bool wonGameBy<GameEndMilitary>(const ConditionInput&);
template bool wonGameBy<GameEndEconomic>(const ConditionInput&);
template bool wonGameBy<GameEndFear>(const ConditionInput&);
template bool wonGameBy<GameEndLegend>(const ConditionInput&);
template bool areLosingBy<GameEndDiplomatic>(const ConditionInput&);
template bool areLosingBy<GameEndMilitary>(const ConditionInput&);
template bool areLosingBy<GameEndEconomic>(const ConditionInput&);
template bool areLosingBy<43>(const ConditionInput&);

} // namespace conditions
