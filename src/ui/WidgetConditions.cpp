// The condition rows and their evaluation: find the row, read what it
// reads, test. The tests are in ui/conditions/, one file per family.
#include "ui/WidgetConditions.h"

#include "client/Client.h"
#include "client/Systems.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "ui/UIWidget.h"
#include "ui/conditions/ConditionTests.h"

using namespace conditions;

namespace {

// Each row holds its number, its name, the input it needs, the test to run on that input, and the
// answer when the input is missing. findConditionKind uses the condition number as the array
// position, so row n must stay at position n: a row put in the middle would shift all the later
// ones to the wrong test. The numbers run from 0 to 230 without a gap. The last column is true for
// UserVarNotSet, CanReturnToGame, CanSave and the InvalidQuest rows, which hold when there is
// nothing to look at.
const ConditionKind conditionKinds[] = {
    {0, "None", ConditionReader::Nothing, never, false},
    {1, "AttributePoints", ConditionReader::Player, attributePoints, false},
    {2, "SkillPoints", ConditionReader::Player, skillPoints, false},
    {3, "UserPoints", ConditionReader::UserProfile, userPoints, false},
    {4, "CovenantPoints", ConditionReader::Nothing, never, false},
    {5, "QuestNotice", ConditionReader::Player, questNotice, false},
    {6, "ParentWidgetSelected", ConditionReader::ParentWidget, parentWidgetSelected, false},
    {7, "ParentWidgetVisible", ConditionReader::ParentWidget, parentWidgetVisible, false},
    {8, "AtWar", ConditionReader::Nothing, atWar, false},
    {9, "AtWarWithCovenant", ConditionReader::Game, atWarWithCovenant, false},
    {10, "OutstandingDiplomacyRequest", ConditionReader::Nothing, outstandingDiplomacyRequest, false},
    {11, "OutstandingTradeRequest", ConditionReader::Player, outstandingTradeRequest, false},
    {12, "OutstandingCovenantStatement", ConditionReader::Nothing, outstandingCovenantStatement, false},
    {13, "BeingRaided", ConditionReader::Nothing, beingRaided, false},
    {14, "BeingRaidedOrAttacked", ConditionReader::Nothing, beingRaidedOrAttacked, false},
    {15, "FriendBeingRaided", ConditionReader::Nothing, friendBeingRaided, false},
    {16, "Raiding", ConditionReader::Nothing, raiding, false},
    {17, "TextMatchesUserVar", ConditionReader::UserVarText, textMatchesUserVar, false},
    {18, "StatMaxed", ConditionReader::Nothing, statMaxed, false},
    {19, "BaseStatAtMin", ConditionReader::Nothing, baseStatAtMin, false},
    {20, "ImportantCovenant", ConditionReader::Covenant, importantCovenant, false},
    {21, "AliveKnownAiCovenant", ConditionReader::Covenant, aliveKnownAiCovenant, false},
    {22, "ChampionMonster", ConditionReader::Target, championMonster, false},
    {23, "EliteMonster", ConditionReader::Target, eliteMonster, false},
    {24, "UniqueMonster", ConditionReader::Target, uniqueMonster, false},
    {25, "LegendMonster", ConditionReader::Target, legendMonster, false},
    {26, "BossMonster", ConditionReader::Target, bossMonster, false},
    {27, "SubmenuSelected", ConditionReader::Nothing, submenuSelected, false},
    {28, "UserVarSet", ConditionReader::UserVar, userVarSet, false},
    {29, "UserVarNotSet", ConditionReader::UserVar, userVarNotSet, true},
    {30, "UserVarHasValue", ConditionReader::UserVar, userVarHasValue, false},
    {31, "UserVarDeleteVerification", ConditionReader::UserVarText, userVarDeleteVerification, false},
    {32, "NormalVendor", ConditionReader::Target, normalVendor, false},
    {33, "VendorCanRepairItems", ConditionReader::Target, vendorCanRepairItems, false},
    {34, "VendorCanGamble", ConditionReader::Target, vendorCanGamble, false},
    {35, "VendorCanReducePowerLoad", ConditionReader::Target, vendorCanReducePowerLoad, false},
    {36, "VendorCanEnhanceItem", ConditionReader::Target, vendorCanEnhanceItem, false},
    {37, "VendorCanIncreaseDurability", ConditionReader::Target, vendorCanIncreaseDurability, false},
    {38, "VendorCanCustomOrder", ConditionReader::Target, vendorCanCustomOrder, false},
    {39, "VendorHasRepairDiscount", ConditionReader::Target, vendorHasRepairDiscount, false},
    {40, "VendorCanOrderNewItem", ConditionReader::Target, vendorCanOrderNewItem, false},
    {41, "VendorCanOrderNewGoodsItem", ConditionReader::Target, vendorCanOrderNewGoodsItem, false},
    {42, "VendorCanOrderNewCrew", ConditionReader::Target, vendorCanOrderNewCrew, false},
    {43, "VendorCanOrderBomb", ConditionReader::Target, vendorCanOrderBomb, false},
    {44, "VendorCanHireSpy", ConditionReader::Target, vendorCanHireSpy, false},
    {45, "VendorCanRetrain", ConditionReader::Target, vendorCanRetrain, false},
    {46, "AreGambling", ConditionReader::Game, areGambling, false},
    {47, "AreReducingPowerLoad", ConditionReader::Game, areReducingPowerLoad, false},
    {48, "AreEnhancingItem", ConditionReader::Game, areEnhancingItem, false},
    {49, "AreIncreasingDurability", ConditionReader::Game, areIncreasingDurability, false},
    {50, "AreCustomOrdering", ConditionReader::Game, areCustomOrdering, false},
    {51, "GuardVendor", ConditionReader::Target, guardVendor, false},
    {52, "Gambler", ConditionReader::Target, gambler, false},
    {53, "LowHealth", ConditionReader::Nothing, lowHealth, false},
    {54, "LowMana", ConditionReader::Player, lowMana, false},
    {55, "NearLevelUp", ConditionReader::Player, nearLevelUp, false},
    {56, "HasQuestAvailable", ConditionReader::Nothing, hasQuestAvailable, false},
    {57, "HasQuestAvailableInSystem", ConditionReader::Player, hasQuestAvailableInSystem, false},
    {58, "HasPurchaseDesire", ConditionReader::Nothing, hasPurchaseDesire, false},
    {59, "TutorialQuest", ConditionReader::Target, tutorialQuest, false},
    {60, "EntityValid", ConditionReader::WidgetEntity, entityValid, false},
    {61, "CovenantValid", ConditionReader::Covenant, covenantValid, false},
    {62, "ClientValid", ConditionReader::Nothing, clientValid, false},
    {63, "MultiplayerClientValid", ConditionReader::Nothing, multiplayerClientValid, false},
    {64, "EntityDead", ConditionReader::WidgetEntity, entityDead, false},
    {65, "EntityHasHealth", ConditionReader::WidgetEntity, entityHasHealth, false},
    {66, "EntityHasPower", ConditionReader::WidgetEntity, entityHasPower, false},
    {67, "ValidSelectedQuest", ConditionReader::Player, validSelectedQuest, false},
    {68, "FailedSelectedQuest", ConditionReader::Player, failedSelectedQuest, false},
    {69, "CompletedSelectedQuest", ConditionReader::Player, completedSelectedQuest, false},
    {70, "NeedItemFromSelectedQuest", ConditionReader::Player, needItemFromSelectedQuest, false},
    {71, "CanSearchForEnemyFromSelectedQuest", ConditionReader::Player, canSearchForEnemyFromSelectedQuest, false},
    {72, "CanSkipSelectedPlayerQuest", ConditionReader::Player, canSkipSelectedPlayerQuest, false},
    {73, "CanSkipSelectedQuest", ConditionReader::Player, canSkipSelectedQuest, false},
    {74, "ValidTimedEvent", ConditionReader::WidgetEntity, validTimedEvent, false},
    {75, "CanResumeGame", ConditionReader::Nothing, canResumeGame, false},
    {76, "CanPlayChampion", ConditionReader::Nothing, canPlayDifficulty<1>, false},
    {77, "CanPlayElite", ConditionReader::Nothing, canPlayDifficulty<2>, false},
    {78, "CanPlayLegendary", ConditionReader::Nothing, canPlayDifficulty<3>, false},
    {79, "CanPlayUltimate", ConditionReader::Nothing, canPlayDifficulty<4>, false},
    {80, "TownBeingAttacked", ConditionReader::Nothing, townBeingAttacked, false},
    {81, "TownBeingSieged", ConditionReader::Nothing, townBeingSieged, false},
    {82, "TimedQuest", ConditionReader::Player, timedQuest, false},
    {83, "TimedLeadershipQuest", ConditionReader::Nothing, timedLeadershipQuest, false},
    {84, "LostGame", ConditionReader::Game, lostGame, false},
    {85, "WonGame", ConditionReader::Game, wonGame, false},
    {86, "WonGameDiplomatic", ConditionReader::Game, wonGameBy<GameEndDiplomatic>, false},
    {87, "WonGameMilitary", ConditionReader::Game, wonGameBy<GameEndMilitary>, false},
    {88, "WonGameEconomic", ConditionReader::Game, wonGameBy<GameEndEconomic>, false},
    {89, "WonGameFear", ConditionReader::Game, wonGameBy<GameEndFear>, false},
    {90, "WonGameLegend", ConditionReader::Game, wonGameBy<GameEndLegend>, false},
    {91, "ConfirmWin", ConditionReader::Game, confirmWin, false},
    {92, "ShowTreaties", ConditionReader::Nothing, showTreaties, false},
    {93, "ShowTradeRoutes", ConditionReader::Nothing, showTradeRoutes, false},
    {94, "MiniMapOn", ConditionReader::Nothing, miniMapOn, false},
    {95, "GateMapOn", ConditionReader::Nothing, gateMapOn, false},
    {96, "ExtraTextEvents", ConditionReader::Nothing, extraTextEvents, false},
    {97, "ItemSet1", ConditionReader::Player, itemSet1, false},
    {98, "ItemSet2", ConditionReader::Player, itemSet2, false},
    {99, "AlwaysTrue", ConditionReader::Nothing, always, false},
    {100, "NothingEquipped", ConditionReader::Player, nothingEquipped, false},
    {101, "BelowDifficultyMinLevel", ConditionReader::Nothing, belowDifficultyMinLevel, false},
    {102, "OutOfDifficultyRange", ConditionReader::Nothing, outOfDifficultyRange, false},
    {103, "UltimateDifficulty", ConditionReader::Nothing, ultimateDifficulty, false},
    {104, "PotentialRecruit", ConditionReader::Target, potentialRecruit, false},
    {105, "PlayerWarrior", ConditionReader::Nothing, playerWarrior, false},
    {106, "PlayerRogue", ConditionReader::Nothing, playerRogue, false},
    {107, "PlayerPriest", ConditionReader::Nothing, playerPriest, false},
    {108, "PlayerMage", ConditionReader::Nothing, playerMage, false},
    {109, "CanReturnToGame", ConditionReader::Game, canReturnToGame, true},
    {110, "Hardcore", ConditionReader::Player, hardcore, false},
    {111, "SemiHardcore", ConditionReader::Player, semiHardcore, false},
    {112, "CanResurrect", ConditionReader::Player, canResurrect, false},
    {113, "CanPlayHardcore", ConditionReader::Nothing, canPlayChallenge, false},
    {114, "Cursed", ConditionReader::Player, cursed, false},
    {115, "CanPlayCursed", ConditionReader::Nothing, canPlayChallenge, false},
    {116, "LonerChallenge", ConditionReader::Player, lonerChallenge, false},
    {117, "CanPlayLonerChallenge", ConditionReader::Nothing, canPlayChallenge, false},
    {118, "HasTeleportStone", ConditionReader::Player, hasTeleportStone, false},
    {119, "UserLoaded", ConditionReader::UserProfile, userLoaded, false},
    {120, "Unlocked", ConditionReader::Nothing, unlocked, false},
    {121, "UserVarMatchesDefault", ConditionReader::UserVarText, userVarMatchesDefault, false},
    {122, "ValidDatabaseEntry", ConditionReader::UserVar, validDatabaseEntry, false},
    {123, "BestTrophyBronze", ConditionReader::UserProfile, bestTrophyBronze, false},
    {124, "BestTrophySilver", ConditionReader::UserProfile, bestTrophySilver, false},
    {125, "BestTrophyGold", ConditionReader::UserProfile, bestTrophyGold, false},
    {126, "ScoreTrophyBronze", ConditionReader::Player, scoreTrophyBronze, false},
    {127, "ScoreTrophySilver", ConditionReader::Player, scoreTrophySilver, false},
    {128, "ScoreTrophyGold", ConditionReader::Player, scoreTrophyGold, false},
    {129, "LivesLeft", ConditionReader::Nothing, livesLeft, false},
    {130, "ClassWonAdventure", ConditionReader::UserProfile, classWonAdventure, false},
    {131, "TutorialRecommended", ConditionReader::UserProfile, tutorialRecommended, false},
    {132, "NewBeastiaryUnlocked", ConditionReader::UserProfile, newBeastiaryUnlocked, false},
    {133, "NewAwardUnlocked", ConditionReader::UserProfile, newAwardUnlocked, false},
    {134, "NewSuperSecretUnlocked", ConditionReader::UserProfile, newSuperSecretUnlocked, false},
    {135, "SpecificUnlockUnlocked", ConditionReader::UserProfile, specificUnlockUnlocked, false},
    {136, "ValidQuest0", ConditionReader::Player, validQuest<0>, false},
    {137, "ValidQuest1", ConditionReader::Player, validQuest<1>, false},
    {138, "ValidQuest2", ConditionReader::Player, validQuest<2>, false},
    {139, "ValidQuest3", ConditionReader::Player, validQuest<3>, false},
    {140, "ValidQuest4", ConditionReader::Player, validQuest<4>, false},
    {141, "ValidQuest5", ConditionReader::Player, validQuest<5>, false},
    {142, "ValidQuest6", ConditionReader::Player, validQuest<6>, false},
    {143, "ValidQuest7", ConditionReader::Player, validQuest<7>, false},
    {144, "ValidQuest8", ConditionReader::Player, validQuest<8>, false},
    {145, "ValidQuest9", ConditionReader::Player, validQuest<9>, false},
    {146, "InvalidQuest0", ConditionReader::Player, invalidQuest<0>, true},
    {147, "InvalidQuest1", ConditionReader::Player, invalidQuest<1>, true},
    {148, "InvalidQuest2", ConditionReader::Player, invalidQuest<2>, true},
    {149, "InvalidQuest3", ConditionReader::Player, invalidQuest<3>, true},
    {150, "InvalidQuest4", ConditionReader::Player, invalidQuest<4>, true},
    {151, "InvalidQuest5", ConditionReader::Player, invalidQuest<5>, true},
    {152, "InvalidQuest6", ConditionReader::Player, invalidQuest<6>, true},
    {153, "InvalidQuest7", ConditionReader::Player, invalidQuest<7>, true},
    {154, "InvalidQuest8", ConditionReader::Player, invalidQuest<8>, true},
    {155, "InvalidQuest9", ConditionReader::Player, invalidQuest<9>, true},
    {156, "IsWindows", ConditionReader::Nothing, isWindows, false},
    {157, "IsMac", ConditionReader::Nothing, isMac, false},
    {158, "AdventureTimed", ConditionReader::Nothing, adventureTimed, false},
    {159, "MultiLanguageSupport", ConditionReader::Nothing, multiLanguageSupport, false},
    {160, "HaveUserAdventureSave", ConditionReader::Game, haveUserAdventureSave, false},
    {161, "HasStoryVoice", ConditionReader::Nothing, hasStoryVoice, false},
    {162, "IsMultiplayer", ConditionReader::Nothing, isMultiplayer, false},
    {163, "IsMultiplayerServer", ConditionReader::Nothing, isMultiplayerServer, false},
    {164, "IsServer", ConditionReader::Nothing, isServer, false},
    {165, "IsMultiplayerClient", ConditionReader::Nothing, isMultiplayerClient, false},
    {166, "IsMultiplayerClientOnly", ConditionReader::Nothing, isMultiplayerClientOnly, false},
    {167, "MultiplayerUIPath", ConditionReader::Nothing, multiplayerUIPath, false},
    {168, "NewWorldUIPath", ConditionReader::Nothing, newWorldUIPath, false},
    {169, "CanGetMoreInternetServers", ConditionReader::Nothing, canGetMoreInternetServers, false},
    {170, "CanSearchForServer", ConditionReader::Nothing, canSearchForServer, false},
    {171, "NoServersFound", ConditionReader::Nothing, noServersFound, false},
    {172, "ItemAlmostBroken", ConditionReader::Player, itemAlmostBroken, false},
    {173, "ItemBroken", ConditionReader::Player, itemBroken, false},
    {174, "CrewUnhappy", ConditionReader::Player, crewUnhappy, false},
    {175, "CrewLeft", ConditionReader::Player, crewLeft, false},
    {176, "HasQuestAnswer0", ConditionReader::Target, hasQuestAnswer<0>, false},
    {177, "HasQuestAnswer1", ConditionReader::Target, hasQuestAnswer<1>, false},
    {178, "HasQuestAnswer2", ConditionReader::Target, hasQuestAnswer<2>, false},
    {179, "HasQuestAnswer3", ConditionReader::Target, hasQuestAnswer<3>, false},
    {180, "EditorFullLevelMode", ConditionReader::Nothing, editorFullLevelMode, false},
    {181, "FoodSupplyLow", ConditionReader::Game, foodSupplyLow, false},
    {182, "DrinkSupplyLow", ConditionReader::Game, drinkSupplyLow, false},
    {183, "ItemSupplyLow", ConditionReader::Game, itemSupplyLow, false},
    {184, "ParentSkillIsPassive", ConditionReader::ParentWidget, parentSkillIsPassive, false},
    {185, "StayStill", ConditionReader::Player, stayStill, false},
    {186, "FullUseSlots", ConditionReader::Nothing, fullUseSlots, false},
    {187, "NewCharacter", ConditionReader::Nothing, newCharacter, false},
    {188, "TradeFinalized", ConditionReader::Player, tradeFinalized, false},
    {189, "TradeFinalizedOtherSide", ConditionReader::Player, tradeFinalizedOtherSide, false},
    {190, "HasTradeWait", ConditionReader::Player, hasTradeWait, false},
    {191, "RequestingTrade", ConditionReader::Player, requestingTrade, false},
    {192, "WeaponEquipped", ConditionReader::Player, weaponEquipped, false},
    {193, "AggressivePets", ConditionReader::Player, aggressivePets, false},
    {194, "DefensivePets", ConditionReader::Player, defensivePets, false},
    {195, "InactivePets", ConditionReader::Player, inactivePets, false},
    {196, "HavePets", ConditionReader::Player, havePets, false},
    {197, "ShowingItems", ConditionReader::Nothing, showingItems, false},
    {198, "CanFight", ConditionReader::Target, canFight, false},
    {199, "HasInventory", ConditionReader::Target, hasInventory, false},
    {200, "IsWarmaster", ConditionReader::Target, isWarmaster, false},
    {201, "OutOfStarSystem", ConditionReader::Player, outOfStarSystem, false},
    {202, "IsGalaxyMap", ConditionReader::Nothing, isGalaxyMap, false},
    {203, "HasSolvedQuest", ConditionReader::Nothing, hasSolvedQuest, false},
    {204, "NotEnoughPowerLoad", ConditionReader::Player, notEnoughPowerLoad, false},
    {205, "AlmostNotEnoughPowerLoad", ConditionReader::Player, almostNotEnoughPowerLoad, false},
    {206, "CanSave", ConditionReader::Player, canSave, true},
    {207, "IsSpecifiedClass", ConditionReader::Player, isSpecifiedClass, false},
    {208, "HaveCovenant", ConditionReader::WidgetEntity, haveCovenant, false},
    {209, "AnyBagsOpen", ConditionReader::Nothing, anyBagsOpen, false},
    {210, "AreLosing", ConditionReader::Game, areLosing, false},
    {211, "AreLosingDiplomatic", ConditionReader::Game, areLosingBy<GameEndDiplomatic>, false},
    {212, "AreLosingMilitary", ConditionReader::Game, areLosingBy<GameEndMilitary>, false},
    {213, "AreLosingEconomic", ConditionReader::Game, areLosingBy<GameEndEconomic>, false},
    {214, "AreLosingQuests", ConditionReader::Game, areLosingBy<43>, false},
    {215, "PlayerFlagSet", ConditionReader::Nothing, playerFlagSet, false},
    {216, "PreviousPlayerFlagSet", ConditionReader::Nothing, previousPlayerFlagSet, false},
    {217, "ReadyChallenge", ConditionReader::Nothing, readyChallenge, false},
    {218, "HaveAnyUnacknowledgedQuests", ConditionReader::Player, haveAnyUnacknowledgedQuests, false},
    {219, "AreIgnoringCovenant", ConditionReader::Covenant, areIgnoringCovenant, false},
    {220, "AlliedWithCovenant", ConditionReader::Covenant, alliedWithCovenant, false},
    {221, "HasWorldName", ConditionReader::Nothing, hasWorldName, false},
    {222, "ShowingLootText", ConditionReader::Nothing, showingItems, false},
    {223, "HasLeadershipQuestAvailable", ConditionReader::Nothing, hasLeadershipQuestAvailable, false},
    {224, "HasLeadershipQuest", ConditionReader::Nothing, hasLeadershipQuest, false},
    {225, "HasCompletedLeadershipQuest", ConditionReader::Game, hasCompletedLeadershipQuest, false},
    {226, "WinGamePreventedDiplomatic", ConditionReader::Nothing, winGamePrevented<GameEndDiplomatic>, false},
    {227, "WinGamePreventedMilitary", ConditionReader::Nothing, winGamePrevented<GameEndMilitary>, false},
    {228, "WinGamePreventedEconomic", ConditionReader::Nothing, winGamePrevented<GameEndEconomic>, false},
    {229, "WinGamePreventedFear", ConditionReader::Nothing, winGamePrevented<GameEndFear>, false},
    {230, "WinGamePreventedLegend", ConditionReader::Nothing, winGamePrevented<GameEndLegend>, false},
};

// Taken from the array itself, so it follows when rows are added: 231 for the rows above. The cast
// to int keeps the range check in findConditionKind a signed comparison, where a negative index
// stays negative.
const int conditionKindCount = static_cast<int>(sizeof conditionKinds / sizeof conditionKinds[0]);

// Fills the field of input that reader names; false when nothing is there.
bool readInput(ConditionReader reader, ConditionInput& input)
{
    // The widget is already in the input when this function is called. The entity, covenant,
    // variable and parent readers start from it, while the others go to the client globals or the
    // local player.
    UIWidget& widget = input.widget;
    // Most cases assign a pointer and compare it with null in one expression. The field is thus
    // written on failure too, but then it holds null and the caller does not run the test.
    switch (reader) {
    case ConditionReader::Nothing:
        // Nothing has to be fetched, so this cannot fail and the last column of such a row is
        // never consulted. The test has to find what it needs by itself.
        return true;
    case ConditionReader::Player:
        // Tests in Player rows run only when this pointer is set, so they can rely on
        // input.player. Before a local player exists, the row's last column answers: LowMana gives
        // false and CanSave gives true.
        return (input.player = localPlayer()) != nullptr;
    case ConditionReader::Target:
        // The client is checked first because the target is asked from it. No client and no target
        // both end as a null entity, and the row cannot tell them apart.
        return (input.entity = gClient ? gClient->getPlayerTarget(true) : nullptr) != nullptr;
    case ConditionReader::WidgetEntity:
        // Fills the same entity field as Target, but from the widget's own entity. A test that
        // reads input.entity therefore depends on its row's reader for whose entity it gets:
        // BossMonster looks at the player's target, EntityDead at the entity of the widget.
        return (input.entity = widget.getEntityClient()) != nullptr;
    case ConditionReader::Covenant:
        // This case and the next fill the same covenant field and differ only in the flag passed
        // to getCovenant, so a test written for one can read the result of the other.
        return (input.covenant = widget.getCovenant(true)) != nullptr;
    case ConditionReader::CovenantOnly:
        return (input.covenant = widget.getCovenant(false)) != nullptr;
    case ConditionReader::UserVar:
        // No field is filled here; only the handle is checked, and the variable is reached through
        // the widget's settings. For UserVarNotSet an invalid handle is itself the positive
        // answer, which is why that row has true in its last column.
        return widget.settings.userVar.isValid(false);
    // The braces are needed because the case declares a variable: without them the jump to the
    // later cases would pass its initialisation, which C++ does not allow.
    case ConditionReader::UserVarText: {
        // A secret variable's text is compared with nothing.
        const UserVar* var = widget.settings.userVar.isValid(false) ? widget.settings.userVar.get() : nullptr;
        // The null check must come first, as isSecret is called through the pointer. A secret
        // variable counts as missing, so TextMatchesUserVar, UserVarDeleteVerification and
        // UserVarMatchesDefault give false for it without looking at its text.
        return var && !var->isSecret();
    }
    case ConditionReader::UserProfile:
        // The profile belongs to the game client, so a missing game client and a missing current
        // user are treated alike, and a UserProfile test gets a profile that is not null.
        return (input.profile = gGameClient ? gGameClient->getCurrentUser() : nullptr) != nullptr;
    case ConditionReader::Game:
        // Here the global itself is the input. Tests in Game rows can use input.game without
        // checking gGameClient again; with no game client, CanReturnToGame answers true and the
        // other Game rows answer false.
        return (input.game = gGameClient) != nullptr;
    case ConditionReader::ParentWidget:
        // This is the pointer that the parentWidget keyword stores. It is null when the menu file
        // names no parent or the lookup failed, and then ParentWidgetSelected, ParentWidgetVisible
        // and ParentSkillIsPassive are false.
        return (input.parent = widget.settings.parentWidget) != nullptr;
    }
    // Reached only by a reader value that has no case above. It counts as missing input, so the
    // test is not run with a field nobody filled. A new reader needs its own case, or its rows
    // will give their last column every time.
    return false;
}

} // namespace

