// The interface's half of the client game's command table: every command a
// menu, key or the console may run, every list source and condition, with
// the letters, names and help the menu files and the console rely on; the
// skill-level aid; and the server lines a hostile server may send, which
// change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

#include "GameClientTableWorld.h"
#include "client/game/GameClientBridges.h"
#include "client/quests/QuestClient.h"
#include "rules/QuestDefinition.h"

namespace game_client_interface_test {

// Checks the client game's interface commands against a literal copy of their table, then runs
// them in a world built afresh for each test. Input goes in by three routes: gCommandSystem
// directly, as the console or a list lookup does, fromMenu, and fromServer. Results are read back
// from sent(), from the log through logged(), and from the state of game and the player. Tests
// that need a character call makePlayer() first; the registration test leaves it out on purpose,
// because it also checks what the lists give without one.
class GameClientInterfaceTest : public ::testing::Test, public GameClientTableWorld {
  protected:
    void SetUp() override
    {
        // make() returns null on success and otherwise the reason as text, which becomes the
        // failure message. A fatal failure in SetUp makes gtest skip the test body, so no test
        // runs on a half-built world.
        const char* why = make();
        ASSERT_EQ(why, nullptr) << why;
    }
};

struct Row {
    const char* name;
    // Compared as a whole with the command's argTypes, so a changed letter, count or order fails.
    // The letters also decide which lines are turned away before a handler runs:
    // "calculateSkillLevel 1" gives one value for "dd" and prints nothing.
    const char* letters;
    const char* argNames;
    // Matches the command's hidden flag. True marks commands that do nothing when typed at the
    // console, as the War test shows; false marks those the console may run, such as
    // calculateSkillLevel.
    bool internal;
    // Compared letter for letter, odd spellings included, so a help text changed in the table has
    // to be changed here too.
    const char* help;
};

// As the menu files and the console know them, in the order of registration.
const Row interfaceRows[] = {
    {"calculateSkillLevel", "dd", "baseCost skillPoints", false,
     "Gets the skill level from for the given data"},
    {"reloadCollision", "", "", false, "Reloads collision data for models/levels"},
    {"clearOffer", "", "", true, "Clear the current trade offer"},
    {"clearTradeOurSide", "", "", true, "Clear our side of the current trade offer"},
    {"chooseGoldAmount", "i", "side", true, "Choose gold amount"},
    {"addGoldToOffer", "", "", true, "Adds gold to the current trade offer"},
    {"addAllGoldToOffer", "", "", true, "Adds all gold to the current trade offer"},
    {"chooseInfluenceAmount", "i", "side", true, "Choose influence amount"},
    {"addInfluenceToOffer", "", "", true, "Adds influence to the current trade offer"},
    {"chooseCrystalsAmount", "i", "side", true, "Choose crystals amount"},
    {"addCrystalsToOffer", "", "", true, "Adds crystals to the current trade offer"},
    {"chooseOtherCovenant", "ii", "agreementType tradeSide", true, "Choose other covenant"},
    {"addAgreementToOffer", "", "", true, "Adds an agreement to the current trade offer"},
    {"addAdventureToOffer", "", "", true, "Adds adventure to the current trade offer"},
    {"addItemToOffer", "ii", "side itemIndex", true, "Adds item to the current trade offer"},
    {"addTradeRouteToOffer", "i", "tradeRouteType", true, "Adds trade route to the current trade offer"},
    {"addToOffer", "iiI", "side type [amount]", true, "Adds to the current trade offer"},
    {"removeFromOffer", "i", "offerIndex", true,
     "Removes the trade item at the index specified from the trade offer"},
    {"offerTrade", "i", "tradeType", true, "Offers the current trade"},
    {"cancelCurrentTreaty", "", "", true, "Cancels the currently selected treaty"},
    {"finalizeTradeClient", "", "", true, "Finalizes the current trade"},
    {"changeMindAboutTrade", "", "", true, "Change mind about trade"},
    {"requestTradeClient", "", "", true, "Requests a trade"},
    {"cancelTradeRequestClient", "", "", true, "Cancels the outstanding trade request"},
    {"acceptTrade", "", "", true, "Accepts the current trade"},
    {"ignoreTrade", "", "", true, "Ignores the current trade"},
    {"rejectTradeClient", "", "", true, "Rejects the current trade"},
    {"ClientAcceptQuest", "", "", true, "Accepts the current quest"},
    {"ClientSolveQuest", "", "", true, "Solves the current quest"},
    {"ClientSolvePlayerQuest", "", "", true, "Solves the current quest"},
    {"ClientDeclineQuest", "", "", true, "Declines the current quest"},
    {"StartDeclineQuest", "", "", true, "Start decline quest process"},
    {"ClientSkipPlayerQuest", "", "", true, "Skips the current quest"},
    {"ClientSkipQuest", "", "", true, "Skips the current quest"},
    {"ClientIncrementAttribute", "s", "AttributeName", true, "Increments the named attribute"},
    {"ClientDecrementAttribute", "s", "AttributeName", true, "Decrements the named attribute"},
    {"War", "", "", true, "Declares war on current covenant"},
    {"PrevItemComparision", "", "", true, "Goes to the previous item comparision person"},
    {"NextItemComparision", "", "", true, "Goes to the next item comparision person"},
    {"switchItemSetClient", "", "", true, "Switches the players item set"},
    {"selectPlayer", "", "", true, "Selects the player"},
    {"npcRecruit", "b", "joinParty", true,
     "Tries to recruit the currently selected npc to join the covenant/party"},
    {"npcDirectInvite", "", "", true, "Invites a recruited npc to the party"},
    {"npcRemove", "d", "partyMemberNumber", true, "Removes a npc from the party"},
    {"clientForceFood", "d", "partyMemberNumber", true, "Forces the npc to use player's food"},
    {"clientForcePotion", "d", "partyMemberNumber", true, "Forces the npc to use player's potion"},
    {"npcDirectRemove", "", "", true, "Removes a npc from the party"},
    {"npcDirectKick", "", "", true, "Kicks out the specified npc from the covenant"},
    {"npcEquipment", "", "", true, "Shows the currently selected npcs equipment"},
    {"npcRescue", "", "", true, "Tries to rescue the currently selected npc"},
    {"npcDelivery", "", "", true, "Tries to deliver a package to the currently selected npc"},
    {"colonizePlanet", "", "", true, "Tries to colonize the currently selected planet"},
    {"npcEscort", "", "", true, "Tries to escort the currently selected npc"},
    {"selectPartyMember", "d", "partyMemberIndex", true, "Selects the specified party member"},
    {"selectClientEntity", "d", "clientIndex", true, "Selects the specified client entity"},
    {"exportHtml", "s", "whatToExport", false,
     "Exports something to html (character, covenant, or global stats)"},
    {"exportVbulletin", "", "", false, "Exports character to vbulletin format"},
    {"emailCharHtml", "", "", false, "Exports and sets up email with character html"},
    {"randomPlayerName", "", "", true, "Generates a random player name"},
    {"randomPlayerOptions", "", "", true, "Picks random player options"},
    {"parseCharacter", "", "", true, "parses character to get some info"},
    {"deleteCharacter", "", "", true, "Deletes the current character"},
    {"updateParsedCharacter", "", "", true, "Updates the parsed character"},
    {"updateNewCharacterClass", "s", "class", true, "Updates the new character class info"},
    {"updateNewCharacterGender", "s", "gender", true, "Updates the new character class info"},
    {"clearNpcChat", "", "", true, "Clears the chat text from npc"},
    {"chatClient", "s", "chatText", true, "Chat text"},
    {"stopNpcChatSound", "", "", true, "Stops the current npc chat sound"},
    {"selectPrevRecruit", "", "", true, "Selects the previous recruit"},
    {"selectNextRecruit", "", "", true, "Selects the next recruit"},
    {"selectFirstRecruit", "", "", true, "Selects the first recruit"},
    {"nextEnemy", "", "", true, "Selects the next enemy"},
    {"nextEnemyInSight", "", "", true, "Selects the next enemy in sight"},
    {"prevEnemyInSight", "", "", true, "Selects the previous enemy in sight"},
    {"nextAlly", "", "", true, "Selects the next ally"},
    {"startInfluenceRumorClient", "dd", "rumorLevel positive", true,
     "Starts a rumor against the current covenant"},
    {"startRumorClient", "ddb", "rumorLevel positive atPlanet", true,
     "Starts a rumor against the current covenant"},
    {"startPropagandaClient", "db", "rumorLevel atPlanet", true, "Propaganda against the current planet"},
    {"startEspionageClient", "db", "rumorLevel atPlanet", true, "Espionage against the current planet"},
    {"startSabotageClient", "db", "rumorLevel atPlanet", true, "Sabotage against the current planet"},
    {"hireSpyPropagandaClient", "", "", true, "Propaganda using the current planet"},
    {"hireSpyEspionageClient", "", "", true, "Espionage using the current planet"},
    {"hireSpySabotageClient", "", "", true, "Sabotage using the current planet"},
    {"hireSpyPositiveRumorClient", "", "", true, "PositiveRumor using the current planet"},
    {"hireSpyNegativeRumorClient", "", "", true, "NegativeRumor using the current planet"},
    {"selectLifestone", "d", "covenantIndex", true, "Selects the specified covenant's lifestone"},
    {"RepairItemMode", "d", "onOrOff", true, "Turns repair item mode on or off"},
    {"PayCrewMode", "d", "onOrOff", true, "Turns pay crew mode on or off"},
    {"GamblingMode", "d", "onOrOff", true, "Turns gambling mode on or off"},
    {"ReduceItemPowerLoadMode", "d", "onOrOff", true, "Turns reduce item power load mode on or off"},
    {"EnhanceItemMode", "d", "onOrOff", true, "Turns enhance item mode on or off"},
    {"IncreaseItemDurabilityMode", "d", "onOrOff", true, "Turns Increase Item Durability mode on or off"},
    {"CustomOrderMode", "d", "onOrOff", true, "Turns Custom Order mode on or off"},
    {"nextQuickTip", "", "", true, "Shows the next quick tip"},
    {"clearCovenantStatement", "", "", true, "Clear the current covenant statement"},
    {"ignoreCovenant", "d", "ignore", true, "Ignore or stop ignoring a covenant"},
    {"requestBeaconClient", "", "", true, "Requests a beacon from the current covenant"},
    {"newUser", "", "", true, "Creates a new user"},
    {"loadUser", "", "", true, "Loads a user"},
    {"deleteUser", "", "", true, "Deletes the current user"},
    {"deleteUserSaveAdventure", "", "", true, "Deletes the current user adventure save"},
    {"adventureWon", "", "", true, "Adventure won"},
    {"adventureLost", "", "", true, "Adventure lost"},
    {"cheat_lock", "s", "unlockName", false, "Locks the specified thing"},
    {"selectBestAdventure", "sss", "worldUuserVar unlockText defaultValue", true,
     "Selects the best adventure available"},
    {"updateStory", "ss", "userVar storyUserVar", true, "Updates the story"},
    {"playStoryVoice", "sB", "userVar force", true, "Play the story dialog"},
    {"stopStoryVoice", "", "", true, "Stops the story dialog"},
    {"useCurrentPowerup", "", "", true, "Uses the current powerup"},
    {"pickRandomHybrid", "", "", true, "Pick a random hybrid class"},
    {"rotateUserSlots", "dd", "start end", true, "Rotates the specified user slots"},
    {"startNewWorld", "", "", true, "Starts a new world"},
    {"ClientRepairAll", "", "", true, "Repair all items"},
    {"ClientRepairStructure", "", "", true, "Repair structure"},
    {"ClientOrderNewItem", "", "", true, "Order new item"},
    {"ClientOrderNewGoodsItem", "", "", true, "Order new goods item"},
    {"ClientOrderNewCrew", "", "", true, "Order new crew"},
    {"ClientOrderBomb", "", "", true, "Order bomb"},
    {"test_checkFiles", "", "", false, "Checks some files to make sure everything is ok"},
    {"test_checkTextures", "", "", false, "Checks all textures to make sure everything is ok"},
    {"checkUnlocks", "", "", false, "Updates unlocks"},
    {"ClientSearchForItem", "d", "playerQuestIndex", false, "Searches for the item need by this quest"},
    {"ClientSearchForEnemy", "d", "playerQuestIndex", false, "Searches for the enemy in this quest"},
    {"ClientGetRelationCauses", "", "", false,
     "Queries the server for the relation causes for the current covenant"},
    {"ClientGetPlanetStatus", "", "", false,
     "Queries the server for status of the currently selected planet"},
    {"PrevCovenant", "", "", true, "Changes to the previous covenant"},
    {"NextCovenant", "", "", true, "Changes to the next covenant"},
    {"CeasefireClient", "", "", true, "Tries to get a ceasefire from the current covenant"},
    {"ChoosePersistentWorldDefault", "", "", true, "Chooses best default for the next persistent world"},
    {"ChooseWorldDifficultyLevelDefault", "", "", true, "Chooses best default difficulty level"},
};

// Compared with listRows() index by index, so a new source must be put at the same place in both
// lists, not just added to each.
const char* const listSources[] = {
    "getTradePlayerMoneyInfluence",
    "getTradeOtherMoneyInfluence",
    "getTradePlayerInfluence",
    "getTradeOtherInfluence",
    "getTradePlayerCrystals",
    "getTradeOtherCrystals",
    "getTradePlayerGold",
    "getTradeOtherGold",
    "getTradePlayerAllMoney",
    "getTradeOtherAllMoney",
    "getTradePlayerItems",
    "getTradeAllPlayerItems",
    "getTradeOtherItems",
    "getTradePlayerTreaties",
    "getTradeOtherTreaties",
    "getTradePlayerContacts",
    "getTradeOtherContacts",
    "getTradeOtherJumpGates",
    "getTradePlayerPlanets",
    "getTradePlayerTechnology",
    "getTradePlayerOffer",
    "getTradeOtherOffer",
    "getIncomingTradePlayerOffer",
    "getIncomingTradeOtherOffer",
    "getCurrentTreaties",
    "getCovenantsForAgreement",
    "getNpcList",
    "getGateList",
    "getAvailableQuests",
    "getCompletedQuests",
    "getAvailableCovenantQuests",
    "getCompletedCovenantQuests",
    "getAvailableLeadershipQuests",
    "getAvailableCharacters",
    "getNumCovenantOptions",
    "getWorldNames",
    "getUserWorldNames",
    "getClassNames",
    "getUserClassNames",
    "getOtherKnownCovenantsFromRace",
    "getOtherKnownCovenantsFromPlanet",
    "getAvailableUsers",
    "getAvailablePaceWorldModifiers",
    "getAvailableNpcPaceWorldModifiers",
    "getAvailableWorldSizes",
    "getAvailableWorldTimes",
    "getAvailableWorldShapes",
    "getAvailableLeadershipInvolvement",
    "getPersistentWorldNames",
};

// In the order of conditionRows(). Each is expected to answer false in the bare world of the
// registration test, where no character has been made.
const char* const conditions[] = {"verifyCharName", "verifyClass", "verifyUserName"};

// Sources excused from the rule that a list is empty without a character. The names are matched by
// strcmp against listSources, so one misspelt here would fall back under that rule and fail as
// soon as its source returns an entry.
const char* const characterFreeSources[] = {
    "getClassNames", "getUserClassNames", "getNumCovenantOptions", "getWorldNames", "getUserWorldNames",
    "getAvailablePaceWorldModifiers", "getAvailableNpcPaceWorldModifiers", "getAvailableWorldSizes",
    "getAvailableWorldTimes", "getAvailableWorldShapes", "getAvailableLeadershipInvolvement",
    "getPersistentWorldNames"};

// Runs without makePlayer(), which is what lets the empty-list check further down mean anything.
TEST_F(GameClientInterfaceTest, EveryInterfaceCommandListSourceAndConditionIsRegistered)
{
    // The sizes must agree before the loop, because the same index is used on both tables and a
    // shorter registered table would be read past its end. That is why this is an ASSERT and not
    // an EXPECT.
    ASSERT_EQ(GameClientCommands::interfaceRows().size(), std::size(interfaceRows));
    for (size_t i = 0; i < std::size(interfaceRows); ++i) {
        const Row& row = interfaceRows[i];
        SCOPED_TRACE(row.name);
        // Checks the order of registration. The lookup by name that follows would find the command
        // wherever it stood, so it can't notice two rows that have changed places.
        EXPECT_STREQ(GameClientCommands::interfaceRows()[i].name, row.name);
        const CommandInfo* info = gCommandSystem->findCommand(row.name);
        // Fatal, since the lines below read through the pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->argTypes, row.letters);
        EXPECT_EQ(info->argNames, row.argNames);
        EXPECT_EQ(info->help, row.help);
        EXPECT_EQ(info->hidden, row.internal);
        // Expected of every row, even those that act on a player: the command system is not to
        // hold them back itself when there is no character.
        EXPECT_FALSE(info->needsPlayer);
        // Equality rather than a bit test, so an additional flag on a command fails as well as a
        // missing one.
        EXPECT_EQ(info->flags, static_cast<unsigned>(CommandInterface)) << "menus run it; the server may not";
        EXPECT_TRUE(info->callback);
        // The ordinary callback must be set and the server one empty.
        EXPECT_FALSE(info->serverCallback);
    }

    // The first registration of a list source or condition holds: one made
    // now is ignored for every name the table registered.
    ASSERT_EQ(GameClientCommands::listRows().size(), std::size(listSources));
    for (size_t i = 0; i < std::size(listSources); ++i) {
        SCOPED_TRACE(listSources[i]);
        EXPECT_STREQ(GameClientCommands::listRows()[i].name, listSources[i]);
        // A decoy that adds one blank entry. Had it replaced the table's source, a source that is
        // empty here would return one entry instead of none, and the size comparison below would
        // fail.
        gCommandSystem->registerInfoProc(listSources[i],
                                         [](std::vector<Info>& out) { out.push_back(Info()); });
        std::vector<Info> own;
        // Calls the table's function directly to get the reference size, going round the command
        // system; the lookup by name afterwards has to give as many entries.
        GameClientCommands::listRows()[i].fill(own);
        std::vector<Info> list;
        gCommandSystem->getInfoList(listSources[i], list);
        EXPECT_EQ(list.size(), own.size()) << "the table's source answers, not the later one";
        // The new-character and new-world screens list the rules' choices,
        // which need no character.
        const bool needsCharacter = std::none_of(std::begin(characterFreeSources), std::end(characterFreeSources),
                                                 [&](const char* name) { return std::strcmp(name, listSources[i]) == 0; });
        // The excused sources are only compared with their own direct result. They are not
        // required to return anything, so a list that happens to be empty in this world doesn't
        // fail.
        if (needsCharacter) {
            EXPECT_TRUE(list.empty()) << "no character: an empty list";
        }
    }
    ASSERT_EQ(GameClientCommands::conditionRows().size(), std::size(conditions));
    for (size_t i = 0; i < std::size(conditions); ++i) {
        SCOPED_TRACE(conditions[i]);
        EXPECT_STREQ(GameClientCommands::conditionRows()[i].name, conditions[i]);
        // The decoy answers true and the table's condition false, so a false result shows that the
        // earlier registration still answers.
        gCommandSystem->registerVerifyProc(conditions[i], [] { return true; });
        EXPECT_FALSE(gCommandSystem->runVerifyProc(conditions[i]));
    }
}

// The same command by all three routes, with a different outcome for each: ignored from the
// console, logged as unknown from the server, and run from a menu.
TEST_F(GameClientInterfaceTest, InternalCommandsRunOnlyFromMenusAndNeverFromTheServer)
{
    makePlayer();
    // War takes no argument and acts on the selected covenant, so this 2 is the one that comes
    // back in "declareWar 2" at the end.
    game->selectedCovenant = 2;
    const size_t lines = w.world.log().lines().size();
    // The return value tells whether the name is known, not whether anything ran. That is why the
    // next two checks look at the sent lines and the log.
    EXPECT_TRUE(gCommandSystem->execute("War", false)) << "known, not run";
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(w.world.log().lines().size(), lines) << "and nothing printed";

    // A server line gets the same answer as a name that does not exist, so the log gives no hint
    // that the command is there but barred.
    fromServer("War");
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(logged("Unknown command - War"), 1);

    EXPECT_TRUE(fromMenu("War"));
    // Comparing the whole vector proves that exactly one line went out, so neither earlier attempt
    // left one behind.
    EXPECT_EQ(sent(), std::vector<String>{"declareWar 2"});
}

// Each level costs one point more than the one before, starting at the base cost, and the count
// stops at the first level the remaining points can't pay for.
TEST_F(GameClientInterfaceTest, TheSkillLevelAidCountsWhatThePointsBuy)
{
    // Base 1 with 10 points pays 1+2+3+4 and gives 4. Base 5 with 4 points can't pay for the first
    // level. Base 0 with no points gets one free level, then stops because the next costs 1.
    struct Case {
        const char* line;
        const char* logged; // null: refused silently
    } cases[] = {
        {"calculateSkillLevel 1 10", "Skill level = 4\n"},
        {"calculateSkillLevel 5 4", "Skill level = 0\n"},
        {"calculateSkillLevel 0 0", "Skill level = 1\n"},
        {"calculateSkillLevel 1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t before = w.world.log().lines().size();
        // True even for the line that lacks an argument, since the name is known. Only the
        // unchanged log shows that it was refused.
        EXPECT_TRUE(gCommandSystem->execute(c.line, false)) << "typed at the console";
        const auto lines = w.world.log().lines();
        if (!c.logged) {
            EXPECT_EQ(lines.size(), before);
            continue;
        }
        // Fatal, because the next check reads the last line and must not mistake an older one for
        // this result.
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_EQ(lines.back().second, c.logged);
    }

    // Bounded: no overflow, no endless count.
    using game_client_commands::countSkillLevels;
    // The levels cost 1+2+...+n = n(n+1)/2. For n = 65535 that is 2147450880, which still fits
    // INT_MAX; one level more would need 2147516416.
    EXPECT_EQ(countSkillLevels(1, INT_MAX), 65535);
    // Levels with a negative cost add points instead of spending them, so from INT_MIN the count
    // would run for billions of steps and the points would outgrow an int. The cap has to end it.
    EXPECT_EQ(countSkillLevels(INT_MIN, INT_MAX), game_client_commands::maxSkillLevels);
    // The first three levels raise the points from 0 to 6, the free one leaves them there, and 1,
    // 2 and 3 spend them. The next would cost 4.
    EXPECT_EQ(countSkillLevels(-3, 0), 7) << "-3, -2, -1, 0, 1, 2 and 3 leave nothing";
    // One level uses up all the points. The cost of the next would be INT_MAX + 1, which an int
    // can't hold, so the step to it must not overflow.
    EXPECT_EQ(countSkillLevels(INT_MAX, INT_MAX), 1);
    EXPECT_EQ(countSkillLevels(10, -5), 0);
}

// A step skips the player's own covenant, those that have not met it and those destroyed, and
// wraps round at both ends. With nobody eligible the selection stays as it was.
TEST_F(GameClientInterfaceTest, CovenantSelectionStepsThroughTheMetAndLiving)
{
    makePlayer();
    game->setSelectedCovenant(2);
    fromMenu("NextCovenant");
    EXPECT_EQ(game->getSelectedCovenant(), 2) << "only the player's covenant is known";
    fromMenu("PrevCovenant");
    EXPECT_EQ(game->getSelectedCovenant(), 2);

    // Covenant 0 is the player's; 1, 3 and 4 met it; 3 is destroyed.
    for (int i : {1, 3, 4})
        game->getCovenant(i, false)->setTreaty(0, CovenantTreatyPeace);
    // It keeps its treaty with covenant 0, so it still counts as met; only the destroyed flag
    // takes it out of the round.
    game->getCovenant(3, false)->destroyed = true;
    // Starting at 2, the step passes destroyed 3 and lands on 4, then wraps past the player's 0 to
    // 1. From 1 it passes 2, which never met the player, and 3, and reaches 4 again.
    const int next[] = {4, 1, 4, 1};
    for (int expected : next) {
        fromMenu("NextCovenant");
        EXPECT_EQ(game->getSelectedCovenant(), expected);
    }
    // Starts from 1, where the loop above ended. Stepping back passes 0 and wraps to 4, then
    // passes 3 and 2 to reach 1.
    const int previous[] = {4, 1, 4};
    for (int expected : previous) {
        fromMenu("PrevCovenant");
        EXPECT_EQ(game->getSelectedCovenant(), expected);
    }
    // With nothing selected, a step back must still find the last eligible covenant and not use -1
    // as an index.
    game->setSelectedCovenant(-1);
    fromMenu("PrevCovenant");
    EXPECT_EQ(game->getSelectedCovenant(), 4);
}

// Seen from selected covenant 3, covenant 4 has met only the player and 2 has met only covenant 3,
// so 1 alone is left. Covenant 3 itself and the player's 0 stay out of the list as well.
TEST_F(GameClientInterfaceTest, OtherKnownCovenantsAreThoseBothSidesHaveMet)
{
    makePlayer();
    // 1 and 4 met the player's covenant; 1 and 2 met covenant 3.
    for (int i : {1, 4})
        game->getCovenant(i, false)->setTreaty(0, CovenantTreatyPeace);
    for (int i : {1, 2})
        game->getCovenant(i, false)->setTreaty(3, CovenantTreatyPeace);
    // The player's covenant and the selected one have met too, so the test also shows that neither
    // is listed as a third party.
    game->getCovenant(3, false)->setTreaty(0, CovenantTreatyPeace);
    game->setSelectedCovenant(3);
    std::vector<Info> list;
    gCommandSystem->getInfoList("getOtherKnownCovenantsFromRace", list);
    ASSERT_EQ(list.size(), 1u);
    // The value is the covenant's index as text, the form a command argument takes; the text is
    // the name shown to the player.
    EXPECT_EQ(list[0].value, "1");
    EXPECT_EQ(list[0].text, game->getCovenantName(1));

    // The target's covenant; none without a target.
    list.clear();
    // The selection is still 3 here, so the empty result shows that this source goes by the
    // player's target and not by the selected covenant.
    gCommandSystem->getInfoList("getOtherKnownCovenantsFromPlanet", list);
    EXPECT_TRUE(list.empty());
}

// The arguments give a start and an end slot, and the rotation runs from one to the other, so
// swapping them turns the direction round. Slots outside the range keep their contents.
TEST_F(GameClientInterfaceTest, RotatingUseSlotsMovesEachOnePlaceTowardTheEnd)
{
    makePlayer();
    // Marks slot i with i as its second value, so the slot a marker started in can be read off
    // after the move.
    auto fill = [this] {
        for (int i = 0; i < 8; ++i)
            player()->setUseSlot(i, UseSlotInfo::KindSkill, 0, i, -1, true);
    };
    // Reads back only the second value, the marker set by fill. The other outputs are there
    // because getUseSlot takes them all.
    auto contents = [this] {
        std::vector<int> slots;
        for (int i = 0; i < 8; ++i) {
            int kind, first, second, third;
            bool flag;
            player()->getUseSlot(i, kind, first, second, third, flag);
            slots.push_back(second);
        }
        return slots;
    };
    // For 2 to 5, slots 2, 3 and 4 move up one and the content of 5 drops into 2. For 5 to 2 they
    // move down and the content of 2 ends in 5. Equal ends change nothing, and an end outside the
    // slots leaves all of them alone instead of being clamped.
    struct Case {
        const char* line;
        std::vector<int> slots;
    } cases[] = {
        {"rotateUserSlots 2 5", {0, 1, 5, 2, 3, 4, 6, 7}},
        {"rotateUserSlots 5 2", {0, 1, 3, 4, 5, 2, 6, 7}},
        {"rotateUserSlots 4 4", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"rotateUserSlots 2 100", {0, 1, 2, 3, 4, 5, 6, 7}},
        {"rotateUserSlots -1 3", {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Refilled for each case, or a rotation would start from the order the last one left.
        fill();
        fromMenu(c.line);
        EXPECT_EQ(contents(), c.slots);
    }
}

TEST_F(GameClientInterfaceTest, UserCommandsFindNoCurrentUser)
{
    makePlayer();
    // With no current user to check unlocks against, the command falls back to its third argument
    // and stores that in the variable named by the first.
    fromMenu("selectBestAdventure PickedWorld Adventure World");
    EXPECT_EQ(gUserVarSystem->getStringVar("PickedWorld"), "World");
    const size_t lines = w.world.log().lines().size();
    // Without a user these still count as run and return true, but must not print a line.
    for (const char* line : {"newUser", "loadUser", "cheat_lock World"})
        EXPECT_TRUE(fromMenu(line)) << line;
    EXPECT_EQ(w.world.log().lines().size(), lines);

    // Winning works without a user as well: both the result and the hold on the game's end are
    // set.
    fromMenu("adventureWon");
    EXPECT_TRUE(game->won);
    EXPECT_TRUE(game->gameEndHold);
}

// Seven quests, each in a different state, show what drops out of each list. An available list
// leaves out quests that are complete, failed, hidden or already held by the player.
TEST_F(GameClientInterfaceTest, QuestListsOfferWhatThePlayerMayTakeAndShowWhatIsDone)
{
    PlayerClient* own = makePlayer();
    QuestDefinition* plain = gGameRules->findQuestDefinitionByType(QuestTypeKillMonsters);
    QuestDefinition* hidden = gGameRules->findQuestDefinitionByType(QuestTypeBoss);
    QuestDefinition* leading = gGameRules->findQuestDefinitionByType(QuestTypeUniqueMonsterSpotted);
    // The three must be different definitions, because the flags below are set on the definitions
    // themselves. If two were the same, hiding one kind of quest would hide the other too.
    ASSERT_TRUE(plain && hidden && leading && plain != hidden && hidden != leading && plain != leading);
    // These flags live in the shared rules, so the test sets each one it depends on, including the
    // two false ones, and doesn't rely on the values the rules data happens to hold.
    ScopedValue<bool> hide(hidden->stayHidden, true);
    ScopedValue<bool> lead(leading->leadership, true);
    ScopedValue<bool> notHidden(plain->stayHidden, false);
    ScopedValue<bool> notLeading(plain->leadership, false);
    // 0 open, 1 complete, 2 failed, 3 hidden, 4 held by the player, 5 a
    // leadership quest, 6 a held leadership quest.
    auto quest = [](QuestDefinition* definition, int index) {
        auto* made = new QuestClient;
        made->definition = definition;
        made->questLevel = 0;
        // The index equals the quest's place in game->quests. The offers below and the player's
        // held copies refer to a quest by this number.
        made->questIndex = index;
        return made;
    };
    QuestDefinition* definitions[] = {plain, plain, plain, hidden, plain, leading, leading};
    for (int i = 0; i < 7; ++i)
        game->quests.push_back(quest(definitions[i], i));
    game->quests[1]->completed = true;
    game->quests[2]->failed = true;
    // The player owns its slots: fill them, never replace them.
    const std::unique_ptr<QuestClient> first(quest(plain, 4)), second(quest(leading, 6));
    *own->questSlots[0] = *first;
    *own->questSlots[1] = *second;

    EntityClient* giver = addEntity(120);
    // The quest giver and covenant 2 offer the same five quests, so both pairs of lists must sort
    // them alike. Neither offers 5 or 6, yet the leadership list still has to find 5.
    giver->questIds = {0, 1, 2, 3, 4};
    game->getCovenant(2, false)->offeredQuests = {0, 1, 2, 3, 4};
    game->setSelectedCovenant(2);
    auto values = [](const char* source) {
        std::vector<Info> list;
        gCommandSystem->getInfoList(source, list);
        std::vector<String> out;
        for (const Info& info : list)
            out.push_back(info.value);
        return out;
    };
    // Checked before the target is set: the quests are offered by the giver, and without a target
    // there is nobody to ask.
    EXPECT_TRUE(values("getAvailableQuests").empty()) << "no target";
    own->setTarget(giver, true);
    // Of quests 0 to 4, 1 is complete, 2 failed, 3 hidden and 4 held in the player's first slot,
    // which leaves 0 as available and 1 as completed. Of the leadership quests, 6 is held in the
    // second slot, which leaves 5.
    struct Case {
        const char* source;
        std::vector<String> values;
    } cases[] = {
        {"getAvailableQuests", {"0"}},           {"getCompletedQuests", {"1"}},
        {"getAvailableCovenantQuests", {"0"}},   {"getCompletedCovenantQuests", {"1"}},
        {"getAvailableLeadershipQuests", {"5"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(values(c.source), c.values) << c.source;
}

TEST_F(GameClientInterfaceTest, TheCrewListShowsEachRecruitsTextWithItsSlot)
{
    makePlayer();
    // Slots 0 and 2 are written below, so the vector must already have at least three; indexing
    // past its end would be undefined.
    ASSERT_GE(covenant->recruits.size(), 3u);
    covenant->recruits[0] = std::make_unique<RecruitClient>();
    covenant->recruits[0]->text = "Mara";
    covenant->recruits[2] = std::make_unique<RecruitClient>();
    covenant->recruits[2]->text = "Orin";
    std::vector<Info> list;
    gCommandSystem->getInfoList("getNpcList", list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text, "Mara");
    EXPECT_EQ(list[0].value, "0");
    EXPECT_EQ(list[1].text, "Orin");
    // Slot 1 is empty and skipped, yet the second entry keeps the value 2. The value is the
    // recruit's slot and not its row in the list, so using the row number would pick the wrong
    // recruit.
    EXPECT_EQ(list[1].value, "2");
}

// Lines a hostile server may send: numbers outside what they name, values
// that are no number, unknown ids and wrong argument counts. None changes
// the player or the game, none crashes.
TEST_F(GameClientInterfaceTest, HostileServerLinesChangeNothing)
{
    PlayerClient* own = makePlayer();
    own->setEntityIndex(100);
    EntityClient* mirror = addEntity(120);
    own->warpTo(Position(1, Vector2(50.0f, 60.0f)));
    // 1e39 is a number but too large for a float, so it passes the letters and the handler has to
    // refuse it. "shake 1e38 1e-38" has two values that fit, but their quotient, the decay, does
    // not. Entity 121 was never added, while 120 exists and is used with bad times and types.
    struct Case {
        const char* line;
        // The handler's developer line; else the line is refused by its
        // letters ("nan" is no number for an "f").
        bool refusedLine;
    } cases[] = {
        {"warp 1 nan 5", false},
        {"warp 1 5 1e39", true},
        {"warp 999 5 5", true},
        {"warp -1 5 5", true},
        {"warp x 5 5", true},
        {"warp 1 1e30 5", true},
        {"dmg 4100 5", true},
        {"dmg 121 5", true},
        {"timer 120 1e39 1", true},
        {"timer 120 1 99", true},
        {"timer 120 1 -1", true},
        {"itemTimer 9 1", true},
        {"itemTimer -1 1", true},
        {"itemTimer 1 1e39", true},
        {"usedSkill 3 0 1", true},
        {"usedSkill 0 20 1", true},
        {"usedSkill -1 0 1", true},
        {"usedItem 999 0 1", true},
        {"installItem 0 99999", true},
        {"itemReuseTime 0 0 1e39", true},
        {"warpDir 1e39", true},
        {"warpDir nan", false},
        {"shake 1e39 1", true},
        {"shake nan 1", false},
        {"shake 1e38 1e-38", true},
        {"PlanetStatus 1 2 3 4 1e39 6 7 8 9 10", true},
        {"RelationCauses 1 2 3 4 5 6 7 8 9 nan", true},
        {"kill 99999999", true},
        {"death -5", true},
        {"covenantStatement 40 hello", true},
        {"offerExpired 99", true},
        {"dipRes 99 1", true},
        {"dipRes 1 -3", true},
        {"PlanetStatus 1 2", false},
        {"RelationCauses 1 2 3 4 5 6 7 8 9 10 11", false},
        {"timer 120", false},
        {"usedItem", false},
    };
    // Valid reports come first, so that a bad line which got through would overwrite something the
    // checks below can see.
    fromServer("PlanetStatus 5 6 1 2 3 4 5 6 7 8");
    fromServer("RelationCauses 1 2 3 4 5 6 7 8 9 10");
    fromServer("shake 2 4");
    mirror->startTimer(3.0f, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // logged() counts over the whole log, so the count before the line is subtracted to get
        // what this line added.
        const int refused = logged("Server line refused");
        fromServer(c.line);
        // One refusal line at most, and none when the letters already stopped it, so the handler
        // can't have been reached in those cases.
        EXPECT_EQ(logged("Server line refused") - refused, c.refusedLine ? 1 : 0);
    }
    EXPECT_TRUE(sent().empty()) << "no warp confirmed";
    EXPECT_EQ(own->getPosition().level, 1);
    EXPECT_EQ(own->getPosition().x, 50.0f);
    EXPECT_EQ(own->getPosition().y, 60.0f);
    // Needs its own check, because a NaN fails every ordinary comparison and would then spread
    // through whatever is computed from the direction.
    EXPECT_FALSE(std::isnan(own->getDirection()));
    EXPECT_EQ(mirror->getTimerType(), 2);
    EXPECT_EQ(mirror->getTimerDuration(), 3.0f);
    EXPECT_TRUE(mirror->damageEvents.empty());
    EXPECT_EQ(game->shake.strength, 2.0f);
    // The decay is strength divided by time, 2 / 4 from the valid shake line.
    EXPECT_EQ(game->shake.decay, 0.5f);
    // The refused report begins with 1 and has its bad value in fifth place, which is
    // rateMinerals. A 5 here shows that a report is checked as a whole before any of it is stored.
    EXPECT_EQ(game->serverReports().getPlanetStatus().storageFood, 5);
    EXPECT_EQ(game->serverReports().getPlanetStatus().rateMinerals, 3.0f);
    // The causes count from 0, so index 9 is the tenth value, the place where the refused line has
    // its nan.
    EXPECT_EQ(game->serverReports().getRelationCause(9), 10.0f);
    for (int i = 0; i < PlayerClient::timerCount; ++i)
        EXPECT_FALSE(own->itemTimers[i].isActive()) << i;
}

// The accepted counterpart of the refused lines: well-formed values must land in the right field,
// in the right order.
TEST_F(GameClientInterfaceTest, TheServersReportsAndTimersReachTheirHolders)
{
    PlayerClient* own = makePlayer();
    own->setEntityIndex(100);
    EntityClient* mirror = addEntity(120);
    addEntity(100);
    // The amount is text and not a plain number, so the quoted string is accepted and queued as
    // one damage event on the entity.
    fromServer("dmg 120 \"^c00412\"");
    EXPECT_EQ(mirror->damageEvents.size(), 1u);
    fromServer("dmg -1 5");
    // Duration comes before type in the line, the reverse of the checks below it.
    fromServer("timer 120 2.5 3");
    EXPECT_EQ(mirror->getTimerType(), 3);
    EXPECT_EQ(mirror->getTimerDuration(), 2.5f);

    // The player's ship destroyed closes the menu that shows it.
    w.hooks.popped.clear();
    // Type 8 on the player's own entity also closes a menu. The list of closed menus is emptied
    // just before, so the one entry found must come from this line.
    fromServer("timer 100 1 8");
    EXPECT_EQ(game->getEntity(100)->getTimerType(), 8) << "the table's mirror, not the player object";
    EXPECT_EQ(w.hooks.popped, std::vector<String>{"PlayerDead"});

    // The decay is strength divided by time, so a time of 0 has to be caught before the division.
    // It clears the strength instead of leaving a shake that never fades.
    fromServer("shake 3 0");
    EXPECT_EQ(game->shake.strength, 0.0f) << "a time of 0 stops the shake";
    fromServer("shake 3 2");
    EXPECT_EQ(game->shake.strength, 3.0f);
    EXPECT_EQ(game->shake.decay, 1.5f);

    // Each value is different, so two fields swapped in reading the line would show up in the
    // fields checked below.
    fromServer("PlanetStatus 10 20 1.5 2.5 3.5 4.5 5.5 6.5 7.5 8.5");
    const PlanetStatus& status = game->serverReports().getPlanetStatus();
    EXPECT_EQ(status.storageFood, 10);
    EXPECT_EQ(status.storageMinerals, 20);
    EXPECT_EQ(status.rateFood, 1.5f);
    EXPECT_EQ(status.ratePopulation, 6.5f);
    EXPECT_EQ(status.ninth, 7.5f);
    EXPECT_EQ(status.shipTime, 8.5f);

    // The quotes keep the words together as one argument; without them the space would split the
    // text in two.
    fromServer("npcChat \"Welcome aboard\"");
    EXPECT_EQ(game->serverReports().getNpcChatText(), "Welcome aboard");
    fromServer("wonGameText \"You won\"");
    EXPECT_EQ(game->serverReports().getWonGameText(), "You won");
    ASSERT_FALSE(own->logLines.empty());
    // The winning text is kept in the reports and also written to the player's log. findFirst
    // gives -1 when the text is not found.
    EXPECT_NE(own->logLines.back().findFirst("You won"), -1);

    fromServer("warpDir 90");
    EXPECT_EQ(own->getDirection(), 90.0f);
    // The server's direction has to reach both the direction and yaw, or the two would disagree
    // after a warp.
    EXPECT_EQ(own->yaw, 90.0f);
    // Index 0 is accepted but starts no timer, unlike 2, which runs. Indexes such as -1 and 9 are
    // refused outright, as the test above shows.
    fromServer("itemTimer 0 5");
    fromServer("itemTimer 2 5");
    EXPECT_FALSE(own->itemTimers[0].isActive());
    EXPECT_TRUE(own->itemTimers[2].isActive());
}

} // namespace game_client_interface_test
