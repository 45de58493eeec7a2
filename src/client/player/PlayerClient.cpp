// PlayerClient: construction, reset, the entity operations it replaces and
// the per-frame copy from its own entity.
#include "client/player/PlayerClient.h"

#include <cmath>

#include "assets/Database.h"
#include "assets/ResourceManager.h"
#include "client/Client.h"
#include "client/ClientRenderHooks.h"
#include "client/ClientSoundHooks.h"
#include "client/items/InventoryClient.h"
#include "client/quests/QuestClient.h"
#include "client/skills/SkillClient.h"
#include "core/Color.h"
#include "core/FileSystem.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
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

// The order the sounds are requested in: the rules' own order of the keys.
const PlayerSound soundRequestOrder[PlayerSoundCount] = {
    PlayerSoundIdentifying,      PlayerSoundDoneIdentifying,    PlayerSoundOpeningChest,
    PlayerSoundSearchingSecretStash, PlayerSoundSearchingDeadBody, PlayerSoundSearchingObject,
    PlayerSoundCreatingGate,     PlayerSoundScanning,           PlayerSoundTimeTick,
    PlayerSoundLowHealth,        PlayerSoundTradeRequest,       PlayerSoundPropaganda,
    PlayerSoundEspionage,        PlayerSoundSabotage,           PlayerSoundRumor,
    PlayerSoundMiningRock,       PlayerSoundResearchingAnomaly, PlayerSoundEscapePod,
    PlayerSoundPlantingBomb,     PlayerSoundDefusingBomb,       PlayerSoundShieldsDown,
    PlayerSoundArmorPlatingDestroyed, PlayerSoundComponentInstalled, PlayerSoundComponentInstalling,
};

// Kept loaded for as long as the player lives, so a level gained shows at
// once.
const char* const levelUpResources[] = {"Sounds/levelUp.ogg", "Models/Effects/levelUp.mdl"};

// The idle animation a reset player starts, looping.
const int idlePriority = 6;

// Seconds an alarm stays quiet after it sounded.
const float alarmRepeatSeconds = 30.0f;

// Within this distance on both axes a new position is no move.
constexpr float samePositionTolerance = 0.01f;

} // namespace

// The owned parts are built before the closing reset, which calls clear on every quest slot with
// no null test. The timers, help topics and player flags are also prepared first, so reset and
// later callers find a whole object.
PlayerClient::PlayerClient()
{
    inventory = new InventoryClient(this);
    skills = new SkillListClient();
    stats.setSize(StatNum);
    funStats.setSize(funStatCount);
    // The "SelectedTarget" shader is loaded by name where the player is
    // drawn; its handle here stays empty.
    if (gGameRules) {
        // Requests follow soundRequestOrder, but each handle lands at its enum value, which is the
        // index playSound uses. PlayerSoundTimeTick, for example, is requested ninth yet stored at
        // sounds[22]. A new sound needs an entry in the enum, in soundKeys at the same place and
        // in this order table.
        for (PlayerSound sound : soundRequestOrder) {
            const String name = gGameRules->getEntryString(soundKeys[sound]);
            // A key the rules leave without a name requests nothing, and its handle stays as
            // constructed.
            if (!name.empty())
                getClientSoundHooks().loadSound(name, sounds[sound]);
        }
    }
    for (QuestClient*& quest : questSlots)
        quest = new QuestClient();
    // The list receives the addresses of member timers, so they must stay where they are for the
    // player's lifetime; the deleted copy operations help keep that true.
    for (Timer& timer : itemTimers)
        timers.add(&timer);
    timers.add(&shieldsDownSoundTimer);
    timers.add(&armorDestroyedSoundTimer);
    timers.add(&noSavingSaveTimer);
    helpTopics.sizeToTopics();
    knownGates = new GateInfoList();
    knownSectionGates = new GateInfoList();
    knownSectionGates->sectionMode = true;
    loadedGates = new GateInfoList();
    loadedSectionGates = new GateInfoList();
    loadedSectionGates->sectionMode = true;
    playerFlags.resize(PlayerFlagCount, false);
    // Only kinds the resource system can load: the others would never
    // arrive (there is no sound loader without the sound system).
    for (const char* name : levelUpResources) {
        if (!gResourceSystem || !gResourceSystem->hasFileProcessor(FileSystem::getExtension(name)))
            continue;
        // Appended only after the loader check, so a skipped kind leaves no empty entry, and the
        // request is given the stored handle rather than a local one that would end with this pass
        // of the loop.
        precachedResources.emplace_back();
        gResourceSystem->requestResource(name, precachedResources.back());
    }
    characterId = randomNext(0);
    useHintIcons.initHints();
    // Virtual calls made from here, such as setPosition, run this class's versions even when a
    // derived class overrides them, because construction has only reached PlayerClient.
    reset();
}