// The table is private to this source file, so other code walks it with this count and
// getConditionKind, from 0 up to the count minus 1.
int getConditionKindCount()
{
    return conditionKindCount;
}

// The checked way into the table, for numbers that may not have a row. The result points into the
// constant table, so it stays valid for the whole run and the caller must not delete it.
const ConditionKind* findConditionKind(UICondition condition)
{
    // The enum value is the table position itself; no search by number or name takes place.
    const int index = static_cast<int>(condition);
    // Both ends are checked before the array is touched. With 231 rows, 230 gives the
    // WinGamePreventedLegend row, while 231 and -1 give null.
    return index >= 0 && index < conditionKindCount ? &conditionKinds[index] : nullptr;
}

// The unchecked way in, meant for an index already known to be in range. The index must be at
// least 0 and below getConditionKindCount(), because a reference, unlike the pointer of
// findConditionKind, has no way to say that there is no such row.
const ConditionKind& getConditionKind(int index)
{
    return conditionKinds[index];
}

// Answers one condition for one widget in three steps: find the row, fetch its input, run its
// test. Each step can end the evaluation, so a test is called only with a known row and with its
// input present. For LowMana, number 54, the row asks for the player, readInput stores the local
// player, and lowMana decides.
bool evaluateConditionKind(UIWidget& widget, UICondition condition)
{
    const ConditionKind* kind = findConditionKind(condition);
    // A number without a row is false. There is no row to take a missing-input answer from, so
    // this case has to be settled before the row is used.
    if (!kind)
        return false;
    // A new input is made for each evaluation, so a pointer fetched for one condition is never
    // carried over to the next, when the player, target or parent may have changed.
    ConditionInput input{widget};
    // Missing input is not always false. With no local player, ValidQuest0 gives false and
    // InvalidQuest0 gives true, so the two stay opposites without either test having to handle a
    // null player.
    if (!readInput(kind->reader, input))
        return kind->whenMissing;
    // The tests share one signature, which lets the table hold them as function pointers. Numbered
    // variants such as validQuest<3> are templates, so the quest slot is fixed in the function and
    // needs no extra column. Rows may share a test: ShowingItems and ShowingLootText both run
    // showingItems and fetch no input, so they answer alike for the same widget.
    return kind->test(input);
}
