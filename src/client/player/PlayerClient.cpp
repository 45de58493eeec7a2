// PlayerClient: construction, reset and the entity operations it replaces.
#include "client/player/PlayerClient.h"

#include <cmath>

#include "assets/ResourceManager.h"
#include "client/Client.h"
#include "client/ClientSoundHooks.h"
#include "client/items/InventoryClient.h"
#include "client/quests/QuestClient.h"
#include "client/skills/SkillClient.h"
#include "core/RandomGenerator.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/Hull.h"
#include "shared/GateInfoList.h"
#include "shared/World.h"
#include "shared/skills/SkillListBase.h"

namespace {

// The rules keys of the player's sounds, in PlayerSound order.
const char* const soundKeys[PlayerSoundCount] = {
    "SoundNameIdentifying",
    "SoundNameDoneIdentifying",
    "SoundNameOpeningChest",
    "SoundNameSearchingSecretStash",
    "SoundNameSearchingDeadBody",
    "SoundNameSearchingObject",
    "SoundNameCreatingGate",
    "SoundNameScanning",
    "SoundNameTradeRequest",
    "SoundNamePropaganda",
    "SoundNameEspionage",
    "SoundNameSabotage",
    "SoundNameRumor",
    "SoundNameMiningRock",
    "SoundNameResearchingAnomaly",
    "SoundNameEscapePod",
    "SoundNamePlantingBomb",
    "SoundNameDefusingBomb",
    "SoundNameShieldsDown",
    "SoundNameArmorPlatingDestroyed",
    "SoundNameComponentInstalled",
    "SoundNameComponentInstalling",
    "SoundNameTimeTick",
    "SoundNameLowHealth",
};

// Within this distance on both axes a new position is no move.
constexpr float samePositionTolerance = 0.01f;

} // namespace

PlayerClient::PlayerClient()
{
    inventory = new InventoryClient(this);
    skills = new SkillListClient();
    stats.setSize(StatNum);
    funStats.setSize(funStatCount);
    // The "SelectedTarget" shader waits for the shader manager; its handle
    // stays empty until then.
    if (gGameRules) {
        for (int i = 0; i < PlayerSoundCount; ++i) {
            const String name = gGameRules->getEntryString(soundKeys[i]);
            if (!name.empty())
                getClientSoundHooks().loadSound(name, sounds[i]);
        }
    }
    for (QuestClient*& quest : questSlots)
        quest = new QuestClient();
    for (Timer& timer : itemTimers)
        timers.add(&timer);
    timers.add(&shieldsDownSoundTimer);
    timers.add(&armorDestroyedSoundTimer);
    knownGates = new GateInfoList();
    knownSectionGates = new GateInfoList();
    knownSectionGates->sectionMode = true;
    loadedGates = new GateInfoList();
    loadedSectionGates = new GateInfoList();
    loadedSectionGates->sectionMode = true;
    playerFlags.resize(PlayerFlagCount, false);
    characterId = randomNext(0);
    useHintIcons.initHints();
    reset();
}

PlayerClient::~PlayerClient()
{
    tearingDown = true;
    delete inventory;
    inventory = nullptr;
    delete skills;
    skills = nullptr;
    delete knownGates;
    delete knownSectionGates;
    delete loadedGates;
    delete loadedSectionGates;
    for (QuestClient*& quest : questSlots) {
        delete quest;
        quest = nullptr;
    }
    for (KillData* kill : kills)
        delete kill;
    for (DeathData* death : deaths)
        delete death;
}

void PlayerClient::reset()
{
    if (gGameRules)
        setPosition(gGameRules->getStartPosition());
    setDirection(-45.0f, false);
    setPreviousPosition(getPosition());
    pathPlan.reset();
    playerGatePosition = Position();
    raidGatePosition = Position();
    partyMembers.clear();
    for (QuestClient* quest : questSlots)
        quest->clear();
    worldEntity = nullptr;
    target = nullptr;
    secondaryTarget = nullptr;
    tradeTimer = 0.0f;
    lastTargetIndex = -1;
    tradeRequestFrom = -1;
    tradePartner = -1;
    tradeId = 0;
    finalizedTradeId = -1;
    otherFinalizedRevision = -1;
    if (knownGates)
        knownGates->clear();
    thrusterOn = false;
    componentTimerActive = false;
    waypointList.waypoints.clear();
}

