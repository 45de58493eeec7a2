/*
 * Builds three fixed tables that pair a text name with the function that carries it out: commands,
 * lists and conditions. Command rows also hold an argument pattern, argument names and a help
 * line, while list and condition rows hold only the name and the function. Each table is a static
 * local, filled on the first call of its accessor and handed out by const reference after that, so
 * the three can be asked for in any order. The command and condition tables are written out in
 * full, while the list table joins rows generated from TradeLists::sources to a handwritten set.
 * Nothing is run here beyond building the rows; the handlers are only stored.
 */
#include "client/game/GameClientCommands.h"

#include <utility>

#include "client/covenants/PlayerCovenantCommands.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientBridges.h"
#include "client/game/GameServiceCommands.h"
#include "client/game/UserProfile.h"
#include "client/game/NewCharacterScreen.h"
#include "client/game/NewWorldScreen.h"
#include "client/game/QuestSearchCommands.h"
#include "client/game/TradeLists.h"
#include "client/game/TradeOrderCommands.h"
#include "client/game/SaveFileCommands.h"

namespace game_client_commands {

// Rows whose handlers come with the subsystems named: each line is taken
// and does nothing yet; each list stays empty.


// Until the local player's power-up slot exists:
void useCurrentPowerupStandIn(const CommandArgs&) {}


} // namespace game_client_commands

