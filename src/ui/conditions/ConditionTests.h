/*
 * Each test has the ConditionTest signature, so a table row can hold it as a plain function
 * pointer. The row's reader runs first and fills one field of ConditionInput; the test then turns
 * that field, or what the shared helpers look up, into a yes or no. Tests that use a field such as
 * in.player or in.covenant do so without a null check, so the reader named in a row must match its
 * test. The templates fix a number at compile time, because the signature has no room for another
 * argument.
 */
#pragma once
// The tests of the condition rows (WidgetConditions.cpp), one source file per
// family. Each takes what its row's reader found; a test whose row reads
// nothing looks up what it needs and answers false when something is
// missing, unless its row says otherwise.
#include "core/String.h"
#include "shared/game/GameEndKind.h"
#include "ui/WidgetConditions.h"

// Only a pointer to it is returned here, so a file that looks inside the entry must include the
// full class itself.
class DatabaseEntry;
class QuestClient;

namespace conditions {

// Shared by the families (ConditionHelpers.cpp).
PlayerClient* localPlayer();
// A user variable's value, false / "" / 0 when it does not exist.
bool userFlag(const char* name);
// The String comes back by value, so a c_str() taken straight from the call lasts only to the end
// of that expression, as in std::atoi(userText(name).c_str()). Keep the String itself when the
// pointer must live longer.
String userText(const char* name);
// A missing variable and one that holds 0 give the same answer, so a caller cannot tell them apart
// by this value.
int userInt(const char* name);
// The player-flag copy the client game shows instead of the player's own
// (the character screens' parsed character), else the player's flag.
bool playerFlag(int flag);
// The database entry named after the world being played; null when none.
DatabaseEntry* worldEntry();

// ---- Points, parents, sub-menus and user variables (PointConditions.cpp) ----
bool never(const ConditionInput&);
bool always(const ConditionInput&);
bool attributePoints(const ConditionInput&);
bool skillPoints(const ConditionInput&);
bool parentWidgetSelected(const ConditionInput&);
bool parentWidgetVisible(const ConditionInput&);
bool textMatchesUserVar(const ConditionInput&);
bool statMaxed(const ConditionInput&);
bool baseStatAtMin(const ConditionInput&);
bool submenuSelected(const ConditionInput&);
bool userVarSet(const ConditionInput&);
bool userVarNotSet(const ConditionInput&);
bool userVarHasValue(const ConditionInput&);
bool userVarDeleteVerification(const ConditionInput&);
bool userVarMatchesDefault(const ConditionInput&);
bool multiplayerUIPath(const ConditionInput&);
bool newWorldUIPath(const ConditionInput&);
bool editorFullLevelMode(const ConditionInput&);
bool fullUseSlots(const ConditionInput&);
bool newCharacter(const ConditionInput&);

// ---- Diplomacy and covenants (DiplomacyConditions.cpp) ----
bool atWar(const ConditionInput&);
// This asks about the covenant selected in the game and not about the widget's own, so its row
// must read Game. With nothing selected, index -1, the answer is false.
bool atWarWithCovenant(const ConditionInput&);
bool outstandingDiplomacyRequest(const ConditionInput&);
// Unlike its neighbours, which look up the player's covenant themselves, this one asks the player,
// so its row must read Player.
bool outstandingTradeRequest(const ConditionInput&);
bool outstandingCovenantStatement(const ConditionInput&);
bool beingRaided(const ConditionInput&);
// Wider than beingRaided: whenever that test is true this one is too, so widgets bound to the two
// can show at the same time.
bool beingRaidedOrAttacked(const ConditionInput&);
bool friendBeingRaided(const ConditionInput&);
bool raiding(const ConditionInput&);
// Needs in.covenant. A war or raid treaty recorded on either side is enough, and the player's own
// covenant always counts.
bool importantCovenant(const ConditionInput&);
// Needs in.covenant, which must be another covenant than the player's, not destroyed, and have met
// the player's.
bool aliveKnownAiCovenant(const ConditionInput&);
// The test itself is always true: it runs only once the reader has found a covenant, so the other
// answer comes from the row's whenMissing.
bool covenantValid(const ConditionInput&);
// Unless the user variable rel_simplify is set, this and showTradeRoutes answer true without
// looking at a single covenant.
bool showTreaties(const ConditionInput&);
bool showTradeRoutes(const ConditionInput&);
// The row's reader supplies the entity, but the player's covenant decides; without that covenant
// the answer is false.
bool potentialRecruit(const ConditionInput&);
// Needs in.entity. Any index but -1 counts, the player's own covenant included.
bool haveCovenant(const ConditionInput&);
// Here the player's covenant is asked about the widget's; alliedWithCovenant asks the other way
// round, so it needs no covenant object for the player.
bool areIgnoringCovenant(const ConditionInput&);
bool alliedWithCovenant(const ConditionInput&);

// ---- Targets, vendors and entities (TargetConditions.cpp) ----
bool championMonster(const ConditionInput&);
bool eliteMonster(const ConditionInput&);
bool uniqueMonster(const ConditionInput&);
bool legendMonster(const ConditionInput&);
bool bossMonster(const ConditionInput&);
bool normalVendor(const ConditionInput&);
bool vendorCanRepairItems(const ConditionInput&);
bool vendorCanGamble(const ConditionInput&);
bool vendorCanReducePowerLoad(const ConditionInput&);
bool vendorCanEnhanceItem(const ConditionInput&);
bool vendorCanIncreaseDurability(const ConditionInput&);
bool vendorCanCustomOrder(const ConditionInput&);
bool vendorHasRepairDiscount(const ConditionInput&);
bool vendorCanOrderNewItem(const ConditionInput&);
bool vendorCanOrderNewGoodsItem(const ConditionInput&);
bool vendorCanOrderNewCrew(const ConditionInput&);
bool vendorCanOrderBomb(const ConditionInput&);
bool vendorCanHireSpy(const ConditionInput&);
bool vendorCanRetrain(const ConditionInput&);
bool guardVendor(const ConditionInput&);
bool gambler(const ConditionInput&);
bool lowHealth(const ConditionInput&);
bool lowMana(const ConditionInput&);
bool nearLevelUp(const ConditionInput&);
bool tutorialQuest(const ConditionInput&);
bool entityValid(const ConditionInput&);
bool clientValid(const ConditionInput&);
bool multiplayerClientValid(const ConditionInput&);
bool entityDead(const ConditionInput&);
bool entityHasHealth(const ConditionInput&);
bool entityHasPower(const ConditionInput&);
bool validTimedEvent(const ConditionInput&);
bool canFight(const ConditionInput&);
bool hasInventory(const ConditionInput&);
bool isWarmaster(const ConditionInput&);
bool hasSolvedQuest(const ConditionInput&);

// ---- Quests (QuestConditions.cpp) ----
bool questNotice(const ConditionInput&);
bool hasQuestAvailable(const ConditionInput&);
bool hasQuestAvailableInSystem(const ConditionInput&);
bool hasPurchaseDesire(const ConditionInput&);
bool validSelectedQuest(const ConditionInput&);
bool failedSelectedQuest(const ConditionInput&);
bool completedSelectedQuest(const ConditionInput&);
bool needItemFromSelectedQuest(const ConditionInput&);
bool canSearchForEnemyFromSelectedQuest(const ConditionInput&);
bool canSkipSelectedPlayerQuest(const ConditionInput&);
bool canSkipSelectedQuest(const ConditionInput&);
bool townBeingAttacked(const ConditionInput&);
bool townBeingSieged(const ConditionInput&);
bool timedQuest(const ConditionInput&);
bool timedLeadershipQuest(const ConditionInput&);
// The slot is part of the type, so every slot is a separate function with its own address for a
// row to hold. Since the body is not in this header, the source file that defines it has to
// instantiate each slot in use.
template <int Slot> bool validQuest(const ConditionInput& input);
template <int Slot> bool invalidQuest(const ConditionInput& input);
template <int Answer> bool hasQuestAnswer(const ConditionInput& input);
bool haveAnyUnacknowledgedQuests(const ConditionInput&);
bool hasLeadershipQuestAvailable(const ConditionInput&);
bool hasLeadershipQuest(const ConditionInput&);
bool hasCompletedLeadershipQuest(const ConditionInput&);
// ConditionKind has no field for a kind of win or loss, so the kind is a template argument here,
// as in wonGameBy and areLosingBy.
template <int WinKind> bool winGamePrevented(const ConditionInput& input);

// ---- Game, victory and defeat (GameEndConditions.cpp) ----
bool areGambling(const ConditionInput&);
bool areReducingPowerLoad(const ConditionInput&);
bool areEnhancingItem(const ConditionInput&);
bool areIncreasingDurability(const ConditionInput&);
bool areCustomOrdering(const ConditionInput&);
bool canResumeGame(const ConditionInput&);
bool lostGame(const ConditionInput&);
bool wonGame(const ConditionInput&);
template <int WinKind> bool wonGameBy(const ConditionInput& input);
bool confirmWin(const ConditionInput&);
bool canReturnToGame(const ConditionInput&);
bool adventureTimed(const ConditionInput&);
bool foodSupplyLow(const ConditionInput&);
bool drinkSupplyLow(const ConditionInput&);
bool itemSupplyLow(const ConditionInput&);
bool outOfStarSystem(const ConditionInput&);
bool areLosing(const ConditionInput&);
template <int LosingKind> bool areLosingBy(const ConditionInput& input);
bool hasWorldName(const ConditionInput&);

// ---- Difficulty, class and challenge (ChallengeConditions.cpp) ----
template <int Difficulty> bool canPlayDifficulty(const ConditionInput& input);
// Takes its level from the parsed character's variables, whereas the two range tests below take
// theirs from the widget's text.
bool belowDifficultyMinLevel(const ConditionInput&);
// Includes belowDifficultyMinLevel: a level below the start makes both true, and one too high
// makes only this one true.
bool outOfDifficultyRange(const ConditionInput&);
bool ultimateDifficulty(const ConditionInput&);
// The four class tests compare the PlayerClass variable and ignore their input, so they work
// before a player exists. isSpecifiedClass instead reads the class of the player it is given.
bool playerWarrior(const ConditionInput&);
bool playerRogue(const ConditionInput&);
bool playerPriest(const ConditionInput&);
bool playerMage(const ConditionInput&);
// Needs in.player, as do semiHardcore, canResurrect, cursed, lonerChallenge, hasTeleportStone,
// canSave and isSpecifiedClass.
bool hardcore(const ConditionInput&);
bool semiHardcore(const ConditionInput&);
bool canResurrect(const ConditionInput&);
// Judged by the best saved character and not the current one, so it needs no player.
bool canPlayChallenge(const ConditionInput&);
bool cursed(const ConditionInput&);
bool lonerChallenge(const ConditionInput&);
bool hasTeleportStone(const ConditionInput&);
// Looks up the local player itself, because it can answer true without one; a row that read Player
// would give its whenMissing answer in that case.
bool livesLeft(const ConditionInput&);
bool canSave(const ConditionInput&);
bool isSpecifiedClass(const ConditionInput&);
// Goes through playerFlag, so on the character screens it can answer for the parsed character.
// previousPlayerFlagSet and readyChallenge do the same.
bool playerFlagSet(const ConditionInput&);
bool previousPlayerFlagSet(const ConditionInput&);
bool readyChallenge(const ConditionInput&);

// ---- User profile, unlocks, trophies and saved characters (ProfileConditions.cpp) ----
bool userLoaded(const ConditionInput&);
bool unlocked(const ConditionInput&);
bool validDatabaseEntry(const ConditionInput&);
bool userPoints(const ConditionInput&);
bool bestTrophyBronze(const ConditionInput&);
bool bestTrophySilver(const ConditionInput&);
bool bestTrophyGold(const ConditionInput&);
bool classWonAdventure(const ConditionInput&);
bool tutorialRecommended(const ConditionInput&);
bool newBeastiaryUnlocked(const ConditionInput&);
bool newAwardUnlocked(const ConditionInput&);
bool newSuperSecretUnlocked(const ConditionInput&);
bool specificUnlockUnlocked(const ConditionInput&);
bool scoreTrophyBronze(const ConditionInput&);
bool scoreTrophySilver(const ConditionInput&);
bool scoreTrophyGold(const ConditionInput&);
bool haveUserAdventureSave(const ConditionInput&);
bool hasStoryVoice(const ConditionInput&);

// ---- Platform, multiplayer and interface (InterfaceConditions.cpp) ----
bool miniMapOn(const ConditionInput&);
bool gateMapOn(const ConditionInput&);
bool extraTextEvents(const ConditionInput&);
bool itemSet1(const ConditionInput&);
bool itemSet2(const ConditionInput&);
bool nothingEquipped(const ConditionInput&);
bool isWindows(const ConditionInput&);
bool isMac(const ConditionInput&);
bool multiLanguageSupport(const ConditionInput&);
bool isMultiplayer(const ConditionInput&);
bool isMultiplayerServer(const ConditionInput&);
bool isServer(const ConditionInput&);
bool isMultiplayerClient(const ConditionInput&);
bool isMultiplayerClientOnly(const ConditionInput&);
bool canGetMoreInternetServers(const ConditionInput&);
bool canSearchForServer(const ConditionInput&);
bool noServersFound(const ConditionInput&);
bool parentSkillIsPassive(const ConditionInput&);
bool stayStill(const ConditionInput&);
bool showingItems(const ConditionInput&);
bool isGalaxyMap(const ConditionInput&);
bool anyBagsOpen(const ConditionInput&);

// ---- Items, crew, trade, pets and power (ItemConditions.cpp) ----
bool itemAlmostBroken(const ConditionInput&);
bool itemBroken(const ConditionInput&);
bool crewUnhappy(const ConditionInput&);
bool crewLeft(const ConditionInput&);
bool tradeFinalized(const ConditionInput&);
bool tradeFinalizedOtherSide(const ConditionInput&);
bool hasTradeWait(const ConditionInput&);
bool requestingTrade(const ConditionInput&);
bool weaponEquipped(const ConditionInput&);
bool aggressivePets(const ConditionInput&);
bool defensivePets(const ConditionInput&);
bool inactivePets(const ConditionInput&);
bool havePets(const ConditionInput&);
bool notEnoughPowerLoad(const ConditionInput&);
bool almostNotEnoughPowerLoad(const ConditionInput&);

} // namespace conditions
