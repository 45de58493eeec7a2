#pragma once
// One player-state record of a snapshot as read, before the local player
// takes it: the connection reads every record of a snapshot first and
// applies them only once the whole message is accepted, so a refused
// message leaves the player as it was.
#include <memory>

#include "client/items/InventoryClient.h"
#include "client/quests/QuestClient.h"
#include "core/Containers.h"
#include "core/Position.h"
#include "core/String.h"
#include "shared/GateInfoList.h"
#include "shared/game/PlayerStateStats.h"

struct PlayerStateRecord {
    static constexpr int questSlots = 10;
    static constexpr int skillCount = StatSkill60 - StatSkill1 + 1;

    int entityIndex = -1;
    String modelName;
    int animation = -1;
    int animationPriority = 0;
    int animationMode = 0;
    // playerStateStats in order, then the derived values.
    int stats[playerStateStatCount] = {};
    int tempStats[playerStateTempCount] = {};
    Position homeGate;
    Position markedGate;
    int skills[skillCount] = {};
    unsigned flags = 0;
    // The inventory as the server sent it; the player's shared groups are
    // not read into it.
    std::unique_ptr<InventoryClient> inventory;
    String name;
    Array<int> party;
    Array<int> funStats;
    unsigned stateBits = 0;
    // The slot's quest as read, from a copy of the player's; isNew when the
    // read set the quest up anew.
    std::unique_ptr<QuestClient> quests[questSlots];
    bool newQuest[questSlots] = {};
    // Built from the world and given the sent flags.
    GateInfoList knownGates;
    int lastTargetIndex = -1;
    int tradeRequest = -1;
    int tradePartner = -1;
    int tradeRevision = 0;
    int otherFinalizedRevision = -1;
    BitArray levelsVisited;
    BitArray playerFlags;
    int musicEntry = -1;
    float musicVolume = 0.0f;
    int petMode = 0;
    int boundGateLevel = -1;

    // The value of a statistic of playerStateStats.
    int stat(CharacterStat which) const
    {
        for (int i = 0; i < playerStateStatCount; ++i)
            if (playerStateStats[i] == which)
                return stats[i];
        return 0;
    }
};
