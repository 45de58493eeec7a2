// The player's own state as its client sees it: one record of network
// object type 0, written into the player's baseline and into every
// snapshot. Client and server agree on it field by field; nothing in it
// says how long it is, so the order below is the format.
#include <cmath>

#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/PlayerQuests.h"
#include "shared/game/PlayerStateStats.h"

namespace {

// The chance-like dynamic statistics of group 5, sent in hundredths.
const DynamicCharacterStat stateChances[] = {
    DynamicCharacterStatCriticalHit,    DynamicCharacterStatCrushingBlow,     DynamicCharacterStatStunningBlow,
    DynamicCharacterStatDeepWounds,     DynamicCharacterStatCriticalHeal,     DynamicCharacterStatMagicCriticalHit,
    DynamicCharacterStatMagicCrushingBlow};

int hundredths(float value)
{
    return static_cast<int>(std::floor(100.0f * value));
}

int entityNumberOf(const Entity* entity)
{
    return entity ? entity->getEntityNumber() : -1;
}

} // namespace

void Player::writeState(PackedData& data)
{
    // 1-3: identity and animation.
    data.writeInt(getEntityNumber(), 32, true);
    data.writeString(getModelName(), true);
    data.writeInt(getCurrentAnimation(), 32, true);
    data.writeInt(getAnimationPriority(), 32, true);
    data.writeInt(getAnimationEndMode(), 32, true);
    // Priority 1 asks the client to play the animation once; the next
    // record must not ask again.
    if (getAnimationPriority() == 1)
        resetAnimationPriority();

    // 4: statistics.
    for (CharacterStat stat : playerStateStats)
        data.writeInt(getStat(stat), 32, true);

    // 5: the derived values the client shows but cannot work out itself.
    for (DynamicCharacterStat chance : stateChances)
        data.writeInt(hundredths(getDynamicStat(chance)), 32, true);
    data.writeInt(getStat(StatHealthRegen) + hundredths(getDynamicStat(DynamicCharacterStatHealthRegen)), 32, true);
    // Power regeneration is scaled with its statistic, unlike the others.
    data.writeInt(hundredths(static_cast<float>(getStat(StatPowerRegen)) +
                             getDynamicStat(DynamicCharacterStatPowerRegen)),
                  32, true);
    data.writeInt(getStat(StatArmorRegen) + hundredths(getDynamicStat(DynamicCharacterStatArmorRegen)), 32, true);
    data.writeInt(getStat(StatShieldsRegen) + hundredths(getDynamicStat(DynamicCharacterStatShieldsRegen)), 32,
                  true);

    // 6-10: gates, skill levels, flag word, inventory, name.
    writePosition(data, playerGatePosition, true, true);
    writePosition(data, raidGatePosition, true, true);
    for (int stat = StatSkill1; stat <= StatSkill60; ++stat)
        data.writeInt(getStat(static_cast<CharacterStat>(stat)), 32, true);
    data.writeUnsigned(getFlags(), 32, true);
    inventory->writeData(data, false);
    data.writeString(getEntityName(), true);

    // 11: followers.
    Array<int> followerNumbers;
    getFollowerIndices(followerNumbers);
    data.writeIntArray(followerNumbers, true);

    // 12: records; the time played goes out in whole seconds so that it
    // does not change every snapshot.
    for (int stat = 0; stat < CharacterFunStatCount; ++stat) {
        int value = funStats.get(stat);
        if (stat == CharacterFunStatTimePlayedMilliSeconds)
            value = value / 1000 * 1000;
        data.writeInt(value, 32, true);
    }

    // 13-15: state bits, quest slots, known gates.
    data.writeUnsigned(getStateBits(), 32, true);
    for (Quest* quest : quests)
        if (questLayer)
            questLayer->writeCopy(quest, data);
    knownGates.writeKnown(data);

    // 16-20: targets and trade.
    data.writeInt(entityNumberOf(autoTarget.get()), 32, true);
    data.writeInt(entityNumberOf(tradeRequestTarget.get()), 32, true);
    data.writeInt(entityNumberOf(tradePartner.get()), 32, true);
    data.writeInt(tradeCount, 32, true);
    const auto* partner = dynamic_cast<const Player*>(tradePartner.get());
    data.writeInt(partner ? partner->finalTradeCount : -1, 32, true);

    // 21-22: visited levels and flags.
    data.writeBitArray(visitedLevels, true);
    data.writeBitArray(playerFlags, true);

    // 23: the combat music's track (-1 none) and volume.
    const DatabaseEntry* track = music.getCurrentEntry();
    data.writeInt(track ? track->getId() : -1, 32, true);
    data.writeFloat(music.getVolume(), true);

    // 24-25.
    data.writeInt(petStance, 32, true);
    data.writeInt(boundGate, 32, true);
}
