#pragma once
// The client commands, interface conditions and text sources of the quest
// and world screens: the enemy search of a quest (asked of the server, its
// answer turned into a waypoint and an announcement), the planet-status
// request, and the questions about threats, urgent leadership quests and a
// level's available quests that menus show.
#include "core/CommandSystem.h"
#include "core/String.h"

namespace game_client_commands {

// ClientSearchForEnemy playerQuestIndex: "SearchForEnemy %d" for the quest
// in that slot, or "$$MaxWayPoints$$" when its level holds no more
// waypoints.
void clientSearchForEnemy(const CommandArgs& args);
// enemySearch questIndex level x y, from the server: a quest inside the
// list, an existing level and finite coordinates inside it; anything else
// is dropped with a developer line.
void enemySearch(const CommandArgs& args);
// ClientGetPlanetStatus: the kept status is cleared and "GetPlanetStatus"
// sent.
void clientGetPlanetStatus(const CommandArgs& args);

// Conditions.
bool townBeingAttacked();
bool timedLeadershipQuest();

// Text sources.
String availableQuestsOnLevel();
String availableQuestsOnMapLevel(int mapLevel);
// The time left of the most urgent timed leadership quest; "" when none.
String shortestTimeLeadershipQuestTime();

} // namespace game_client_commands
