#pragma once
// The client game's own handlers of interface commands and list sources:
// thin bridges to the local player, the player's covenant and the game
// object, the requests sent to the server, the covenant selection, the
// hot-bar rotation and the skill-level aid. Each is a row's handler in
// GameClientCommands; tests call them directly too.
#include <vector>

#include "core/CommandSystem.h"

namespace game_client_commands {

// Skill levels that points buy when the first level costs baseCost and each
// next one 1 more. Never negative; a level that costs nothing or less is
// one level, and the count stops where a level would cost more than the
// points left or at maxSkillLevels.
constexpr int maxSkillLevels = 1000000;
int countSkillLevels(int baseCost, int points);

// ---- Commands ----
void calculateSkillLevel(const CommandArgs& args);
void offerTrade(const CommandArgs& args);
void acceptTrade(const CommandArgs& args);
void rejectTradeClient(const CommandArgs& args);
void finalizeTradeClient(const CommandArgs& args);
void changeMindAboutTrade(const CommandArgs& args);
void ClientIncrementAttribute(const CommandArgs& args);
void ClientDecrementAttribute(const CommandArgs& args);
void War(const CommandArgs& args);
void CeasefireClient(const CommandArgs& args);
void requestBeaconClient(const CommandArgs& args);
void ClientGetRelationCauses(const CommandArgs& args);
void startInfluenceRumorClient(const CommandArgs& args);
void startPropagandaClient(const CommandArgs& args);
void startEspionageClient(const CommandArgs& args);
void startSabotageClient(const CommandArgs& args);
void npcRecruit(const CommandArgs& args);
void npcDirectInvite(const CommandArgs& args);
void npcDirectKick(const CommandArgs& args);
void npcDirectRemove(const CommandArgs& args);
void npcRemove(const CommandArgs& args);
void clientForceFood(const CommandArgs& args);
void clientForcePotion(const CommandArgs& args);
void npcRescue(const CommandArgs& args);
void npcDelivery(const CommandArgs& args);
void colonizePlanet(const CommandArgs& args);
void npcEscort(const CommandArgs& args);
void ClientSearchForItem(const CommandArgs& args);
void PrevItemComparision(const CommandArgs& args);
void NextItemComparision(const CommandArgs& args);
void switchItemSetClient(const CommandArgs& args);
void selectPlayer(const CommandArgs& args);
void selectPartyMember(const CommandArgs& args);
void selectClientEntity(const CommandArgs& args);
void npcEquipment(const CommandArgs& args);
void selectFirstRecruit(const CommandArgs& args);
void selectNextRecruit(const CommandArgs& args);
void selectPrevRecruit(const CommandArgs& args);
void nextAlly(const CommandArgs& args);
void selectLifestone(const CommandArgs& args);
void requestTradeClient(const CommandArgs& args);
void cancelTradeRequestClient(const CommandArgs& args);
void nextEnemy(const CommandArgs& args);
void nextEnemyInSight(const CommandArgs& args);
void prevEnemyInSight(const CommandArgs& args);
void nextQuickTip(const CommandArgs& args);
void newUser(const CommandArgs& args);
void loadUser(const CommandArgs& args);
void adventureWon(const CommandArgs& args);
void adventureLost(const CommandArgs& args);
void cheat_lock(const CommandArgs& args);
void selectBestAdventure(const CommandArgs& args);
void stopStoryVoice(const CommandArgs& args);
void rotateUserSlots(const CommandArgs& args);
void PrevCovenant(const CommandArgs& args);
void NextCovenant(const CommandArgs& args);

// ---- List sources ----
void getNpcList(std::vector<Info>& out);
void getGateList(std::vector<Info>& out);
void getAvailableQuests(std::vector<Info>& out);
void getCompletedQuests(std::vector<Info>& out);
void getAvailableCovenantQuests(std::vector<Info>& out);
void getCompletedCovenantQuests(std::vector<Info>& out);
void getAvailableLeadershipQuests(std::vector<Info>& out);
void getOtherKnownCovenantsFromRace(std::vector<Info>& out);
void getOtherKnownCovenantsFromPlanet(std::vector<Info>& out);

} // namespace game_client_commands