PlayerClient::~PlayerClient()
{
    // First, so no client handler is left pointing at a player being freed.
    releaseMouseButton(0);
    releaseMouseButton(1);
    // Must come before the first delete: the inventory's items may look up the local player while
    // they are destroyed, and getLocal has to answer null by then.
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
    // The arrays hold plain pointers, so their own destruction would free the storage but not the
    // records.
    for (KillData* kill : kills)
        delete kill;
    for (DeathData* death : deaths)
        delete death;
}

void PlayerClient::reset()
{
    // Without rules there is no start position, and the player stays where it was.
    if (gGameRules)
        setPosition(gGameRules->getStartPosition());
    setDirection(-45.0f, false);
    // Takes the stored position rather than the rules' one: setPosition ignores a very small move,
    // and the two positions must still agree exactly so that no movement is seen between them.
    setPreviousPosition(getPosition());
    playAnimation("idle", idlePriority, AnimationEndLoop, true, false);
    pathPlan.reset();
    movement.reset();
    interactionMode = 0;
    releaseMouseButton(0);
    releaseMouseButton(1);
    playerGatePosition = Position();
    raidGatePosition = Position();
    partyMembers.clear();
    for (QuestClient* quest : questSlots)
        quest->clear();
    // Until a world entity is bound again, health and status effects come from the player's own
    // EntityClient values and canAnimate answers true.
    worldEntity = nullptr;
    target = nullptr;
    secondaryTarget = nullptr;
    tradeTimer = 0.0f;
    lastTargetIndex = -1;
    // For these two, -1 means none, as hasTradeRequest and isTrading test it. The trade id
    // restarts at 0 while the finalized id becomes -1, so the two do not match after a reset.
    tradeRequestFrom = -1;
    tradePartner = -1;
    tradeId = 0;
    finalizedTradeId = -1;
    otherFinalizedRevision = -1;
    // Of the four gate lists only this one is emptied; the section list and both loaded lists keep
    // their contents through a reset.
    if (knownGates)
        knownGates->clear();
    relationsModeRequested = false;
    pendingSkillTree = -1;
    pendingSkillIndex = -1;
    lowHealthLoopPlaying = false;
    leftButtonKeepTarget = false;
    rightButtonKeepTarget = false;
    stayStillToggled = false;
    thrusterOn = false;
    componentTimerActive = false;
    waypointList.waypoints.clear();
    // The interaction ends without closing its menus; the reset's caller
    // has the interface to itself.
    interactionMode = 0;
    pendingSkillTree = -1;
    pendingSkillIndex = -1;
    tradeRequestPending = false;
}

// The reset has to run first: it empties knownGates, and rememberWorld fills the gate lists when
// they are empty. In the other order the new world's gates would be wiped again.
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
    // A move is dropped when the level is the same and both axes differ by at most 0.01, and a
    // change of neighborLevelFlag is then dropped with it. From (5, 5), a move to (5.008, 5) is
    // ignored and one to (5.02, 5) is taken. The comparison is with the stored position, so a
    // caller that keeps adding 0.008 to getPosition() would stay in place. A change of level
    // passes at any distance.
    if (value.level == current.level && std::fabs(value.x - current.x) <= samePositionTolerance &&
        std::fabs(value.y - current.y) <= samePositionTolerance)
        return;
    position.level = value.level;
    position.x = value.x;
    position.y = value.y;
    position.neighborLevelFlag = value.neighborLevelFlag;
    // The world is told only when one exists and the player has an entity number; a negative
    // number means none yet. The call needs the anchor variable, but its value is not used
    // afterwards.
    if (gWorld && getEntityNumber() >= 0) {
        int anchor = -1;
        gWorld->updateEntityLevel(getEntityNumber(), position, anchor);
    }
}

