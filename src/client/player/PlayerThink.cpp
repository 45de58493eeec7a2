// The local player's frame: held buttons, the interaction kept in step with
// the world, movement, the queued skill use, animations, skills and items,
// quests, the action and alarm sounds, the ship's light, the far target,
// the warning hints, the trade wait and stale waypoints. Sounds, hints and
// menus change only on an edge, so a steady state costs nothing.
#include <cmath>

#include "client/Client.h"
#include "client/ClientRenderHooks.h"
#include "client/ClientSoundHooks.h"
#include "client/game/GameClient.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "client/skills/SkillClient.h"
#include "core/Color.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "rules/SkillDefinition.h"
#include "rules/StatNames.h"
#include "shared/skills/SkillListBase.h"

namespace playerthink {

// Without the variable system every setting reads as off.
bool userVarSet(const char* name)
{
    return gUserVarSystem && gUserVarSystem->getBoolVar(name);
}

// The looping sound of each timed action the ship performs.
struct ActionSound {
    int timerKind;
    PlayerSound sound;
};
// Kinds without a row, such as 0 and 8, have no loop. The frame treats them all alike: reaching
// one stops the loop that was playing.
const ActionSound actionSounds[] = {
    {2, PlayerSoundIdentifying},         {3, PlayerSoundOpeningChest},
    {4, PlayerSoundSearchingSecretStash}, {5, PlayerSoundSearchingDeadBody},
    {6, PlayerSoundSearchingObject},     {7, PlayerSoundCreatingGate},
    {9, PlayerSoundScanning},            {10, PlayerSoundEscapePod},
    {11, PlayerSoundResearchingAnomaly}, {12, PlayerSoundMiningRock},
    {13, PlayerSoundSabotage},           {14, PlayerSoundPropaganda},
    {15, PlayerSoundEspionage},          {16, PlayerSoundRumor},
    {17, PlayerSoundPlantingBomb},       {18, PlayerSoundDefusingBomb},
};
const int timerKindIdentifying = 2;

const ActionSound* findActionSound(int kind)
{
    for (const ActionSound& row : actionSounds)
        if (row.timerKind == kind)
            return &row;
    return nullptr;
}

// The sound ids of the player's entity: 23 the action loop, 0 the rest.
const int actionSoundId = 23;
const int plainSoundId = 0;

const int equipmentGroup = 1;
const int equipmentSlots = 35;
const int idlePriority = 6;
const int stealthIdlePriority = 7;
// Palette colour 10 is black: no light.
const int blackPaletteColor = 10;
const int playerLightType = 2;
const float lightAhead = 4.0f;
// Menus the ship turns to face while it stands: every menu kind but the
// ones that are not about the target in front of it.
bool facesTargetInMenu(int mode)
{
    // Leaves out modes 0 to 4, 12 to 14, 23 and 31. A new menu kind has to be added to these
    // ranges before the ship will turn for it.
    return (mode >= 5 && mode <= 11) || (mode >= 15 && mode <= 22) || (mode >= 24 && mode <= 30);
}
const float faceTargetDistance = 100.0f;
// Below this ship speed (at the reference base speed) the ship is slow.
const float lowShipSpeed = 140.0f;
const float referenceSpeed = 100.0f;
// The countdown ticks in its last minute.
const int tickFromSecond = 59;

float centreDistance(const EntityBase& a, const EntityBase& b)
{
    return a.getPosition().getDistanceTo(b.getPosition());
}

// The warning hints, tested in this order each frame.
struct WarningHint {
    const char* name;
    // The ship is passed by reference because the frame has already returned when there is none; a
    // test needs no null check for it.
    bool (*applies)(PlayerClient& player, const EntityClient& own);
};

bool lowHealth(PlayerClient&, const EntityClient& own)
{
    // Compared as floats to keep the fraction: with a maximum of 50 the limit is 37.5, so 37
    // triggers the hint and 38 does not.
    return static_cast<float>(own.getHealth()) < 0.75f * static_cast<float>(own.getMaxHealth());
}
bool lowPower(PlayerClient&, const EntityClient& own)
{
    return own.getPower() < own.getMaxPower() / 4;
}
bool overloaded(PlayerClient& player, const EntityClient&)
{
    // A load exactly equal to the maximum does not count as overloaded.
    return player.getStat(StatPowerLoad) > player.getStat(StatMaxPowerLoad);
}
bool lowSpeed(PlayerClient& player, const EntityClient&)
{
    return gGameRules && gGameRules->getShipSpeed(player.getStat(StatThrust), player.getStat(StatWeight),
                                                  referenceSpeed, referenceSpeed, true) < lowShipSpeed;
}
bool partyMemberHurt(PlayerClient& player, const EntityClient&)
{
    // Only the first party slot is looked at. A negative index means nobody is there, and the
    // entity can still be absent on this client, so both are tested.
    const int index = player.getPartyMember(0);
    const EntityClient* member = index >= 0 ? getEntityClientHost().getEntity(index) : nullptr;
    // The half is an integer division: with a maximum of 75 the limit is 37, so 36 triggers the
    // hint and 37 does not.
    return member && member->getHealth() < member->getMaxHealth() / 2;
}
bool dead(PlayerClient&, const EntityClient& own)
{
    return own.isDead();
}
bool wornEquipment(PlayerClient& player, const EntityClient&)
{
    for (int slot = 0; slot < equipmentSlots; ++slot) {
        const ItemBase* item = player.getItem(equipmentGroup, slot);
        if (item && item->isDurabilityLow())
            return true;
    }
    return false;
}
bool townThreatened(PlayerClient&, const EntityClient&)
{
    return gGameClient && gGameClient->isTownThreatened(true, true, true, false);
}

const WarningHint warningHints[] = {
    {"LowHealth", lowHealth},
    {"LowMana", lowPower},
    {"Overloaded", overloaded},
    {"LowSpeed", lowSpeed},
    {"PartyMemberLowHealth", partyMemberHurt},
    {"Death", dead},
    {"Durability", wornEquipment},
    {"WaysBackToTown", townThreatened},
};

} // namespace playerthink