// Returns the command table, building it on the first call and handing back the same vector on
// each later one. The using directive is needed because the handlers live in the
// game_client_commands namespace, outside GameClientCommands, and the rows name them without a
// qualifier. A handler has to be declared before this point, either by one of the headers included
// above or in the namespace block just before, as useCurrentPowerupStandIn is with its single
// const CommandArgs& parameter.
const std::vector<GameClientCommandRow>& GameClientCommands::interfaceRows()
{
    using namespace game_client_commands;
    // Values are positional, so a new row must keep their order. The pattern has one letter for
    // each word in the names string: "ddb" goes with rumorLevel, positive and atPlanet, and in
    // "iiI" the capital lines up with the bracketed [amount]. Rows without arguments use two empty
    // strings. The flag before the 0 differs between rows, false for reloadCollision but true for
    // clearOffer, so check it when copying a neighbour. Template handlers fix their variant at
    // compile time: hireSpyNegativeRumorClient gets hireSpy<4>, ClientOrderBomb gets
    // vendorOrder<5>. A changed number still compiles but runs another variant under the same name
    // and help text.
    static const std::vector<GameClientCommandRow> rows = {
        {"calculateSkillLevel", "dd", "baseCost skillPoints", false, 0,
         "Gets the skill level from for the given data", calculateSkillLevel},
        {"reloadCollision", "", "", false, 0, "Reloads collision data for models/levels",
         reloadCollision},
        {"clearOffer", "", "", true, 0, "Clear the current trade offer", clearOffer},
        {"clearTradeOurSide", "", "", true, 0, "Clear our side of the current trade offer",
         clearTradeOurSide},
        {"chooseGoldAmount", "i", "side", true, 0, "Choose gold amount", chooseGoldAmount},
        {"addGoldToOffer", "", "", true, 0, "Adds gold to the current trade offer", addGoldToOffer},
        {"addAllGoldToOffer", "", "", true, 0, "Adds all gold to the current trade offer",
         addAllGoldToOffer},
        {"chooseInfluenceAmount", "i", "side", true, 0, "Choose influence amount",
         chooseInfluenceAmount},
        {"addInfluenceToOffer", "", "", true, 0, "Adds influence to the current trade offer",
         addInfluenceToOffer},
        {"chooseCrystalsAmount", "i", "side", true, 0, "Choose crystals amount", chooseCrystalsAmount},
        {"addCrystalsToOffer", "", "", true, 0, "Adds crystals to the current trade offer",
         addCrystalsToOffer},
        {"chooseOtherCovenant", "ii", "agreementType tradeSide", true, 0, "Choose other covenant",
         chooseOtherCovenant},
        {"addAgreementToOffer", "", "", true, 0, "Adds an agreement to the current trade offer",
         addAgreementToOffer},
        {"addAdventureToOffer", "", "", true, 0, "Adds adventure to the current trade offer",
         addAdventureToOffer},
        {"addItemToOffer", "ii", "side itemIndex", true, 0, "Adds item to the current trade offer",
         addItemToOffer},
        {"addTradeRouteToOffer", "i", "tradeRouteType", true, 0,
         "Adds trade route to the current trade offer", addTradeRouteToOffer},
        {"addToOffer", "iiI", "side type [amount]", true, 0, "Adds to the current trade offer",
         addToOffer},
        {"removeFromOffer", "i", "offerIndex", true, 0,
         "Removes the trade item at the index specified from the trade offer", removeFromOffer},
        {"offerTrade", "i", "tradeType", true, 0, "Offers the current trade", offerTrade},
        {"cancelCurrentTreaty", "", "", true, 0, "Cancels the currently selected treaty",
         cancelCurrentTreaty},
        {"finalizeTradeClient", "", "", true, 0, "Finalizes the current trade", finalizeTradeClient},
        {"changeMindAboutTrade", "", "", true, 0, "Change mind about trade", changeMindAboutTrade},
        {"requestTradeClient", "", "", true, 0, "Requests a trade", requestTradeClient},
        {"cancelTradeRequestClient", "", "", true, 0, "Cancels the outstanding trade request",
         cancelTradeRequestClient},
        {"acceptTrade", "", "", true, 0, "Accepts the current trade", acceptTrade},
        {"ignoreTrade", "", "", true, 0, "Ignores the current trade", ignoreTrade},
        {"rejectTradeClient", "", "", true, 0, "Rejects the current trade", rejectTradeClient},
        {"ClientAcceptQuest", "", "", true, 0, "Accepts the current quest", ClientAcceptQuest},
        {"ClientSolveQuest", "", "", true, 0, "Solves the current quest", ClientSolveQuest},
        {"ClientSolvePlayerQuest", "", "", true, 0, "Solves the current quest",
         ClientSolvePlayerQuest},
        {"ClientDeclineQuest", "", "", true, 0, "Declines the current quest", ClientDeclineQuest},
        {"StartDeclineQuest", "", "", true, 0, "Start decline quest process", StartDeclineQuest},
        {"ClientSkipPlayerQuest", "", "", true, 0, "Skips the current quest", ClientSkipPlayerQuest},
        {"ClientSkipQuest", "", "", true, 0, "Skips the current quest", ClientSkipQuest},
        {"ClientIncrementAttribute", "s", "AttributeName", true, 0, "Increments the named attribute",
         ClientIncrementAttribute},
        {"ClientDecrementAttribute", "s", "AttributeName", true, 0, "Decrements the named attribute",
         ClientDecrementAttribute},
        {"War", "", "", true, 0, "Declares war on current covenant", War},
        {"PrevItemComparision", "", "", true, 0, "Goes to the previous item comparision person",
         PrevItemComparision},
        {"NextItemComparision", "", "", true, 0, "Goes to the next item comparision person",
         NextItemComparision},
        {"switchItemSetClient", "", "", true, 0, "Switches the players item set", switchItemSetClient},
        {"selectPlayer", "", "", true, 0, "Selects the player", selectPlayer},
        {"npcRecruit", "b", "joinParty", true, 0,
         "Tries to recruit the currently selected npc to join the covenant/party", npcRecruit},
        {"npcDirectInvite", "", "", true, 0, "Invites a recruited npc to the party", npcDirectInvite},
        {"npcRemove", "d", "partyMemberNumber", true, 0, "Removes a npc from the party", npcRemove},
        {"clientForceFood", "d", "partyMemberNumber", true, 0, "Forces the npc to use player's food",
         clientForceFood},
        {"clientForcePotion", "d", "partyMemberNumber", true, 0, "Forces the npc to use player's potion",
         clientForcePotion},
        {"npcDirectRemove", "", "", true, 0, "Removes a npc from the party", npcDirectRemove},
        {"npcDirectKick", "", "", true, 0, "Kicks out the specified npc from the covenant", npcDirectKick},
        {"npcEquipment", "", "", true, 0, "Shows the currently selected npcs equipment", npcEquipment},
        {"npcRescue", "", "", true, 0, "Tries to rescue the currently selected npc", npcRescue},
        {"npcDelivery", "", "", true, 0, "Tries to deliver a package to the currently selected npc",
         npcDelivery},
        {"colonizePlanet", "", "", true, 0, "Tries to colonize the currently selected planet",
         colonizePlanet},
        {"npcEscort", "", "", true, 0, "Tries to escort the currently selected npc", npcEscort},
        {"selectPartyMember", "d", "partyMemberIndex", true, 0, "Selects the specified party member",
         selectPartyMember},
        {"selectClientEntity", "d", "clientIndex", true, 0, "Selects the specified client entity",
         selectClientEntity},
        {"exportHtml", "s", "whatToExport", false, 0,
         "Exports something to html (character, covenant, or global stats)", exportHtml},
        {"exportVbulletin", "", "", false, 0, "Exports character to vbulletin format",
         exportVbulletin},
        {"emailCharHtml", "", "", false, 0, "Exports and sets up email with character html",
         emailCharHtml},
        {"randomPlayerName", "", "", true, 0, "Generates a random player name", randomPlayerName},
        {"randomPlayerOptions", "", "", true, 0, "Picks random player options", randomPlayerOptions},
        {"parseCharacter", "", "", true, 0, "parses character to get some info", parseCharacter},
        {"deleteCharacter", "", "", true, 0, "Deletes the current character", deleteCharacter},
        {"updateParsedCharacter", "", "", true, 0, "Updates the parsed character",
         updateParsedCharacter},
        {"updateNewCharacterClass", "s", "class", true, 0, "Updates the new character class info",
         updateNewCharacterClass},
        {"updateNewCharacterGender", "s", "gender", true, 0, "Updates the new character class info",
         updateNewCharacterGender},
        {"clearNpcChat", "", "", true, 0, "Clears the chat text from npc", clearNpcChat},
        {"chatClient", "s", "chatText", true, 0, "Chat text", chatClient},
        {"stopNpcChatSound", "", "", true, 0, "Stops the current npc chat sound", stopNpcChatSound},
        {"selectPrevRecruit", "", "", true, 0, "Selects the previous recruit", selectPrevRecruit},
        {"selectNextRecruit", "", "", true, 0, "Selects the next recruit", selectNextRecruit},
        {"selectFirstRecruit", "", "", true, 0, "Selects the first recruit", selectFirstRecruit},
        {"nextEnemy", "", "", true, 0, "Selects the next enemy", nextEnemy},
        {"nextEnemyInSight", "", "", true, 0, "Selects the next enemy in sight", nextEnemyInSight},
        {"prevEnemyInSight", "", "", true, 0, "Selects the previous enemy in sight", prevEnemyInSight},
        {"nextAlly", "", "", true, 0, "Selects the next ally", nextAlly},
        {"startInfluenceRumorClient", "dd", "rumorLevel positive", true, 0,
         "Starts a rumor against the current covenant", startInfluenceRumorClient},
        {"startRumorClient", "ddb", "rumorLevel positive atPlanet", true, 0,
         "Starts a rumor against the current covenant", startRumorClient},
        {"startPropagandaClient", "db", "rumorLevel atPlanet", true, 0,
         "Propaganda against the current planet", startPropagandaClient},
        {"startEspionageClient", "db", "rumorLevel atPlanet", true, 0, "Espionage against the current planet",
         startEspionageClient},
        {"startSabotageClient", "db", "rumorLevel atPlanet", true, 0, "Sabotage against the current planet",
         startSabotageClient},
        {"hireSpyPropagandaClient", "", "", true, 0, "Propaganda using the current planet",
         hireSpy<0>},
        {"hireSpyEspionageClient", "", "", true, 0, "Espionage using the current planet",
         hireSpy<1>},
        {"hireSpySabotageClient", "", "", true, 0, "Sabotage using the current planet",
         hireSpy<2>},
        {"hireSpyPositiveRumorClient", "", "", true, 0, "PositiveRumor using the current planet",
         hireSpy<3>},
        {"hireSpyNegativeRumorClient", "", "", true, 0, "NegativeRumor using the current planet",
         hireSpy<4>},
        {"selectLifestone", "d", "covenantIndex", true, 0, "Selects the specified covenant's lifestone",
         selectLifestone},
        {"RepairItemMode", "d", "onOrOff", true, 0, "Turns repair item mode on or off",
         setVendorMode<VendorModes::RepairItem>},
        {"PayCrewMode", "d", "onOrOff", true, 0, "Turns pay crew mode on or off",
         setVendorMode<VendorModes::PayCrew>},
        {"GamblingMode", "d", "onOrOff", true, 0, "Turns gambling mode on or off",
         setVendorMode<VendorModes::Gambling>},
        {"ReduceItemPowerLoadMode", "d", "onOrOff", true, 0, "Turns reduce item power load mode on or off",
         setVendorMode<VendorModes::ReduceItemPowerLoad>},
        {"EnhanceItemMode", "d", "onOrOff", true, 0, "Turns enhance item mode on or off",
         setVendorMode<VendorModes::EnhanceItem>},
        {"IncreaseItemDurabilityMode", "d", "onOrOff", true, 0,
         "Turns Increase Item Durability mode on or off", setVendorMode<VendorModes::IncreaseItemDurability>},
        {"CustomOrderMode", "d", "onOrOff", true, 0, "Turns Custom Order mode on or off",
         setVendorMode<VendorModes::CustomOrder>},
        {"nextQuickTip", "", "", true, 0, "Shows the next quick tip", nextQuickTip},
        {"clearCovenantStatement", "", "", true, 0, "Clear the current covenant statement",
         clearCovenantStatement},
        {"ignoreCovenant", "d", "ignore", true, 0, "Ignore or stop ignoring a covenant", ignoreCovenant},
        {"requestBeaconClient", "", "", true, 0, "Requests a beacon from the current covenant",
         requestBeaconClient},
        {"newUser", "", "", true, 0, "Creates a new user", newUser},
        {"loadUser", "", "", true, 0, "Loads a user", loadUser},
        {"deleteUser", "", "", true, 0, "Deletes the current user", deleteUser},
        {"deleteUserSaveAdventure", "", "", true, 0, "Deletes the current user adventure save",
         deleteUserSaveAdventure},
        {"adventureWon", "", "", true, 0, "Adventure won", adventureWon},
        {"adventureLost", "", "", true, 0, "Adventure lost", adventureLost},
        {"cheat_lock", "s", "unlockName", false, 0, "Locks the specified thing", cheat_lock},
        {"selectBestAdventure", "sss", "worldUuserVar unlockText defaultValue", true, 0,
         "Selects the best adventure available", selectBestAdventure},
        {"updateStory", "ss", "userVar storyUserVar", true, 0, "Updates the story", updateStory},
        {"playStoryVoice", "sB", "userVar force", true, 0, "Play the story dialog", playStoryVoice},
        {"stopStoryVoice", "", "", true, 0, "Stops the story dialog", stopStoryVoice},
        {"useCurrentPowerup", "", "", true, 0, "Uses the current powerup", useCurrentPowerupStandIn},
        {"pickRandomHybrid", "", "", true, 0, "Pick a random hybrid class", pickRandomHybrid},
        {"rotateUserSlots", "dd", "start end", true, 0, "Rotates the specified user slots", rotateUserSlots},
        {"startNewWorld", "", "", true, 0, "Starts a new world", startNewWorld},
        {"ClientRepairAll", "", "", true, 0, "Repair all items", vendorOrder<0>},
        {"ClientRepairStructure", "", "", true, 0, "Repair structure", vendorOrder<1>},
        {"ClientOrderNewItem", "", "", true, 0, "Order new item", vendorOrder<2>},
        {"ClientOrderNewGoodsItem", "", "", true, 0, "Order new goods item", vendorOrder<3>},
        {"ClientOrderNewCrew", "", "", true, 0, "Order new crew", vendorOrder<4>},
        {"ClientOrderBomb", "", "", true, 0, "Order bomb", vendorOrder<5>},
        {"test_checkFiles", "", "", false, 0, "Checks some files to make sure everything is ok",
         test_checkFiles},
        {"test_checkTextures", "", "", false, 0, "Checks all textures to make sure everything is ok",
         test_checkTextures},
        {"checkUnlocks", "", "", false, 0, "Updates unlocks", checkUnlocks},
        {"ClientSearchForItem", "d", "playerQuestIndex", false, 0, "Searches for the item need by this quest",
         ClientSearchForItem},
        {"ClientSearchForEnemy", "d", "playerQuestIndex", false, 0, "Searches for the enemy in this quest",
         clientSearchForEnemy},
        {"ClientGetRelationCauses", "", "", false, 0,
         "Queries the server for the relation causes for the current covenant", ClientGetRelationCauses},
        {"ClientGetPlanetStatus", "", "", false, 0,
         "Queries the server for status of the currently selected planet", clientGetPlanetStatus},
        {"PrevCovenant", "", "", true, 0, "Changes to the previous covenant", PrevCovenant},
        {"NextCovenant", "", "", true, 0, "Changes to the next covenant", NextCovenant},
        {"CeasefireClient", "", "", true, 0, "Tries to get a ceasefire from the current covenant",
         CeasefireClient},
        {"ChoosePersistentWorldDefault", "", "", true, 0,
         "Chooses best default for the next persistent world", ChoosePersistentWorldDefault},
        {"ChooseWorldDifficultyLevelDefault", "", "", true, 0, "Chooses best default difficulty level",
         ChooseWorldDifficultyLevelDefault},
    };
    // The reference stays good after the call because the vector is static and lives until the
    // program shuts down. It is const too, so the rows neither move nor change once built, and a
    // pointer to a row can be kept for that long. Code that runs during static destruction should
    // not rely on it.
    return rows;
}