// The fallback names EntityClient explicitly, which bypasses virtual dispatch; a plain getHealth()
// would call this same function without end.
int PlayerClient::getHealth() const
{
    const EntityClient* entity = worldEntity.get();
    return entity ? entity->getHealth() : EntityClient::getHealth();
}

// Uses the same source choice as getHealth, so current and maximum health come from one entity and
// can be compared.
int PlayerClient::getMaxHealth() const
{
    const EntityClient* entity = worldEntity.get();
    return entity ? entity->getMaxHealth() : EntityClient::getMaxHealth();
}

// The pending check looks for the whole command line, so the text tested and the text sent must
// stay identical, for example "declineQuest 3" for slot 3. If they differed, the line would be
// queued again each frame. The number is the slot, not the quest's index.
void PlayerClient::thinkQuests()
{
    const bool declineFailed = gUserVarSystem && gUserVarSystem->getBoolVar("ui_declineFailedQuests");
    for (int slot = 0; slot < questSlotCount; ++slot) {
        QuestClient* quest = getQuestInSlot(slot);
        if (!quest)
            continue;
        quest->think();
        // Asked until the server's state drops the quest, but one line at
        // a time: a queued line repeats in every frame message until the
        // server acknowledges it.
        if (declineFailed && quest->isValid() && quest->failed &&
            !isServerCommandPending(formatString("declineQuest %d", slot)))
            sendServerCommand(formatString("declineQuest %d", slot));
    }
}

// Matches are appended; entries already in the list stay.
void PlayerClient::collectBlockers(Array<EntityBase*>& list, const Vector2& move, int mask)
{
    for (int i = 0; i < serverEntityCount; ++i) {
        // The mirror with the player's own index is moved onto the player by syncFromOwnEntity, so
        // without this skip the player would block itself.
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
    // Requirement 0 stands for no requirement. Otherwise the class is asked first, then the
    // skills; one that allows the item is enough.
    if (requirement == 0)
        return true;
    if (characterClass && characterClass->allowsItemRequirement(requirement))
        return true;
    for (int i = 0; i < skills->getCount(); ++i) {
        const SkillClient* skill = skills->getSkillAt(i);
        // Only skills in trees 0 to 2 at indexes 0 to 19 count, and only once learned. A skill at
        // tree 1, index 19, level 1 is asked; the same skill at level 0, or one at index 20, is
        // passed over.
        if (skill->getTreeIndex() >= 0 && skill->getTreeIndex() <= 2 && skill->getIndex() >= 0 &&
            skill->getIndex() < 20 && skill->getSkillLevel() > 0 && skill->hasItemRequirement(requirement))
            return true;
    }
    return false;
}

bool PlayerClient::canUseEquipSlot(int group, int slot, const ItemBase* item) const
{
    // The hull can only refuse; when it has the location, the class still decides. A missing hull
    // or class restricts nothing, so with neither the answer is true.
    if (hull && !hull->hasEquipLocation(group, slot))
        return false;
    return !characterClass || characterClass->canUseEquipSlot(group, slot, item);
}

Stats* PlayerClient::getStats() const
{
    // Hands out the live statistics from a const method, not a copy: whatever a caller writes
    // through the pointer changes this player.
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
    // The cast gives null both for a null argument and for an entity that is not an EntityClient,
    // and either one counts as no enemy.
    const EntityClient* entity = dynamic_cast<const EntityClient*>(other);
    return entity && entity->isAttackable(true);
}

float PlayerClient::getMoveSpeed() const
{
    return static_cast<float>(stats.get(StatMovement));
}


float PlayerClient::getSkillStatBonus(int stat, int kind) const
{
    // Both integers are taken as CharacterStat values, whatever the name of the second suggests,
    // and no range is checked here.
    return skills->getStatChangePerAttribute(this, static_cast<CharacterStat>(stat),
                                             static_cast<CharacterStat>(kind));
}

bool PlayerClient::hasPlayerFlag(int flag) const
{
    // The size is tested as well as the sign, so a flag beyond the end of the array reads as not
    // set instead of reading outside it.
    return flag >= 0 && flag < static_cast<int>(playerFlags.size()) && playerFlags[flag];
}

// This and the flag queries after it go through hasPlayerFlag, so they share its range check and
// see a change to playerFlags at once.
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
    // The one inverted query: saving is allowed unless the flag is set, so a flag missing from the
    // array also allows it.
    return !hasPlayerFlag(PlayerFlagInEscapePod);
}

