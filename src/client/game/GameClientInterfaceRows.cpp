#include "client/game/GameClientCommands.h"

#include "client/covenants/PlayerCovenantCommands.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientBridges.h"
#include "client/game/GameServiceCommands.h"
#include "client/game/UserProfile.h"
#include "client/game/NewCharacterScreen.h"
#include "client/game/NewWorldScreen.h"
#include "client/game/QuestSearchCommands.h"

namespace game_client_commands {

// Rows whose handlers come with the subsystems named: each line is taken
// and does nothing yet; each list stays empty.

// Until the quest, treaty, vendor-order, spy and chat commands exist:
void reloadCollisionStandIn(const CommandArgs&) {}
void cancelCurrentTreatyStandIn(const CommandArgs&) {}
void ClientAcceptQuestStandIn(const CommandArgs&) {}
void ClientSolveQuestStandIn(const CommandArgs&) {}
void ClientSolvePlayerQuestStandIn(const CommandArgs&) {}
void ClientDeclineQuestStandIn(const CommandArgs&) {}
void StartDeclineQuestStandIn(const CommandArgs&) {}
void ClientSkipPlayerQuestStandIn(const CommandArgs&) {}
void ClientSkipQuestStandIn(const CommandArgs&) {}
void exportHtmlStandIn(const CommandArgs&) {}
void exportVbulletinStandIn(const CommandArgs&) {}
void emailCharHtmlStandIn(const CommandArgs&) {}
void clearNpcChatStandIn(const CommandArgs&) {}
void chatClientStandIn(const CommandArgs&) {}
void startRumorClientStandIn(const CommandArgs&) {}
void hireSpyPropagandaClientStandIn(const CommandArgs&) {}
void hireSpyEspionageClientStandIn(const CommandArgs&) {}
void hireSpySabotageClientStandIn(const CommandArgs&) {}
void hireSpyPositiveRumorClientStandIn(const CommandArgs&) {}
void hireSpyNegativeRumorClientStandIn(const CommandArgs&) {}
void ClientRepairAllStandIn(const CommandArgs&) {}
void ClientRepairStructureStandIn(const CommandArgs&) {}
void ClientOrderNewItemStandIn(const CommandArgs&) {}
void ClientOrderNewGoodsItemStandIn(const CommandArgs&) {}
void ClientOrderNewCrewStandIn(const CommandArgs&) {}
void ClientOrderBombStandIn(const CommandArgs&) {}

// Until the trade offers exist:
void clearOfferStandIn(const CommandArgs&) {}
void clearTradeOurSideStandIn(const CommandArgs&) {}
void chooseGoldAmountStandIn(const CommandArgs&) {}
void addGoldToOfferStandIn(const CommandArgs&) {}
void addAllGoldToOfferStandIn(const CommandArgs&) {}
void chooseInfluenceAmountStandIn(const CommandArgs&) {}
void addInfluenceToOfferStandIn(const CommandArgs&) {}
void chooseCrystalsAmountStandIn(const CommandArgs&) {}
void addCrystalsToOfferStandIn(const CommandArgs&) {}
void chooseOtherCovenantStandIn(const CommandArgs&) {}
void addAgreementToOfferStandIn(const CommandArgs&) {}
void addAdventureToOfferStandIn(const CommandArgs&) {}
void addItemToOfferStandIn(const CommandArgs&) {}
void addTradeRouteToOfferStandIn(const CommandArgs&) {}
void addToOfferStandIn(const CommandArgs&) {}
void removeFromOfferStandIn(const CommandArgs&) {}

// Until the save-file management exists:
void parseCharacterStandIn(const CommandArgs&) {}
void deleteCharacterStandIn(const CommandArgs&) {}
void updateParsedCharacterStandIn(const CommandArgs&) {}
void deleteUserStandIn(const CommandArgs&) {}
void deleteUserSaveAdventureStandIn(const CommandArgs&) {}

// Until the local player's power-up slot exists:
void useCurrentPowerupStandIn(const CommandArgs&) {}

// Until the trade lists exist:
void getTradePlayerMoneyInfluenceStandIn(std::vector<Info>&) {}
void getTradeOtherMoneyInfluenceStandIn(std::vector<Info>&) {}
void getTradePlayerInfluenceStandIn(std::vector<Info>&) {}
void getTradeOtherInfluenceStandIn(std::vector<Info>&) {}
void getTradePlayerCrystalsStandIn(std::vector<Info>&) {}
void getTradeOtherCrystalsStandIn(std::vector<Info>&) {}
void getTradePlayerGoldStandIn(std::vector<Info>&) {}
void getTradeOtherGoldStandIn(std::vector<Info>&) {}
void getTradePlayerAllMoneyStandIn(std::vector<Info>&) {}
void getTradeOtherAllMoneyStandIn(std::vector<Info>&) {}
void getTradePlayerItemsStandIn(std::vector<Info>&) {}
void getTradeAllPlayerItemsStandIn(std::vector<Info>&) {}
void getTradeOtherItemsStandIn(std::vector<Info>&) {}
void getTradePlayerTreatiesStandIn(std::vector<Info>&) {}
void getTradeOtherTreatiesStandIn(std::vector<Info>&) {}
void getTradePlayerContactsStandIn(std::vector<Info>&) {}
void getTradeOtherContactsStandIn(std::vector<Info>&) {}
void getTradeOtherJumpGatesStandIn(std::vector<Info>&) {}
void getTradePlayerPlanetsStandIn(std::vector<Info>&) {}
void getTradePlayerTechnologyStandIn(std::vector<Info>&) {}
void getTradePlayerOfferStandIn(std::vector<Info>&) {}
void getTradeOtherOfferStandIn(std::vector<Info>&) {}
void getIncomingTradePlayerOfferStandIn(std::vector<Info>&) {}
void getIncomingTradeOtherOfferStandIn(std::vector<Info>&) {}
void getCurrentTreatiesStandIn(std::vector<Info>&) {}
void getCovenantsForAgreementStandIn(std::vector<Info>&) {}

// Until the save-file management exist:
void getAvailableCharactersStandIn(std::vector<Info>&) {}

} // namespace game_client_commands