using namespace playerthink;

void PlayerClient::updateUseSlots()
{
    autoFillUseSlots();
}

void PlayerClient::think(float dt)
{
    EntityClient* own = worldEntity.get();
    if (!own) {
        // Without the ship only a save the no-saving flag asked for goes on.
        noSavingSaveTimer.update(dt);
        // The timer is advanced by hand just above because this path returns before
        // EntityClient::think, where it counts down in a normal frame.
        saveNoSavingChangeWhenDue();
        return;
    }

    updateUseSlots();

    if (userVarSet("ui_useStayStillToggle")) {
        // Pressing both keys in the same frame flips the state once, not twice. Turning the
        // setting off clears the state, so an old toggle does not come back when it is turned on
        // again.
        if (isActionKeyHeld("VirtualStayStill1", true) || isActionKeyHeld("VirtualStayStill2", true))
            stayStillToggled = !stayStillToggled;
    } else {
        stayStillToggled = false;
    }

    int mouseX = 0, mouseY = 0;
    getMousePoint(mouseX, mouseY);
    hoveredEntity = pickEntityAt(mouseX, mouseY, nullptr);

    // The item, alarm and save timers count down here.
    EntityClient::think(dt);
    // Placed after the base class has advanced the timers, so a wait that ends in this frame saves
    // in this frame.
    saveNoSavingChangeWhenDue();

    // A held left button either repeats the click or, without repeat, keeps steering the ship
    // towards the mouse point.
    if (leftButtonHeld) {
        if (leftButtonRepeat) {
            handleMouseButton(0, true, mouseX, mouseY);
        } else {
            Position point = screenToWorld(mouseX, mouseY, true);
            // Level -1 means the first conversion gave no usable point. The second one is made
            // with the other setting and then clamped to the level, so the ship still heads in the
            // mouse's direction.
            if (point.level == -1) {
                point = screenToWorld(mouseX, mouseY, false);
                point.clampToLevel();
            }
            moveTo(point);
        }
    }
    if (rightButtonHeld && rightButtonRepeat)
        handleMouseButton(1, true, mouseX, mouseY);

    // Mode 1 belongs to the dead ship: it is left here once the ship lives, and entered below when
    // it is dead and the game is not lost. The checks run in sequence, each seeing the mode the
    // previous one left.
    if (interactionMode == 1 && !own->isDead())
        setInteraction(0, false);
    if (!target.get() && interactionMode != 1)
        setInteraction(0, false);
    if (target.get() && interactionMode == 2 && target->isDead())
        setInteraction(0, false);
    if (own->isDead() && !isGameLost())
        setInteraction(1, false);
    // Mode 4 lasts until the ship stands next to its target; then the target's cursor type becomes
    // the new interaction.
    if (interactionMode == 4 && target.get() && isNextToTarget())
        setInteraction(target->getCursorType(true, 0, false), false);
    if ((interactionMode == 22 || interactionMode == 24 || interactionMode == 25) && target.get() &&
        !target->isAlive())
        setInteraction(0, false);
    // Comes last so that the request overrides whatever the checks above decided, including a
    // reset for want of a target.
    if (relationsModeRequested)
        setInteraction(31, false);

    if (isStayingStill())
        stopMove();

    // updateMovement must stay first in the condition: it does the frame's movement, and any test
    // placed before it could skip that. The ship turns to its target only when it returns false.
    if (!updateMovement(dt) && facesTargetInMenu(interactionMode) && target.get() &&
        centreDistance(*this, *target) < faceTargetDistance)
        faceEntity(target.get(), false);

    if (gGameClient && gClient && gClient->getPlayer() == this)
        gGameClient->updateLineOfSight();

    // Either index at -1 means that nothing is queued. The use stays queued over the frames until
    // the skill is no longer refused and the target is in reach.
    if (pendingSkillTree != -1 && pendingSkillIndex != -1) {
        if (SkillClient* skill = getSkill(pendingSkillTree, pendingSkillIndex)) {
            EntityClient* skillTarget = getTarget(false);
            // If the target was dropped while the skill waited, the last one is looked up by
            // index. It may be gone as well, so the checks below can receive null.
            if (!skillTarget && lastTargetIndex != -1)
                skillTarget = getEntityClientHost().getEntity(lastTargetIndex);
            if (skill->getUseRefusal(this, stats, skillTarget, own->getStateBits()) == 0 &&
                isInReach(skillTarget, skill->getDefinition(), skill->getItem())) {
                requestSkillUse(pendingSkillTree, pendingSkillIndex, nullptr);
                // Cleared once the request is made, or the same use would be requested again in
                // the next frame.
                pendingSkillTree = -1;
                pendingSkillIndex = -1;
            }
        }
    }

    if (own->isStateBitSet(EntityStateStealthed)) {
        // If the stealth animation cannot be played, the ordinary idle one stands in for it.
        if (!playAnimation("idleStealth", stealthIdlePriority, AnimationEndLoop, false, false))
            playAnimation("idle", idlePriority, AnimationEndLoop, false, false);
    } else {
        playAnimation("idle", idlePriority, AnimationEndLoop, false, false);
    }

    skills->think(dt, this, characterClass);
    for (int slot = 0; slot < equipmentSlots; ++slot)
        if (ItemBase* item = getItem(equipmentGroup, slot))
            item->think(dt, this);

    thinkQuests();
    updateAreaName();

    const int kind = own->getTimerType();
    const ActionSound* row = findActionSound(kind);
    // Going straight from kind 2 to kind 3 starts the new loop on the same sound id. Going from 2
    // to 0 skips this block and takes the next one, which stops the loop and plays the
    // identifying-done sound.
    if (kind != actionSoundKind && row) {
        playSound(row->sound, true, true, actionSoundId);
        actionSoundKind = kind;
    }
    if (actionSoundKind != 0 && !row) {
        stopSound(actionSoundId);
        // Tested before the kind is reset to 0, since afterwards the action that ended would be
        // unknown.
        if (actionSoundKind == timerKindIdentifying)
            playSound(PlayerSoundDoneIdentifying, false, false, plainSoundId);
        actionSoundKind = 0;
    }

    if (const QuestClient* urgent = getMostUrgentTimedQuest()) {
        const Time now = gGameClient ? gGameClient->getGameTime() : Time();
        // Rounded up, so 58.2 seconds left counts as 59. Remembering the last second gives one
        // tick per second however many frames fall into it.
        const int second = static_cast<int>(std::ceil(urgent->getTimeLeft(now)));
        if (second <= tickFromSecond && second != lastTickSecond) {
            playSound(PlayerSoundTimeTick, false, false, plainSoundId);
            lastTickSecond = second;
        }
    }

    const int health = own->getHealth();
    // Zero health is excluded, so the alarm falls silent when the ship dies.
    const bool alarm = gGameRules && health > 0 && health < gGameRules->lowHealthSoundWarningLevel;
    if (alarm && !lowHealthLoopPlaying) {
        playSound(PlayerSoundLowHealth, false, true, plainSoundId);
        lowHealthLoopPlaying = true;
    } else if (!alarm && lowHealthLoopPlaying) {
        // Stopped by its resource because the alarm shares sound id 0 with the tick and other
        // plain sounds.
        stopSoundResource(PlayerSoundLowHealth);
        lowHealthLoopPlaying = false;
    }

    Color lightColor;
    float lightRadius = 0.0f;
    getLight(lightColor, lightRadius);
    if (!(lightColor == getPaletteColor(blackPaletteColor)) && lightRadius > 0.0f)
        addPlayerLight(lightColor, lightRadius);

    if (EntityClient* selected = target.get()) {
        // Members of the player's own covenant stay selected at any distance.
        if (gGameRules && centreDistance(*this, *selected) > gGameRules->maxSelectedEntityDistance &&
            !isTargetInOwnCovenant(selected))
            setTarget(nullptr, true);
    }

    updateHints(dt);

    // More than one hint can apply in the same frame, and each that does is requested; the first
    // match does not end the loop.
    for (const WarningHint& hint : warningHints)
        if (hint.applies(*this, *own))
            showHint(hint.name, false);

    if (tradeTimer > 0.0f)
        tradeTimer -= dt;

    removeFinishedQuestWaypoints();
}

void PlayerClient::saveNoSavingChangeWhenDue()
{
    if (noSavingSavePending && noSavingSaveTimer.isDone()) {
        // The request is a single flag, so several changes during the wait lead to one save.
        // Restarting the timer here spaces the next save by noSavingSaveSeconds.
        noSavingSavePending = false;
        noSavingSaveTimer.start(noSavingSaveSeconds);
        saveOnNoSavingChange();
    }
}

// ---- Seams of the frame ----

bool PlayerClient::isGameLost() const
{
    return gGameClient && gGameClient->hasLost();
}

bool PlayerClient::isServerCommandPending(const String& line) const
{
    return gClient && gClient->isCommandQueued(line);
}

void PlayerClient::stopSoundResource(int sound)
{
    // The sound number indexes the sounds array, so values outside it are ignored.
    if (sound >= 0 && sound < PlayerSoundCount)
        getClientSoundHooks().stopSoundsOfResource(sounds[sound]);
}

void PlayerClient::addPlayerLight(const Color& color, float radius)
{
    (void)color;
    (void)radius;
    // The hooks read the entity's own light; it shines ahead of the ship.
    getClientRenderHooks().addEntityLight(*this, true);
}