// The own ship's status-effect models and the selected target's ground
// decal, after the mirror's own drawing.
void PlayerClient::draw()
{
    EntityClient::draw();
    // syncFromOwnEntity hides the own mirror, so the player draws that entity's status effects
    // here, using its own transform to keep them on the predicted ship.
    if (EntityClient* entity = worldEntity.get()) {
        Position3 at(getPosition());
        Matrix3x3 orientation;
        getTransform(at, orientation);
        entity->drawStatusEffectModels(at, orientation, entity->getStatusEffects(), false);
    }
    // This local hides the target field: the decal follows the client object's answer, not the
    // player's stored target. A non-null result also implies gClient is set, which the drawing
    // call below relies on.
    EntityClient* target = gClient ? gClient->getPlayerTarget(false) : nullptr;
    if (!target || target->isFlagSet(flagHidden) || target->isSecret || !gGameRules ||
        !gGameRules->showSelectedEntityIcon || target->getAlpha() <= 0.0f)
        return;
    getClientRenderHooks().drawGroundDecal("SelectedTarget", target->getPosition(),
                                           gClient->getHooks().getSelectedTargetSize(),
                                           getPaletteColor(target->getMapColorIndex()), 1.0f);
}

void PlayerClient::drawOverlays()
{
    // The world behind the main menu shows no player overlays.
    if (gClient && gClient->isOpeningScreenRunning())
        return;
    // Only the entity's overlays need a bound world entity; the hints are drawn without one too.
    if (EntityClient* entity = worldEntity.get())
        entity->drawOverlays();
    drawHints();
}

void PlayerClient::drawHints()
{
    if (gClient)
        useHintIcons.drawHints(gClient->worldToScreen(getPosition(), true, false));
}

void PlayerClient::setCharacterClass(int index)
{
    const CharacterClass* next = gGameRules ? gGameRules->getCharacterClass(index) : nullptr;
    // Null covers both missing rules and an index the rules do not have. Setting the present class
    // again ends here, so it neither offers the hint nor reads the definition a second time.
    if (!next || next == characterClass)
        return;
    showHint(next->getNameWithSkillTrees(nullptr, -1, -1), false);
    EntityClient::setCharacterClass(index);
    if (DatabaseEntry* entry = next->getDatabaseEntry())
        processDatabaseEntry(entry);
}

const LinkedList<StatusEffectClient*>& PlayerClient::getStatusEffects() const
{
    const EntityClient* entity = worldEntity.get();
    return entity ? entity->getStatusEffects() : EntityClient::getStatusEffects();
}

// ---- ClientPlayer ----

void PlayerClient::setClass(int classIndex)
{
    // The statistic is written whatever happens next, while setCharacterClass returns early for an
    // unknown or unchanged class.
    stats.set(StatClass, classIndex);
    setCharacterClass(classIndex);
}

void PlayerClient::updateSkills()
{
    skills->think(0.0f, this, characterClass);
}

void PlayerClient::updateInterface()
{
    syncFromOwnEntity();
}

// ---- The own entity ----

