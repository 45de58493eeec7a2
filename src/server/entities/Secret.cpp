/*
 * Turns a player's use of the marker into a pair of gates to the treasure level. The entry
 * supplies the index, which setupForLevel needs to choose the statistic and the bit, so the entry
 * must be processed first. Until both have run, markStat is -1 and activate does nothing. The mark
 * is written last, after the gates are placed.
 */
#include "server/entities/Secret.h"

#include "assets/Database.h"
#include "core/ClassInfo.h"
#include "core/LogSystem.h"
#include "rules/StatNames.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityClass.h"
#include "server/entities/Torch.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "server/entities/EntityWorld.h"

namespace {

const float torchReach = 100.0f;
// Bits of the 32-bit statistic that marks found secrets.
const int markBits = 32;
// The treasure level's monster level per world number, and its base.
const int monsterLevelPerWorld = 25;

} // namespace

ClassInfo* Secret::registerClass()
{
    return registerEntityClass<Secret, Entity>("Secret");
}

ClassInfo* Secret::getClassInfo() const
{
    return classInfo ? classInfo : Entity::getClassInfo();
}

Secret::Secret()
{
    registerClass();
}

Secret::~Secret() = default;

void Secret::processDatabaseEntry(DatabaseEntry* entry)
{
    Entity::processDatabaseEntry(entry);
    if (!entry)
        return;
    secretIndex = entry->getInt("SecretIndex", 0);
    // Anything but 0 and 1 falls back to 0, which setupForLevel leaves without a statistic.
    if (secretIndex != 0 && secretIndex != 1)
        secretIndex = 0;
}

void Secret::setupForLevel(int)
{
    if (secretIndex != 1)
        return;
    markStat = StatSpecificSecrets;
    markBit = gEntityWorld ? gEntityWorld->getCurrentWorldNumber() : 0;
}

// One lit torch of another colour spoils the result, while unlit ones are ignored. Red must exceed
// both green and blue, so equal red and green fails.
bool Secret::hasOnlyRedTorchesNear() const
{
    if (!gEntityWorld)
        return false;
    Array<Entity*> near;
    gEntityWorld->getEntitiesInRadius(position, torchReach, false, near);
    int lit = 0;
    for (Entity* entity : near) {
        auto* torch = dynamic_cast<Torch*>(entity);
        if (!torch || !torch->isLit())
            continue;
        const Color& color = torch->getLightColor();
        if (!(color.r > color.g && color.r > color.b))
            return false;
        ++lit;
    }
    return lit > 0;
}

bool Secret::canOpenNow() const
{
    if (markStat < 0 || !gEntityWorld || !gWorld)
        return false;
    if (!gEntityWorld->isNight())
        return false;
    if (gEntityWorld->hasQuestSolvedBit(gEntityWorld->getCurrentWorldNumber()))
        return false;
    if (!hasOnlyRedTorchesNear())
        return false;
    // activate uses this level without a null test of its own and relies on this check.
    return gWorld->getLevel(gWorld->getTreasureLevel()) != nullptr;
}

void Secret::activate(Entity* user)
{
    auto* player = dynamic_cast<Player*>(user);
    if (!player || markStat < 0)
        return;
    // Must come before the shift below, which is undefined for a negative count or one of 32 and
    // more.
    if (markBit < 0 || markBit >= markBits) {
        // The statistic has no bit for this world.
        if (!badBitLogged)
            logDeveloper(
                formatString("Secret %d: world number %d has no mark bit\n", getEntityNumber(), markBit));
        badBitLogged = true;
        return;
    }
    const auto stat = static_cast<CharacterStat>(markStat);
    const uint32_t marks = static_cast<uint32_t>(player->getStat(stat));
    // Unsigned, so that bit 31 can be used too. World 3 gives the value 8.
    const uint32_t bit = uint32_t(1) << markBit;
    if ((marks & bit) != 0 || !canOpenNow())
        return;
    const int treasureIndex = gWorld->getTreasureLevel();
    Level* treasure = gWorld->getLevel(treasureIndex);
    gEntityWorld->placeGatesBetween(position, gWorld->getRandomLevelPosition(treasureIndex), GateTypeSecret);
    // World 0 gives monster level 25, world 2 gives 75.
    treasure->setMonsterLevel(gEntityWorld->getCurrentWorldNumber() * monsterLevelPerWorld + monsterLevelPerWorld);
    player->setStat(stat, static_cast<int>(marks | bit));
}
