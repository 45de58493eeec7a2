/*
 * Keeps a reusable list of map waypoints and builds the gate rows and level marks from it and from
 * the known quests. A position with level -1 is what marks a slot as free: the clearing methods
 * reset only the position, so the other waypoints keep their list index. A new waypoint goes
 * through findWaypointSlot for its place, then getFreeWaypointColor, and only then is the slot
 * written.
 */
#include "client/player/PlayerWaypoints.h"

#include "client/Client.h"
#include "client/game/QuestQueries.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/Color.h"
#include "core/CommandSystem.h"
#include "shared/GateInfoList.h"

namespace {

// False without quest queries, so the callers just leave the mark out.
bool knowsQuestIn(int level)
{
    const QuestQueries* quests = findQuestQueries();
    return quests && quests->hasQuestInLevel(level);
}

} // namespace

void PlayerWaypoints::clearWaypoint(int i)
{
    if (i < 0 || i >= static_cast<int>(waypoints.size()))
        return;
    waypoints[static_cast<size_t>(i)].position = Position(-1, Vector2(0.0f, 0.0f));
}

Position PlayerWaypoints::getWaypointPosition(int i) const
{
    if (i < 0 || i >= static_cast<int>(waypoints.size()))
        return Position(-1, Vector2(0.0f, 0.0f));
    return waypoints[static_cast<size_t>(i)].position;
}

String PlayerWaypoints::getWaypointName(int i) const
{
    return i >= 0 && i < static_cast<int>(waypoints.size()) ? waypoints[static_cast<size_t>(i)].name : String();
}

int PlayerWaypoints::getWaypointColor(int i) const
{
    return i >= 0 && i < static_cast<int>(waypoints.size()) ? waypoints[static_cast<size_t>(i)].color : -1;
}

void PlayerWaypoints::removeWaypointAt(const Position& position)
{
    for (Waypoint& waypoint : waypoints) {
        // The coordinates are compared exactly, so the caller has to pass the stored position; a
        // point close by clears nothing.
        if (waypoint.position.level == position.level && waypoint.position.x == position.x &&
            waypoint.position.y == position.y) {
            waypoint.position = Position(-1, Vector2(0.0f, 0.0f));
            return;
        }
    }
}

int PlayerWaypoints::findWaypointSlot(int level, int colorCount)
{
    int inLevel = 0;
    int free = -1;
    // Runs to the end even after a free slot turns up, because the level's count needs the whole
    // list. With levels 3, -1, 3 and level 3 asked for, inLevel is 2 and free is 1: a colorCount
    // of 3 gives slot 1, a colorCount of 2 gives -1.
    for (int i = 0; i < static_cast<int>(waypoints.size()); ++i) {
        const int at = waypoints[static_cast<size_t>(i)].position.level;
        if (at == level)
            ++inLevel;
        else if (at == -1 && free == -1)
            free = i;
    }
    if (inLevel >= colorCount)
        return -1;
    if (free != -1)
        return free;
    // The new slot is still free until the caller gives it a level. Appending can move the
    // elements, so references into the list must be taken after this call.
    waypoints.push_back(Waypoint{Position(-1, Vector2(0.0f, 0.0f)), String(), 0, -1});
    return static_cast<int>(waypoints.size()) - 1;
}

int PlayerWaypoints::getFreeWaypointColor(int level, int colorCount) const
{
    // With colours 0 and 2 used in the level the result is 1. Freed slots keep their colour but
    // not their level, so they block nothing.
    for (int color = 0; color < colorCount; ++color) {
        bool used = false;
        for (const Waypoint& waypoint : waypoints)
            used = used || (waypoint.position.level == level && waypoint.color == color);
        if (!used)
            return color;
    }
    return -1;
}

bool PlayerWaypoints::addWaypoint(const Position& position, const String& name, int questIndex, int colorCount)
{
    // A waypoint stored with level -1 would read as a free slot and be handed out again.
    if (position.level == -1)
        return false;
    const int slot = findWaypointSlot(position.level, colorCount);
    if (slot == -1)
        return false;
    // The colour is chosen before the slot joins the level.
    const int color = getFreeWaypointColor(position.level, colorCount);
    // All four fields are written, because a reused slot still carries the name, colour and quest
    // of its last waypoint.
    Waypoint& waypoint = waypoints[static_cast<size_t>(slot)];
    waypoint.color = color;
    waypoint.position = position;
    waypoint.name = name;
    waypoint.questIndex = questIndex;
    return true;
}

int PlayerWaypoints::findFirstInLevel(int level) const
{
    // Without this test a search for -1 would find a free slot and return it as a waypoint.
    if (level == -1)
        return -1;
    for (int i = 0; i < static_cast<int>(waypoints.size()); ++i)
        if (waypoints[static_cast<size_t>(i)].position.level == level)
            return i;
    return -1;
}

void PlayerWaypoints::removeFinishedQuestWaypoints(const PlayerClient& player)
{
    for (Waypoint& waypoint : waypoints) {
        if (waypoint.position.level == -1 || waypoint.questIndex == -1)
            continue;
        // A null result means the player no longer holds the quest, which clears the waypoint just
        // as failure or completion does.
        const QuestClient* quest = player.findQuest(waypoint.questIndex);
        if (!quest || quest->failed || quest->isComplete(false))
            waypoint.position = Position(-1, Vector2(0.0f, 0.0f));
    }
}

void PlayerWaypoints::getGateList(const PlayerClient& player, Array<Info>& list) const
{
    const GateInfoList* gates = player.knownGates;
    if (!gates)
        return;
    for (int i = 0; i < gates->getCount(); ++i) {
        const GateInfo* record = gates->getRecord(i);
        Info row;
        // The player's own quest takes precedence, so a row gets at most one of the two quest
        // marks.
        if (player.hasOwnQuestInLevel(record->levelIndex, false))
            row.text = "$$QuestTitlePlayerInQuestLevel$$ ";
        else if (knowsQuestIn(record->levelIndex))
            row.text = "$$QuestTitlePlayerInQuestLevelDontHave$$ ";
        row.text += record->getName();
        // The record's index in the gate list, which stays right even when the caller's list
        // already held rows.
        row.value = formatString("%d", i);
        row.enabled = record->known;
        list.push_back(row);
    }
}

void PlayerWaypoints::appendLevelMarks(const PlayerClient& player, int level, String& text) const
{
    if (level == player.boundGateLevel)
        text += "$$BoundToJumpGateInLevel$$";
    if (player.hasOwnQuestInLevel(level, false))
        text += "$$QuestTitlePlayerInQuestLevel$$";
    else if (knowsQuestIn(level))
        text += "$$QuestTitlePlayerInQuestLevelDontHave$$";
    // The first waypoint speaks for the whole level: more of them add no further marks.
    const int first = findFirstInLevel(level);
    if (first == -1)
        return;
    // The colour of the list position, not the waypoint's own colour.
    const int color = gClient ? gClient->getHooks().getWaypointColor(first) : 0;
    text += getColorCode(color) + "$$WayPointInLevel$$^c145";
}