void PlayerClient::syncFromOwnEntity()
{
    EntityClient* own = getEntityNumber() >= 0 ? getEntityClientHost().getEntity(getEntityNumber()) : nullptr;
    // The index alone proves little: the table may hold the player itself, which must not be
    // copied onto itself, or an entity that is not of a class type.
    if (!own || own == this || own->getDatabaseEntryType() != DbTypeClass)
        return;
    // The player's own prediction is where the ship is drawn, as the player.
    own->setPosition(getPosition());
    own->hiddenMarker = true;

    Color color;
    float falloff = 0.0f;
    own->getLight(color, falloff);
    setLight(color, falloff);
    skin = own->skin;
    copyVisibleItems(*own);
    // The values as sent, not as the mirror draws them (fade, parent).
    scale = own->EntityBase::getScale();
    alpha = own->EntityBase::getAlpha();
    setCovenantIndex(own->getCovenantIndex());

    // Read before the statistics are overwritten below; the alarms and the damage hint compare
    // these old values with the new ones.
    const int shieldsBefore = stats.get(StatShields);
    const int armorBefore = stats.get(StatArmorPlating);
    stats.set(StatPower, own->power);
    stats.set(StatMaxPower, own->maxPower);
    stats.set(StatShields, own->shields);
    stats.set(StatMaxShields, own->maxShields);
    stats.set(StatArmorPlating, own->armorPlating);
    stats.set(StatMaxArmorPlating, own->maxArmorPlating);

    // Each row ties one value to its own timer and sound. The timer is held by reference, so
    // starting it through the row starts the member itself, and the two alarms do not silence each
    // other.
    const struct {
        int before;
        int now;
        int max;
        Timer& repeat;
        PlayerSound sound;
    } alarms[] = {
        {shieldsBefore, own->shields, own->maxShields, shieldsDownSoundTimer, PlayerSoundShieldsDown},
        {armorBefore, own->armorPlating, own->maxArmorPlating, armorDestroyedSoundTimer,
         PlayerSoundArmorPlatingDestroyed},
    };
    for (const auto& alarm : alarms) {
        // A timer that was not started is inactive, so the first alarm is not held back.
        const bool quiet = alarm.repeat.isActive() && !alarm.repeat.isDone();
        // Sounds only on the step from above zero to zero or less, and only if the ship has any
        // maximum. Shields going from 40 to 0 of 100 sound once; the next frame has 0 before and
        // stays silent. If they recover to 20 and fall again 10 seconds later, the timer is still
        // running, and that alarm is dropped, not postponed. A maximum of 0 gives no alarm.
        if (alarm.before > 0 && alarm.now <= 0 && alarm.max > 0 && !quiet) {
            playSound(alarm.sound, false, false, -1);
            alarm.repeat.start(alarmRepeatSeconds);
        }
    }
    // Any loss of armour plating asks for the hint, down to a single point, while a loss of
    // shields alone does not. Repeated calls are fine because showHint offers a topic once.
    if (own->armorPlating < armorBefore)
        showHint("Damage", false);
}

// ---- Seams ----

void PlayerClient::playSound(int sound, bool atPosition, bool looped, int id)
{
    // The sound arrives as a plain int and indexes the handle array, so anything outside the enum
    // is ignored.
    if (sound < 0 || sound >= PlayerSoundCount)
        return;
    const Position3 place = atPosition ? Position3(getPosition()) : noSoundPosition();
    getClientSoundHooks().playSound(sounds[sound], getEntityNumber(), id, looped, place, 0.0f, 0.0f);
}

void PlayerClient::stopSound(int id)
{
    // Entity number and id together name the sound, as in playSound; a loop meant to be stopped
    // must be started with the same id, such as componentSoundId.
    getClientSoundHooks().stopSound(getEntityNumber(), id);
}

void PlayerClient::showHint(const String& name, bool openTopic)
{
    helpTopics.showHint(name, openTopic);
}

bool PlayerClient::isMenuVisible(const String& menu) const
{
    // Without a client object there is no interface to ask, and every menu counts as closed.
    return gClient && gClient->getHooks().isMenuVisible(menu);
}