const std::vector<GameClientCommandRow>& GameClientCommands::interfaceRows()
{
    using namespace game_client_commands;
    static const std::vector<GameClientCommandRow> rows = {
        {"calculateSkillLevel", "dd", "baseCost skillPoints", false, 0,
         "Gets the skill level from for the given data", calculateSkillLevel},
        {"reloadCollision", "", "", false, 0, "Reloads collision data for models/levels",
         reloadCollisionStandIn},
        {"clearOffer", "", "", true, 0, "Clear the current trade offer", clearOfferStandIn},
        {"clearTradeOurSide", "", "", true, 0, "Clear our side of the current trade offer",
         clearTradeOurSideStandIn},
        {"chooseGoldAmount", "i", "side", true, 0, "Choose gold amount", chooseGoldAmountStandIn},
        {"addGoldToOffer", "", "", true, 0, "Adds gold to the current trade offer", addGoldToOfferStandIn},
        {"addAllGoldToOffer", "", "", true, 0, "Adds all gold to the current trade offer",
         addAllGoldToOfferStandIn},
        {"chooseInfluenceAmount", "i", "side", true, 0, "Choose influence amount",
         chooseInfluenceAmountStandIn},
        {"addInfluenceToOffer", "", "", true, 0, "Adds influence to the current trade offer",
         addInfluenceToOfferStandIn},
        {"chooseCrystalsAmount", "i", "side", true, 0, "Choose crystals amount", chooseCrystalsAmountStandIn},
        {"addCrystalsToOffer", "", "", true, 0, "Adds crystals to the current trade offer",
         addCrystalsToOfferStandIn},
        {"chooseOtherCovenant", "ii", "agreementType tradeSide", true, 0, "Choose other covenant",
         chooseOtherCovenantStandIn},
        {"addAgreementToOffer", "", "", true, 0, "Adds an agreement to the current trade offer",
         addAgreementToOfferStandIn},
        {"addAdventureToOffer", "", "", true, 0, "Adds adventure to the current trade offer",
         addAdventureToOfferStandIn},
        {"addItemToOffer", "ii", "side itemIndex", true, 0, "Adds item to the current trade offer",
         addItemToOfferStandIn},
        {"addTradeRouteToOffer", "i", "tradeRouteType", true, 0,
         "Adds trade route to the current trade offer", addTradeRouteToOfferStandIn},
        {"addToOffer", "iiI", "side type [amount]", true, 0, "Adds to the current trade offer",
         addToOfferStandIn},
        {"removeFromOffer", "i", "offerIndex", true, 0,
         "Removes the trade item at the index specified from the trade offer", removeFromOfferStandIn},
        {"offerTrade", "i", "tradeType", true, 0, "Offers the current trade", offerTrade},
        {"cancelCurrentTreaty", "", "", true, 0, "Cancels the currently selected treaty",
         cancelCurrentTreatyStandIn},
        {"finalizeTradeClient", "", "", true, 0, "Finalizes the current trade", finalizeTradeClient},
        {"changeMindAboutTrade", "", "", true, 0, "Change mind about trade", changeMindAboutTrade},
        {"requestTradeClient", "", "", true, 0, "Requests a trade", requestTradeClient},
        {"cancelTradeRequestClient", "", "", true, 0, "Cancels the outstanding trade request",
         cancelTradeRequestClient},
        {"acceptTrade", "", "", true, 0, "Accepts the current trade", acceptTrade},
        {"ignoreTrade", "", "", true, 0, "Ignores the current trade", ignoreTrade},
        {"rejectTradeClient", "", "", true, 0, "Rejects the current trade", rejectTradeClient},
        {"ClientAcceptQuest", "", "", true, 0, "Accepts the current quest", ClientAcceptQuestStandIn},
        {"ClientSolveQuest", "", "", true, 0, "Solves the current quest", ClientSolveQuestStandIn},
        {"ClientSolvePlayerQuest", "", "", true, 0, "Solves the current quest",
         ClientSolvePlayerQuestStandIn},
        {"ClientDeclineQuest", "", "", true, 0, "Declines the current quest", ClientDeclineQuestStandIn},
        {"StartDeclineQuest", "", "", true, 0, "Start decline quest process", StartDeclineQuestStandIn},
        {"ClientSkipPlayerQuest", "", "", true, 0, "Skips the current quest", ClientSkipPlayerQuestStandIn},
        {"ClientSkipQuest", "", "", true, 0, "Skips the current quest", ClientSkipQuestStandIn},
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
         "Exports something to html (character, covenant, or global stats)", exportHtmlStandIn},
        {"exportVbulletin", "", "", false, 0, "Exports character to vbulletin format",
         exportVbulletinStandIn},
        {"emailCharHtml", "", "", false, 0, "Exports and sets up email with character html",
         emailCharHtmlStandIn},
        {"randomPlayerName", "", "", true, 0, "Generates a random player name", randomPlayerName},
        {"randomPlayerOptions", "", "", true, 0, "Picks random player options", randomPlayerOptions},
        {"parseCharacter", "", "", true, 0, "parses character to get some info", parseCharacterStandIn},
        {"deleteCharacter", "", "", true, 0, "Deletes the current character", deleteCharacterStandIn},
        {"updateParsedCharacter", "", "", true, 0, "Updates the parsed character",
         updateParsedCharacterStandIn},
        {"updateNewCharacterClass", "s", "class", true, 0, "Updates the new character class info",
         updateNewCharacterClass},
        {"updateNewCharacterGender", "s", "gender", true, 0, "Updates the new character class info",
         updateNewCharacterGender},
        {"clearNpcChat", "", "", true, 0, "Clears the chat text from npc", clearNpcChatStandIn},
        {"chatClient", "s", "chatText", true, 0, "Chat text", chatClientStandIn},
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
         "Starts a rumor against the current covenant", startRumorClientStandIn},
        {"startPropagandaClient", "db", "rumorLevel atPlanet", true, 0,
         "Propaganda against the current planet", startPropagandaClient},
        {"startEspionageClient", "db", "rumorLevel atPlanet", true, 0, "Espionage against the current planet",
         startEspionageClient},
        {"startSabotageClient", "db", "rumorLevel atPlanet", true, 0, "Sabotage against the current planet",
         startSabotageClient},
        {"hireSpyPropagandaClient", "", "", true, 0, "Propaganda using the current planet",
         hireSpyPropagandaClientStandIn},
        {"hireSpyEspionageClient", "", "", true, 0, "Espionage using the current planet",
         hireSpyEspionageClientStandIn},
        {"hireSpySabotageClient", "", "", true, 0, "Sabotage using the current planet",
         hireSpySabotageClientStandIn},
        {"hireSpyPositiveRumorClient", "", "", true, 0, "PositiveRumor using the current planet",
         hireSpyPositiveRumorClientStandIn},
        {"hireSpyNegativeRumorClient", "", "", true, 0, "NegativeRumor using the current planet",
         hireSpyNegativeRumorClientStandIn},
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
        {"deleteUser", "", "", true, 0, "Deletes the current user", deleteUserStandIn},
        {"deleteUserSaveAdventure", "", "", true, 0, "Deletes the current user adventure save",
         deleteUserSaveAdventureStandIn},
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
        {"ClientRepairAll", "", "", true, 0, "Repair all items", ClientRepairAllStandIn},
        {"ClientRepairStructure", "", "", true, 0, "Repair structure", ClientRepairStructureStandIn},
        {"ClientOrderNewItem", "", "", true, 0, "Order new item", ClientOrderNewItemStandIn},
        {"ClientOrderNewGoodsItem", "", "", true, 0, "Order new goods item", ClientOrderNewGoodsItemStandIn},
        {"ClientOrderNewCrew", "", "", true, 0, "Order new crew", ClientOrderNewCrewStandIn},
        {"ClientOrderBomb", "", "", true, 0, "Order bomb", ClientOrderBombStandIn},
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
    return rows;
}