namespace game_client_commands {

// The trade lists come first, in their table's order.
template <size_t... I> std::vector<GameClientListRow> tradeListRows(std::index_sequence<I...>)
{
    return {{TradeLists::sources[I].name, fillTradeList<I>}...};
}

} // namespace game_client_commands

// Returns the list table, made of the generated trade rows followed by the handwritten ones. As
// with the commands, the using directive lets tradeListRows and the handlers be named without a
// qualifier. The work happens on the first call only; later calls just return the finished vector.
const std::vector<GameClientListRow>& GameClientCommands::listRows()
{
    using namespace game_client_commands;
    // The lambda is called on the spot by the parentheses after its closing brace. This lets the
    // table be put together in several steps and still be const afterwards. Since it initialises a
    // static local, the language runs it once even if several threads arrive together, with the
    // others waiting until it is done. If building throws, for instance when memory runs out, the
    // static counts as not initialised and the next call tries again.
    static const std::vector<GameClientListRow> rows = [] {
        // make_index_sequence<N> stands for the indices 0 to N-1, so a sourceCount of 4 would give
        // 0, 1, 2, 3 and four rows. The count must be a compile-time constant and must not exceed
        // the number of entries in TradeLists::sources, because each index is used to read that
        // array. A source added there within the count gets its row without an edit in this
        // function.
        std::vector<GameClientListRow> all = tradeListRows(std::make_index_sequence<TradeLists::sourceCount>());
        // Handwritten rows for the lists that do not come from the trade sources. Here the text
        // and the function are typed separately, so they must be kept matching by hand; each text
        // is the same as its function's name. A row's place in the final table is shifted by the
        // number of trade rows: with four of those, getNpcList would land at index 4 and
        // getGateList at 5. No step checks for a name used twice, either within this set or
        // against the trade names.
        const std::vector<GameClientListRow> others = {
        {"getNpcList", getNpcList},
        {"getGateList", getGateList},
        {"getAvailableQuests", getAvailableQuests},
        {"getCompletedQuests", getCompletedQuests},
        {"getAvailableCovenantQuests", getAvailableCovenantQuests},
        {"getCompletedCovenantQuests", getCompletedCovenantQuests},
        {"getAvailableLeadershipQuests", getAvailableLeadershipQuests},
        {"getAvailableCharacters", getAvailableCharacters},
        {"getNumCovenantOptions", getNumCovenantOptions},
        {"getWorldNames", getWorldNames},
        {"getUserWorldNames", getUserWorldNames},
        {"getClassNames", getClassNames},
        {"getUserClassNames", getUserClassNames},
        {"getOtherKnownCovenantsFromRace", getOtherKnownCovenantsFromRace},
        {"getOtherKnownCovenantsFromPlanet", getOtherKnownCovenantsFromPlanet},
        {"getAvailableUsers", getAvailableUsers},
        {"getAvailablePaceWorldModifiers", getAvailablePaceWorldModifiers},
        {"getAvailableNpcPaceWorldModifiers", getAvailableNpcPaceWorldModifiers},
        {"getAvailableWorldSizes", getAvailableWorldSizes},
        {"getAvailableWorldTimes", getAvailableWorldTimes},
        {"getAvailableWorldShapes", getAvailableWorldShapes},
        {"getAvailableLeadershipInvolvement", getAvailableLeadershipInvolvement},
        {"getPersistentWorldNames", getPersistentWorldNames},
        };
        // Appending at the end leaves the generated rows at the front and keeps both groups in
        // their own order. The rows are copied, since others is const, and the copies in all do
        // not depend on that temporary vector, which is gone once the lambda ends.
        all.insert(all.end(), others.begin(), others.end());
        // Handing back the local vector by value moves it or builds it in place, so the rows are
        // not copied a second time into the static.
        return all;
    }();
    // Same lifetime as the command table: one shared vector, unchanged after the first call, so
    // callers can hold the reference without copying.
    return rows;
}

// Returns the condition table, which pairs a name with a check function in the same two-part form
// as the list rows, but with its own row type. The checks are not run here, only stored for
// whoever picks a row.
const std::vector<GameClientConditionRow>& GameClientCommands::conditionRows()
{
    using namespace game_client_commands;
    // Built straight from the braces, as no rows are generated. To add a condition, declare its
    // function in game_client_commands with the signature GameClientConditionRow accepts, then add
    // a row here; the text is what identifies it, so renaming the function alone leaves the name
    // unchanged.
    static const std::vector<GameClientConditionRow> rows = {
        {"verifyCharName", verifyCharName},
        {"verifyClass", verifyClass},
        {"verifyUserName", verifyUserName},
    };
    // Callers get the shared static itself and not a copy, so repeated calls cost little more than
    // the check that it has been initialised.
    return rows;
}
