// The world state every client keeps beside the entities: clock and
// calendar, win and loss, the win-bonus goals, the covenants, the town's
// people, the quests, the weather where the client's player stands, the
// visible world modifiers, the jump-gate owners, the light and the scores.
// The client reads the same fields in the same order; the layout never
// changes with what the world holds.
#include "server/game/WorldStateRecord.h"
#include "assets/Database.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Baselines.h"
#include "server/game/GameClock.h"
#include "server/game/LevelState.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/QuestBoard.h"
#include "server/game/Town.h"
#include "server/game/VictoryState.h"
#include "server/game/Weather.h"
#include "server/game/WorldModifiers.h"
#include "server/game/WorldNews.h"
#include "server/game/WorldRules.h"
#include "server/quests/Quest.h"
#include "shared/game/GameBase.h"

namespace {

// Network object types whose baselines the lists' elements use.
const int QuestObjectType = 2;
const int CovenantObjectType = 14;

int entryId(const DatabaseEntry* entry)
{
    return entry ? entry->getId() : -1;
}

} // namespace

void WorldStateRecord::writeWorldState(Player* player, PackedData& data) const
{
    const VictoryState& victory = links.victory;
    links.clock.getGameTime().writePacked(data);
    data.writeInt(links.world.covenantDifficulty, 32, true);
    data.writeBool(victory.gameWon, true);
    data.writeBool(victory.lossReached, true);
    data.writeBool(victory.losing, true);
    data.writeFloat(victory.loseCountdown, true);
    data.writeInt(entryId(victory.winBonusKeepCovenantAlive), 32, false);
    data.writeInt(entryId(victory.winBonusDestroyCovenant), 32, false);
    data.writeInt(entryId(victory.winBonusBuildAlliance), 32, true);
    data.writeInt(entryId(victory.winBonusCovenant5), 32, true);
    data.writeBool(victory.winBonusFlagA, false);
    data.writeInt(entryId(victory.winBonusStartWar), 32, true);
    data.writeInt(entryId(victory.winBonusCovenant6), 32, true);
    data.writeBool(victory.winBonusFlagB, false);
    data.writeInt(victory.winKind, 32, true);
    data.writeInt(victory.loseKind, 32, true);

    data.writeObjectStart(links.covenants.size());
    for (Covenant* covenant : links.covenants) {
        data.writeOptionalObjectStart(covenant != nullptr, links.baselines.getBaseline(CovenantObjectType));
        if (covenant)
            covenant->writeState(data);
        data.writeOptionalObjectEnd();
    }
    data.writeObjectEnd();

    data.writeFloat(static_cast<float>(links.clock.getHourOfDay()), false);
    data.writeInt(links.world.dayOfYear, 32, false);

    data.writeObjectStart(links.town.getNumTownNpcSlots());
    for (int slot = 0; slot < links.town.getNumTownNpcSlots(); ++slot) {
        Actor* npc = links.town.getTownNpc(slot);
        data.writeInt(npc ? npc->getNpcType() : 0, 32, true);
        data.writeString(npc ? links.news.getEntityDisplayName(npc) : String(), true);
    }
    data.writeObjectEnd();

    data.writeObjectStart(static_cast<int>(links.quests.quests.size()));
    for (Quest* quest : links.quests.quests) {
        data.writeOptionalObjectStart(quest != nullptr,
                                      quest ? links.baselines.getBaseline(QuestObjectType) : nullptr);
        // The shared record clients read; the player's own slots keep theirs.
        if (quest)
            quest->QuestBase::writePackedData(data, false);
        data.writeOptionalObjectEnd();
    }
    data.writeObjectEnd();

    data.writeFloat(links.world.worldScale1, true);
    data.writeFloat(links.world.worldScale2, true);
    data.writeFloat(links.world.worldScale3, true);
    const Position weatherAt = player ? player->getPosition() : Position(0, Vector2(0.0f, 0.0f));
    if (links.weather)
        links.weather->writePlayerWeather(data, weatherAt);
    else
        Weather().writePlayerWeather(data, weatherAt);

    // Secret modifiers stay on the server; the count is of the others.
    const Array<WorldModifier*>& modifiers = links.modifiers.getList();
    int visible = 0;
    for (const WorldModifier* modifier : modifiers)
        if (modifier && !modifier->secret)
            ++visible;
    data.writeObjectStart(visible);
    for (const WorldModifier* modifier : modifiers) {
        if (!modifier || modifier->secret)
            continue;
        data.writeInt(entryId(modifier->getDatabaseEntry()), 32, false);
        data.writeInt(modifier->levelIndex, 32, false);
    }
    data.writeObjectEnd();

    data.writeObjectStart(static_cast<int>(links.levels.jumpGateOwners.size()));
    for (int owners : links.levels.jumpGateOwners)
        data.writeInt(owners, 32, true);
    data.writeObjectEnd();

    data.writeBool(victory.alliedVictoryOffered, true);
    data.writeBool(victory.winReached, true);
    data.writeFloat(links.rules.getModifiedValue(ModifiedNumberWorldLighting, -1, 1.0f), true);
    data.writeFloat(links.rules.getModifiedValue(ModifiedNumberEntityLighting, -1, 1.0f), true);
    data.writeFloat(victory.economicPoints, true);
    data.writeFloat(victory.fearPoints, true);
    data.writeFloat(victory.legendPoints, true);
    data.writeString(links.galaxy ? links.galaxy->getName() : String(), true);
}