void PlayerClient::resetWithSkills()
{
    reset();
    rememberWorld();
    for (int i = 0; i < skills->getCount(); ++i)
        skills->getSkillAt(i)->stopReuseTimer();
}

// ---- Entity operations ----

void PlayerClient::setPosition(const Position& value)
{
    const Position& current = getPosition();
    if (value.level == current.level && std::fabs(value.x - current.x) <= samePositionTolerance &&
        std::fabs(value.y - current.y) <= samePositionTolerance)
        return;
    position.level = value.level;
    position.x = value.x;
    position.y = value.y;
    position.neighborLevelFlag = value.neighborLevelFlag;
    if (gWorld && getEntityNumber() >= 0) {
        int anchor = -1;
        gWorld->updateEntityLevel(getEntityNumber(), position, anchor);
    }
}

int PlayerClient::getHealth() const
{
    const EntityClient* entity = worldEntity.get();
    return entity ? entity->getHealth() : EntityClient::getHealth();
}

int PlayerClient::getMaxHealth() const
{
    const EntityClient* entity = worldEntity.get();
    return entity ? entity->getMaxHealth() : EntityClient::getMaxHealth();
}

// Stand-in: the per-frame update belongs to the player's input and movement.
void PlayerClient::think(float dt)
{
    EntityClient::think(dt);
}

void PlayerClient::collectBlockers(Array<EntityBase*>& list, const Vector2& move, int mask)
{
    for (int i = 0; i < serverEntityCount; ++i) {
        if (i == getEntityNumber())
            continue;
        EntityClient* entity = getEntityClientHost().getEntity(i);
        if (entity && entity != this && entity->isSolidFor(mask) &&
            entity->getPosition().isWithinBox(getPosition(), move))
            list.push_back(entity);
    }
}

bool PlayerClient::meetsItemRequirement(int requirement) const
{
    if (requirement == 0)
        return true;
    if (characterClass && characterClass->allowsItemRequirement(requirement))
        return true;
    for (int i = 0; i < skills->getCount(); ++i) {
        const SkillClient* skill = skills->getSkillAt(i);
        if (skill->getTreeIndex() >= 0 && skill->getTreeIndex() <= 2 && skill->getIndex() >= 0 &&
            skill->getIndex() < 20 && skill->getSkillLevel() > 0 && skill->hasItemRequirement(requirement))
            return true;
    }
    return false;
}

bool PlayerClient::canUseEquipSlot(int group, int slot, const ItemBase* item) const
{
    if (hull && !hull->hasEquipLocation(group, slot))
        return false;
    return !characterClass || characterClass->canUseEquipSlot(group, slot, item);
}

Stats* PlayerClient::getStats() const
{
    return const_cast<Stats*>(&stats);
}

int PlayerClient::getStat(CharacterStat stat) const
{
    return stats.get(stat);
}

ItemBase* PlayerClient::getItem(int group, int slot) const
{
    return inventory->getItem(group, slot);
}

bool PlayerClient::hasFreeSlot(int group) const
{
    return group >= 0 && group < InventoryBase::GroupCount && inventory->hasFreeSlot(group);
}

bool PlayerClient::canAnimate() const
{
    const EntityClient* entity = worldEntity.get();
    return entity ? entity->canAnimate() : true;
}

bool PlayerClient::isEnemy(const EntityBase* other) const
{
    const EntityClient* entity = dynamic_cast<const EntityClient*>(other);
    return entity && entity->isAttackable(true);
}

float PlayerClient::getMoveSpeed() const
{
    return static_cast<float>(stats.get(StatMovement));
}

// Stand-in: the idle animation belongs to the player's per-frame update.
void PlayerClient::playIdleAnimation(int variant)
{
    (void)variant;
}

float PlayerClient::getSkillStatBonus(int stat, int kind) const
{
    return skills->getStatChangePerAttribute(this, static_cast<CharacterStat>(stat),
                                             static_cast<CharacterStat>(kind));
}

