#pragma once
// PlayerWaypoints: the player's map waypoints, and the marks that level
// titles and the gate list show (the bound jump gate, quests, waypoints).
// A level holds at most as many waypoints as the interface has waypoint
// colours; a freed slot keeps its place in the list and is used again.
#include "client/player/PlayerRecords.h"
#include "core/Containers.h"
#include "core/Position.h"
#include "core/String.h"

struct Info;
class PlayerClient;

class PlayerWaypoints {
  public:
    // The slot keeps its name, colour and quest; only its place goes.
    void clearWaypoint(int i);
    // Level -1, "" and -1 for an index out of range.
    Position getWaypointPosition(int i) const;
    String getWaypointName(int i) const;
    int getWaypointColor(int i) const;
    // Clears the first waypoint at exactly that level and place.
    void removeWaypointAt(const Position& position);
    // The slot for a new waypoint in the level: the first free one, else a
    // new one at the end; -1 when the level holds colorCount already.
    int findWaypointSlot(int level, int colorCount);
    // The lowest colour of 0..colorCount-1 no waypoint of the level uses;
    // -1 when all are taken.
    int getFreeWaypointColor(int level, int colorCount) const;
    // Into the level's free slot, with its free colour (-1 when the level's
    // colours are all taken by stale ones); nothing when the level is full.
    // False when nothing was placed.
    bool addWaypoint(const Position& position, const String& name, int questIndex, int colorCount);
    // Position in the list of the first waypoint in the level; -1 when none.
    int findFirstInLevel(int level) const;
    // Clears the quest waypoints whose quest the player no longer holds,
    // failed or completed.
    void removeFinishedQuestWaypoints(const PlayerClient& player);
    // One row per known-gate record, in order.
    void getGateList(const PlayerClient& player, Array<Info>& list) const;
    // The marks after a level's title.
    void appendLevelMarks(const PlayerClient& player, int level, String& text) const;

    Array<Waypoint> waypoints;
};