const std::vector<GameClientListRow>& GameClientCommands::listRows()
{
    using namespace game_client_commands;
    static const std::vector<GameClientListRow> rows = {
        {"getTradePlayerMoneyInfluence", getTradePlayerMoneyInfluenceStandIn},
        {"getTradeOtherMoneyInfluence", getTradeOtherMoneyInfluenceStandIn},
        {"getTradePlayerInfluence", getTradePlayerInfluenceStandIn},
        {"getTradeOtherInfluence", getTradeOtherInfluenceStandIn},
        {"getTradePlayerCrystals", getTradePlayerCrystalsStandIn},
        {"getTradeOtherCrystals", getTradeOtherCrystalsStandIn},
        {"getTradePlayerGold", getTradePlayerGoldStandIn},
        {"getTradeOtherGold", getTradeOtherGoldStandIn},
        {"getTradePlayerAllMoney", getTradePlayerAllMoneyStandIn},
        {"getTradeOtherAllMoney", getTradeOtherAllMoneyStandIn},
        {"getTradePlayerItems", getTradePlayerItemsStandIn},
        {"getTradeAllPlayerItems", getTradeAllPlayerItemsStandIn},
        {"getTradeOtherItems", getTradeOtherItemsStandIn},
        {"getTradePlayerTreaties", getTradePlayerTreatiesStandIn},
        {"getTradeOtherTreaties", getTradeOtherTreatiesStandIn},
        {"getTradePlayerContacts", getTradePlayerContactsStandIn},
        {"getTradeOtherContacts", getTradeOtherContactsStandIn},
        {"getTradeOtherJumpGates", getTradeOtherJumpGatesStandIn},
        {"getTradePlayerPlanets", getTradePlayerPlanetsStandIn},
        {"getTradePlayerTechnology", getTradePlayerTechnologyStandIn},
        {"getTradePlayerOffer", getTradePlayerOfferStandIn},
        {"getTradeOtherOffer", getTradeOtherOfferStandIn},
        {"getIncomingTradePlayerOffer", getIncomingTradePlayerOfferStandIn},
        {"getIncomingTradeOtherOffer", getIncomingTradeOtherOfferStandIn},
        {"getCurrentTreaties", getCurrentTreatiesStandIn},
        {"getCovenantsForAgreement", getCovenantsForAgreementStandIn},
        {"getNpcList", getNpcList},
        {"getGateList", getGateList},
        {"getAvailableQuests", getAvailableQuests},
        {"getCompletedQuests", getCompletedQuests},
        {"getAvailableCovenantQuests", getAvailableCovenantQuests},
        {"getCompletedCovenantQuests", getCompletedCovenantQuests},
        {"getAvailableLeadershipQuests", getAvailableLeadershipQuests},
        {"getAvailableCharacters", getAvailableCharactersStandIn},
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
    return rows;
}

const std::vector<GameClientConditionRow>& GameClientCommands::conditionRows()
{
    using namespace game_client_commands;
    static const std::vector<GameClientConditionRow> rows = {
        {"verifyCharName", verifyCharName},
        {"verifyClass", verifyClass},
        {"verifyUserName", verifyUserName},
    };
    return rows;
}