bool PlayerClient::hasPlayerFlag(int flag) const
{
    return flag >= 0 && flag < static_cast<int>(playerFlags.size()) && playerFlags[flag];
}

bool PlayerClient::isCursed() const
{
    return hasPlayerFlag(PlayerFlagCursed);
}
bool PlayerClient::isUnluckyMode() const
{
    return hasPlayerFlag(PlayerFlagUnlucky);
}
bool PlayerClient::isPovertyMode() const
{
    return hasPlayerFlag(PlayerFlagPoverty);
}
bool PlayerClient::isBareBonesMode() const
{
    return hasPlayerFlag(PlayerFlagBareBones);
}
bool PlayerClient::isNoLifeMode() const
{
    return hasPlayerFlag(PlayerFlagNoLife);
}
bool PlayerClient::isFragileMode() const
{
    return hasPlayerFlag(PlayerFlagFragile);
}
bool PlayerClient::isClumsyMode() const
{
    return hasPlayerFlag(PlayerFlagClumsy);
}
bool PlayerClient::isPrimaDonnaMode() const
{
    return hasPlayerFlag(PlayerFlagPrimaDonna);
}
bool PlayerClient::isHardcore() const
{
    return hasPlayerFlag(PlayerFlagHardcore);
}
bool PlayerClient::isSemiHardcore() const
{
    return hasPlayerFlag(PlayerFlagSemiHardcore);
}
bool PlayerClient::isLonerMode() const
{
    return hasPlayerFlag(PlayerFlagLoner);
}
bool PlayerClient::isEgoMode() const
{
    return hasPlayerFlag(PlayerFlagEgo);
}
bool PlayerClient::isHonorableDeathMode() const
{
    return hasPlayerFlag(PlayerFlagHonorableDeath);
}
bool PlayerClient::isLostMode() const
{
    return hasPlayerFlag(PlayerFlagLost);
}
bool PlayerClient::isOnlyHopeMode() const
{
    return hasPlayerFlag(PlayerFlagOnlyHope);
}
bool PlayerClient::isHungerMode() const
{
    return hasPlayerFlag(PlayerFlagHunger);
}
bool PlayerClient::hasTeleportStone() const
{
    return hasPlayerFlag(PlayerFlagTeleportStone);
}
bool PlayerClient::isSavingAllowed() const
{
    return !hasPlayerFlag(PlayerFlagInEscapePod);
}

// Stand-in: the renderer draws nothing yet.
void PlayerClient::draw()
{
    EntityClient::draw();
}

void PlayerClient::drawOverlays()
{
    // The world behind the main menu shows no player overlays.
    if (gClient && gClient->isOpeningScreenRunning())
        return;
    if (EntityClient* entity = worldEntity.get())
        entity->drawOverlays();
}

void PlayerClient::setCharacterClass(int index)
{
    EntityClient::setCharacterClass(index);
}

const LinkedList<StatusEffectClient*>& PlayerClient::getStatusEffects() const
{
    const EntityClient* entity = worldEntity.get();
    return entity ? entity->getStatusEffects() : EntityClient::getStatusEffects();
}

// ---- ClientPlayer ----

void PlayerClient::setClass(int classIndex)
{
    stats.set(StatClass, classIndex);
    setCharacterClass(classIndex);
}

void PlayerClient::updateSkills()
{
    skills->think(0.0f, this, characterClass);
}

// ---- Seams ----

void PlayerClient::playSound(int sound, bool atPosition, bool looped, int id)
{
    if (sound < 0 || sound >= PlayerSoundCount)
        return;
    const Position3 place = atPosition ? Position3(getPosition()) : noSoundPosition();
    getClientSoundHooks().playSound(sounds[sound], getEntityNumber(), id, looped, place, 0.0f, 0.0f);
}

void PlayerClient::stopSound(int id)
{
    getClientSoundHooks().stopSound(getEntityNumber(), id);
}

void PlayerClient::showHint(const String& name)
{
    (void)name;
}

bool PlayerClient::isMenuVisible(const String& menu) const
{
    return (void)menu, false;
}
