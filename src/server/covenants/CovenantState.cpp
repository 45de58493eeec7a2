// The covenant's record in the world state of a snapshot: what the clients
// know of every covenant, written field by field in a fixed order that the
// client's covenant mirror reads back. Database entries travel by their
// 32-bit id (-1 for none), as every network record names them.
#include "assets/Database.h"
#include "core/PackedData.h"
#include "server/Systems.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/game/QuestBoard.h"
#include "server/quests/Quest.h"

namespace {

// Research lines whose best technology the record carries.
const int researchLines = 10;

int entryIdOf(const DatabaseEntry* entry)
{
    return entry && gDatabase ? gDatabase->getEntryId(entry) : -1;
}

// The world's quests that the covenant gives and can still offer.
Array<int> questsOfferedBy(const Covenant& covenant)
{
    Array<int> indices;
    if (!gGame)
        return indices;
    for (int i = 0; i < static_cast<int>(questBoard()->quests.size()); ++i) {
        const Quest* quest = questBoard()->quests[i];
        const Entity* giver = quest ? quest->giver.get() : nullptr;
        if (giver && giver->getCovenant() == &covenant && quest->canBeOfferedBy(&covenant))
            indices.push_back(i);
    }
    return indices;
}

} // namespace

void Covenant::writeState(PackedData& data)
{
    data.writeInt(definitionIndex, 32, true);
    data.writeString(getName(), true);
    data.writeInt(position.level, 32, false);
    data.writeFloat(position.x, false);
    data.writeFloat(position.y, false);
    data.writeBool(destroyed, true);
    data.writeInt(entryIdOf(destroyedByEntry), 32, false);
    for (int component = 0; component < CovenantInfluenceComponentCount; ++component)
        data.writeInt(influence.get(component), 32, false);
    data.writeInt(getStat(CovenantStatGuardCosts), 32, false);
    for (int stat :
         {CovenantStatPeople, CovenantStatItems, CovenantStatLifeStone, CovenantStatHouse, CovenantStatMoney})
        data.writeInt(getStat(stat), 32, false);
    data.writeInt(getLevel(), 32, true);
    data.writeInt(getHealth(), 32, false);
    data.writeInt(getMaxHealth(), 32, false);

    // One item per covenant of the world, its own index included: reading
    // a record grows the relation array to the list's length.
    const int count = gGame ? covenantRegistry()->size() : 0;
    data.writeObjectStart(count);
    for (int i = 0; i < count; ++i) {
        data.writeFloat(getRelation(i), false);
        data.writeInt(getTreaty(i), 32, true);
        data.writeInt(getTradeRoute(i), 32, true);
        getTradeRouteTime(i).writePacked(data);
    }
    data.writeObjectEnd();

    data.writeInt(getAdventureLevelIndex(), 32, false);
    data.writeObjectStart(getNumTraits());
    for (int i = 0; i < getNumTraits(); ++i)
        data.writeInt(getTraitIndex(i), 32, true);
    data.writeObjectEnd();
    data.writeInt(getTradeCrystals(nullptr), 32, false);
    data.writeBool(isBeingRaided(nullptr), false);
    data.writeInt(raidTargetIndex, 32, false);
    data.writeIntArray(questsOfferedBy(*this), true);
    data.writeInt(getNumPlanets(), 32, true);
    data.writeInt(getNumNonPlanetMembers(), 32, true);
    for (int line = 0; line < researchLines; ++line)
        data.writeInt(entryIdOf(getBestTechnology(line)), 32, false);
    writeThirdPartyTreaties(data);
}
