/*
 * Keeps an entity's shared state and runs its animation clock. Each think updates the timers,
 * starts an idle animation if nothing plays, advances the time, and then compares the result with
 * what the last pass recorded to send started, frame and ended events. Starting an animation goes
 * through playAnimation, which weighs priorities; running out or being stopped goes through
 * finishAnimation, which falls back to the virtual idle hook. The advance leaves notes about
 * wrapping and finishing that the event pass reads, so the two must run in that order. Much of the
 * rest is default answers for derived classes to override.
 */
#include "shared/entities/EntityBase.h"

#include <cmath>

#include "assets/Animation.h"
#include "assets/Model.h"
#include "core/FileSystem.h"
#include "core/MathUtil.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "shared/items/ItemBase.h"

namespace {
// setStateBit ignores this bit in both directions; setStateBits and orStateBits write the whole
// word and can still change it.
const int NeverChangedStateBit = 27;
const int SurfaceBits = 8;
const float AssignedModelExtent = 64.0f;
// Keeps a finished animation's time just inside its last frame: with 20 frames the time becomes
// 19.99, which truncates to frame 19.
const float LastFrameOffset = 0.01f;
const int EquipmentGroup = 1;
// Inclusive: loops over the slots run from 0 to 34.
const int LastEquipmentSlot = 34;

bool sameNoCase(const String& a, const String& b)
{
    return a.size() == b.size() && a.compareNoCase(b) == 0;
}
} // namespace

EntityBase::EntityBase() : surfaceVisibility(SurfaceBits, true) {}

// The model handle releases its reference through the resource manager as
// it goes; the Listener part then clears every safe pointer to the entity.
EntityBase::~EntityBase() = default;

// ---- Virtual operations ----

void EntityBase::setPosition(const Position& value)
{
    position = value;
}

void EntityBase::setPreviousPosition(const Position& value)
{
    previousPosition = value;
    previousPosition.snapToGrid();
}

int EntityBase::getHealth() const
{
    return health;
}

int EntityBase::getMaxHealth() const
{
    return maxHealth;
}

void EntityBase::setCovenantIndex(int index)
{
    covenantIndex = index;
}

int EntityBase::getCovenantIndex() const
{
    return covenantIndex;
}

Vector2 EntityBase::getFacingVector() const
{
    Vector2 facing;
    facing.setFromAngle(direction);
    return facing;
}

float EntityBase::getScale() const
{
    return scale;
}

void EntityBase::releaseModel() {}

void EntityBase::loadModel(const String&, ResourceHandle&) {}

bool EntityBase::shouldThink() const
{
    return true;
}

void EntityBase::think(float dt)
{
    timers.update(dt);

    // getModel waits for a model that is still loading, so the idle animation is tried only once
    // the model is in; until then this test simply repeats on the next update.
    if (currentAnimation == -1 && !modelHandle.isEmpty() && gResourceSystem != nullptr &&
        gResourceSystem->isLoaded(modelHandle))
        playIdleAnimation(0);

    advanceAnimation(dt);

    // Cleared after the advance, which may itself start an idle animation, and before the events,
    // so that an animation started by a handler keeps its mark until the next think.
    startedThisFrame = false;
    dispatchFrameEvents();
    // Recorded after the events have gone out, because dispatchFrameEvents measures from these two
    // values to the current ones.
    lastEventAnimation = currentAnimation;
    lastEventTime = animationTime;
    // Gives getTagPoseAnimation something to answer after the first update, when no animation has
    // been replaced yet.
    if (previousAnimation == -1) {
        previousAnimation = currentAnimation;
        previousAnimationTime = animationTime;
    }
}

void EntityBase::collectBlockers(Array<EntityBase*>&, const Vector2&, int) {}

bool EntityBase::meetsItemRequirement(int) const
{
    return true;
}

bool EntityBase::canUseItemType(int) const
{
    return true;
}

bool EntityBase::canUseEquipSlot(int, int, const ItemBase*) const
{
    return true;
}

Stats* EntityBase::getStats() const
{
    return nullptr;
}

// With this 0, playAnimation keeps an animation's own frame rate even if it is marked to match
// attack or skill speed.
int EntityBase::getStat(CharacterStat) const
{
    return 0;
}

Inventory* EntityBase::getInventory() const
{
    return nullptr;
}

ItemBase* EntityBase::getItem(int, int) const
{
    return nullptr;
}

bool EntityBase::hasFreeSlot(int) const
{
    return false;
}

void EntityBase::onItemPlaced(int, int, ItemBase*, bool) {}

void EntityBase::onItemRemoved(int, int, ItemBase*) {}

// A false answer stops the clock in advanceAnimation; playAnimation does not ask it, so an
// animation can still be started and then stays at its first frame.
bool EntityBase::canAnimate() const
{
    return true;
}

void EntityBase::onAnimationEvent(int, int, int) {}

float EntityBase::getAlpha() const
{
    return alpha;
}

bool EntityBase::isEnemy(const EntityBase*) const
{
    return true;
}

bool EntityBase::canBeAttacked() const
{
    return true;
}

bool EntityBase::hasLootAccess() const
{
    return false;
}

bool EntityBase::canTurn() const
{
    return true;
}

bool EntityBase::canMove() const
{
    return false;
}

bool EntityBase::canFly() const
{
    return false;
}

int EntityBase::getNpcType() const
{
    return 0;
}

float EntityBase::getMoveSpeed() const
{
    return 0.0f;
}

void EntityBase::onEquipConflict(bool, bool) {}

void EntityBase::playIdleAnimation(int)
{
    // Not forced, so it gives way to a running animation of priority 2 or more. If it cannot start
    // while nothing plays, currentAnimation stays -1 and think tries again.
    playAnimation("idle", 2, AnimationEndLoop, false, false);
}

void EntityBase::applySkillLevels(Skill*) {}

float EntityBase::getSkillStatBonus(int, int) const
{
    return 0.0f;
}

bool EntityBase::isLockable() const
{
    return false;
}

bool EntityBase::isInanimate() const
{
    return false;
}

bool EntityBase::isPet() const
{
    return false;
}

bool EntityBase::isCursed() const
{
    return false;
}

bool EntityBase::isUnluckyMode() const
{
    return false;
}

bool EntityBase::isPovertyMode() const
{
    return false;
}

bool EntityBase::isBareBonesMode() const
{
    return false;
}

bool EntityBase::isNoLifeMode() const
{
    return false;
}

bool EntityBase::isFragileMode() const
{
    return false;
}

bool EntityBase::isClumsyMode() const
{
    return false;
}

bool EntityBase::isPrimaDonnaMode() const
{
    return false;
}

bool EntityBase::canBeStunned() const
{
    return true;
}

const CharacterClass* EntityBase::getCharacterClass() const
{
    return nullptr;
}

bool EntityBase::hasInfinitePower() const
{
    return false;
}

float EntityBase::getBaseAttackSpeed() const
{
    return 1.5f;
}

bool EntityBase::isPlanet() const
{
    return false;
}

bool EntityBase::isStar() const
{
    return false;
}

int EntityBase::getEquipSlotFor(const ItemBase*) const
{
    return EquipSlotNone;
}

bool EntityBase::shouldSkillsThink() const
{
    return true;
}

bool EntityBase::isSharedStash() const
{
    return false;
}

bool EntityBase::isHardcore() const
{
    return false;
}

// ---- Health ----

bool EntityBase::isDead() const
{
    // Reads the fields, not the virtual getHealth and getMaxHealth, so overriding those does not
    // change the answer. With a maximum of 0 an entity is neither dead nor alive.
    return maxHealth > 0 && health <= 0;
}

bool EntityBase::isAlive() const
{
    return maxHealth > 0 && health > 0;
}

bool EntityBase::isCorpse() const
{
    return isDead() && !isInanimate() && !isPet();
}

void EntityBase::addHealth(int amount)
{
    // At or above the maximum nothing changes, whatever the sign: -20 takes 50 of 100 down to 30
    // but leaves 100 of 100 as it is.
    if (health >= maxHealth)
        return;
    // In 64 bits: a large amount must not wrap past the maximum.
    long long sum = static_cast<long long>(health) + amount;
    // 90 of 100 plus 2147483647 sums to 2147483737 and is capped at 100; the lower clamp keeps a
    // large negative sum from wrapping to a positive value.
    health = sum > maxHealth ? maxHealth : static_cast<int>(sum < INT32_MIN ? INT32_MIN : sum);
}

int EntityBase::setMaxHealth(int value)
{
    // Raising the maximum does not heal: 50 of 100 becomes 50 of 200.
    maxHealth = value;
    if (health > maxHealth)
        health = maxHealth;
    return maxHealth;
}

// ---- Place and facing ----

float EntityBase::getDistanceTo(const EntityBase* other, bool edgeToEdge) const
{
    if (other == nullptr)
        return 1e10f;
    float distance = (position - other->position).length();
    // Centres 5 apart with radii 1 and 2 give 2; overlapping entities give a negative result.
    if (edgeToEdge)
        distance -= radius + other->radius;
    return distance;
}

bool EntityBase::isInReach(const EntityBase* other, const SkillDefinition* skill, const ItemBase* item) const
{
    if (other == nullptr)
        return false;
    if (skill != nullptr)
        return skill->isInRangeAndView(this, other, item);
    // Without rules the grid size is 0, and then only entities that overlap are in reach.
    float gridSize = gGameRules != nullptr ? gGameRules->gridSize : 0.0f;
    return getDistanceTo(other, true) < 2.0f * gridSize;
}

float EntityBase::normalizeAngle(float degrees)
{
    // Truncation drops whole turns and keeps the sign, leaving a value between -360 and 360 for
    // the two corrections below. 540 becomes 180 and stays; 190 becomes -170; -190 is raised to
    // 170.
    float a = degrees - std::trunc(degrees / 360.0f) * 360.0f;
    if (a < 0.0f)
        a += 360.0f;
    if (a > 180.0f)
        a -= 360.0f;
    return a;
}

void EntityBase::faceTowards(const Position& target, bool away)
{
    float angle = (target - position).getAngle();
    if (away)
        angle += 180.0f;
    // Adding the half turn can leave the range, so the angle is normalized last.
    direction = normalizeAngle(angle);
}

void EntityBase::faceEntity(const EntityBase* other, bool away)
{
    if (other == nullptr || other == this)
        return;
    if (gGameRules == nullptr || !gGameRules->canEverChangeDirectionInstantly)
        return;
    faceTowards(other->position, away);
}

void EntityBase::setDirection(float degrees, bool reverse)
{
    direction = normalizeAngle(reverse ? degrees + 180.0f : degrees);
}

// ---- Model ----

void EntityBase::setModel(const String& modelFile)
{
    if (modelFile.empty())
        return;
    // The directory is added before the comparison because modelName holds the full path, not the
    // name the caller passed.
    String path = FileSystem::prependDirectory("Models", modelFile);
    if (!modelHandle.isEmpty() && sameNoCase(path, modelName))
        return;
    // The temporary handle goes at the end of this scope, leaving the
    // entity with the only reference.
    ResourceHandle loaded;
    // If this leaves the handle empty, as the base version does, the name is stored all the same,
    // but the empty handle makes the next call with that name load again.
    loadModel(path, loaded);
    setModelHandle(loaded);
    modelName = path;
}

void EntityBase::unloadModel()
{
    // The animation state is not reset here. An empty handle halts advanceAnimation, and the next
    // setModelHandle with a real handle ends the recorded animation and clears the rest.
    modelHandle.clear();
    modelName.clear();
}

void EntityBase::setModelHandle(const ResourceHandle& handle)
{
    if (handle == modelHandle)
        return;
    // Sent while the old model is still in place, so a handler can look up the index it is given.
    if (lastEventAnimation != -1)
        onAnimationEvent(lastEventAnimation, AnimationEventEnded, -1);
    modelHandle = handle;
    // Indexes of the old model mean nothing in the new one.
    currentAnimation = -1;
    currentAnimationName.clear();
    animationTime = 0.0f;
    frameCount = 0;
    previousAnimation = -1;
    previousAnimationTime = 0.0f;
    // The ended event has already been sent above; leaving the old index here would make
    // dispatchFrameEvents send it again. animationPriority may stay, since it blocks nothing while
    // currentAnimation is -1.
    lastEventAnimation = -1;
    modelExtentX = AssignedModelExtent;
    modelExtentY = AssignedModelExtent;
}

ModelResource* EntityBase::getModel() const
{
    if (modelHandle.isEmpty() || gResourceSystem == nullptr)
        return nullptr;
    // The cast also turns a resource that is not a model into null, which callers treat like
    // having no model.
    return dynamic_cast<ModelResource*>(gResourceSystem->getResource(modelHandle));
}

int EntityBase::getTagIndex(const String& tag) const
{
    ModelResource* model = getModel();
    return model != nullptr ? model->getTagIndex(tag) : -1;
}

// ---- Animation ----

Animation* EntityBase::getAnimation(int index) const
{
    ModelResource* model = getModel();
    return model != nullptr ? model->getAnimation(index) : nullptr;
}

int EntityBase::getAnimationIndex(const String& animationName) const
{
    if (animationName.empty())
        return -1;
    ModelResource* model = getModel();
    return model != nullptr ? model->findAnimation(animationName) : -1;
}

Animation* EntityBase::getAnimationByName(const String& animationName) const
{
    return getAnimation(getAnimationIndex(animationName));
}

// Starts an animation or refuses it. Every refusal comes before the clock and the index are
// touched, so the running animation goes on; asking for the one already playing can still change
// its priority and end mode.
bool EntityBase::playAnimation(int index, int priority, int requestedEndMode, bool force, bool interrupt)
{
    ModelResource* model = getModel();
    if (model == nullptr)
        return false;

    // Without force the same animation is not restarted, so a caller may ask for it on every
    // update without holding it at frame 0.
    if (index == currentAnimation && !force) {
        if (priority > animationPriority && priority != 1)
            animationPriority = priority;
        endMode = requestedEndMode;
        return false;
    }

    // Forced idles, activity idles and walking are never cut short.
    if (interrupt && (animationPriority < 6 || animationPriority > 8))
        force = true;

    // An equal priority is refused too: against a running 5, a request of 5 fails and 6 succeeds.
    // A request of priority 1, a running priority of 14, force, or having no current animation
    // lifts the rule.
    if (animationPriority >= priority && animationPriority != 14 && !force && priority != 1 &&
        currentAnimation != -1)
        return false;

    Animation* animation = model->getAnimation(index);
    if (animation == nullptr)
        return false;
    int frames = animation->getNumFrames();
    if (frames < 1)
        return false;

    animationPriority = priority;
    // Must come before currentAnimation and animationTime are overwritten, as it saves both.
    recordPreviousAnimation();
    currentAnimation = index;
    currentAnimationName = animation->name;
    animationTime = 0.0f;
    frameCount = frames;
    framesPerSecond = animation->getFps();
    followsMovement = animation->matchMoveSpeed;
    // The stat is scaled by 0.001 into seconds for the whole animation: 800 gives 0.8, and 20
    // frames then play at 25 per second. A stat of 0 keeps the animation's own rate and avoids
    // dividing by zero.
    if (animation->matchAttackSpeed) {
        float duration = static_cast<float>(getStat(StatAttackSpeed)) * 0.001f;
        if (duration > 0.0f)
            framesPerSecond = static_cast<float>(frames) / duration;
    }
    // Tested second, so skill speed wins when an animation is marked for both.
    if (animation->matchSkillSpeed) {
        float duration = static_cast<float>(getStat(StatSkillSpeed)) * 0.001f;
        if (duration > 0.0f)
            framesPerSecond = static_cast<float>(frames) / duration;
    }
    naturalMoveSpeed = followsMovement ? animation->getMoveSpeed() : 0.0f;
    startedThisFrame = true;

    // Counts forced restarts of the same animation as well, which a comparison of indexes would
    // miss.
    ++animationStartCount;
    completedThisFrame = false;
    holdingLastFrame = false;
    endMode = requestedEndMode;
    return true;
}

bool EntityBase::playAnimation(const String& animationName, int priority, int requestedEndMode, bool force,
                               bool interrupt)
{
    if (animationName.empty() || getModel() == nullptr)
        return false;
    // The name test repeats the index test of the other overload, so a repeated request ends here
    // without searching the model by name.
    if (!force && currentAnimation != -1 && sameNoCase(animationName, currentAnimationName)) {
        if (priority > animationPriority && priority != 1)
            animationPriority = priority;
        endMode = requestedEndMode;
        return false;
    }
    int index = getAnimationIndex(animationName);
    if (index < 0)
        return false;
    return playAnimation(index, priority, requestedEndMode, force, interrupt);
}

// The idle animation follows at once, so stopping "idle" itself normally starts it over.
void EntityBase::stopAnimation(const String& animationName)
{
    if (currentAnimation != -1 && sameNoCase(animationName, currentAnimationName))
        finishAnimation();
}

bool EntityBase::isAnimationPlaying(const String& animationName) const
{
    return currentAnimation != -1 && sameNoCase(animationName, currentAnimationName);
}

bool EntityBase::hasAnimationEnded(int index) const
{
    return completedThisFrame || index != currentAnimation;
}

int EntityBase::getTagPoseAnimation() const
{
    return animationFrozen ? currentAnimation : previousAnimation;
}

void EntityBase::recordPreviousAnimation()
{
    // An animation replaced before an update has run on it is skipped: if A is playing and B then
    // C are started between two thinks, the previous animation stays A.
    if (currentAnimation != -1 && !startedThisFrame) {
        previousAnimation = currentAnimation;
        previousAnimationTime = animationTime;
    }
}

void EntityBase::finishAnimation()
{
    recordPreviousAnimation();
    // The index, name and priority are cleared before idle is requested; otherwise the old
    // priority, or idle already being the current name, would make playAnimation refuse.
    currentAnimation = -1;
    currentAnimationName.clear();
    animationPriority = 0;
    playIdleAnimation(0);
}

void EntityBase::advanceAnimation(float dt)
{
    // Reset ahead of the early returns, so that a frozen entity does not repeat the completion or
    // wrap of an earlier update.
    completedThisFrame = false;
    wrappedThisFrame = false;
    finishedAnimation = -1;
    if (modelHandle.isEmpty() || animationFrozen)
        return;
    if (!canAnimate() || currentAnimation == -1 || frameCount <= 0)
        return;

    // Scales playback to the actual speed: at speed 3 with a natural speed of 2, 10 frames per
    // second and dt 0.1, the time moves 1.5 frames instead of 1. An entity standing still plays at
    // the normal rate.
    float moveSpeed = followsMovement && naturalMoveSpeed > 0.0f ? getMoveSpeed() : 0.0f;
    if (moveSpeed > 0.0f)
        animationTime += moveSpeed / naturalMoveSpeed * dt * framesPerSecond;
    else
        animationTime += dt * framesPerSecond;
    // A NaN or infinite time would otherwise reach the end test and the conversions to int frames.
    if (!std::isfinite(animationTime))
        animationTime = 0.0f;

    float frames = static_cast<float>(frameCount);
    if (std::trunc(animationTime) < frames)
        return;

    // Set directly rather than through recordPreviousAnimation, which skips an animation started
    // in this frame; one short enough to start and run out at once is recorded too.
    previousAnimation = currentAnimation;
    previousAnimationTime = frames - LastFrameOffset;
    if (endMode == AnimationEndLoop) {
        // fmod is the repeated subtraction done at once: a time far past
        // the end cannot keep the loop running.
        animationTime = std::fmod(animationTime, frames);
        // Tells the event pass that the time went around even if it ended up above the old one:
        // from 2 to 25 in 20 frames leaves 5.
        wrappedThisFrame = true;
    } else if (endMode == AnimationEndHold) {
        // If the next step passes the end again, the time returns to this same value, so no frame
        // event repeats.
        animationTime = frames - LastFrameOffset;
        holdingLastFrame = true;
    } else {
        // Saved before finishAnimation puts idle's index and frame count in their place; the event
        // pass needs them to report the last frames.
        finishedAnimation = currentAnimation;
        finishedFrameCount = frameCount;
        // The recorded pose stays on the last frame, not past it.
        animationTime = frames - LastFrameOffset;
        finishAnimation();
    }
    // Set last, because an idle animation started by finishAnimation clears this flag in
    // playAnimation.
    completedThisFrame = true;
}

// Reports the whole frames from one time to the other, both ends included. The arguments are
// copies, so a handler that starts another animation does not alter the range being sent.
void EntityBase::deliverFrames(int animation, float from, float to, int count)
{
    // Frames outside the animation are never reported, whatever time a
    // caller (or a snapshot) put in.
    float last = static_cast<float>(count - 1);
    if (to > last)
        to = last;
    if (from < 0.0f)
        from = 0.0f;
    // Written as a negation so that a NaN at either end is refused too.
    if (!(from <= to))
        return;
    for (int frame = static_cast<int>(from); frame <= static_cast<int>(to); ++frame)
        onAnimationEvent(animation, AnimationEventFrame, frame);
}

void EntityBase::dispatchFrameEvents()
{
    // Copied before the first handler runs, since a handler may start another animation and change
    // these members.
    int last = lastEventAnimation;
    float lastTime = lastEventTime;
    int current = currentAnimation;
    float time = animationTime;

    if (last != current) {
        // The old animation is closed before the new one opens. If it ran out at 20 frames with
        // the last time at 17.4, frames 18 and 19 are reported, then its end.
        if (last != -1) {
            // An animation that ran out in this update still reports the
            // frames it passed on its way to the end.
            if (last == finishedAnimation)
                deliverFrames(last, std::floor(lastTime + 1.0f), static_cast<float>(finishedFrameCount - 1),
                              finishedFrameCount);
            onAnimationEvent(last, AnimationEventEnded, -1);
        }
        if (current != -1)
            onAnimationEvent(current, AnimationEventStarted, -1);
        // Covers frame 0 up to the present frame. When nothing was recorded before, only the start
        // is reported and frames follow from the next update.
        if (last != -1 && current != -1)
            deliverFrames(current, 0.0f, std::floor(time), frameCount);
        return;
    }
    if (current == -1)
        return;
    // A time that went backwards counts as a wrap as well. A forced restart of the same animation
    // lands there: its index is unchanged, so it brings no ended or started event.
    if (time >= lastTime && !wrappedThisFrame) {
        // From 4.6 to 7.2 this reports 5, 6 and 7; frame 4 belonged to the pass before. With no
        // whole frame crossed, the start exceeds the end and nothing is sent.
        deliverFrames(current, std::floor(lastTime + 1.0f), std::floor(time), frameCount);
        return;
    }
    // Wrapped: the end of the old cycle, then the start of the new one.
    deliverFrames(current, std::floor(lastTime + 1.0f), static_cast<float>(frameCount - 1), frameCount);
    // With 20 frames, going from 18.5 to 1.2 reports 19 above and then 0 and 1 here. A step longer
    // than a full cycle is still reported as one wrap.
    deliverFrames(current, 0.0f, std::floor(time), frameCount);
}

// ---- Surfaces, light, collision ----

void EntityBase::setSurfaceVisible(int surface, bool visible)
{
    // Checked against the present size, because setSurfaceVisibility can replace the array with
    // one of another length.
    if (surface < 0 || surface >= static_cast<int>(surfaceVisibility.size()))
        return;
    surfaceVisibility[surface] = visible;
}

void EntityBase::setLight(const Color& color, float falloff)
{
    lightColor = color;
    lightFalloff = falloff;
}

void EntityBase::getLight(Color& color, float& falloff) const
{
    color = lightColor;
    falloff = lightFalloff;
}

void EntityBase::setSolidType(const String& typeName)
{
    solidType = gSolidTypeNames.nameToNum(typeName, false, true);
}

bool EntityBase::isSolidFor(int mask) const
{
    // The type's number picks the bit: type 2 tests the value 4, so mask 6 matches and mask 3 does
    // not.
    return solid && (static_cast<unsigned int>(mask) & (1u << static_cast<int>(solidType))) != 0;
}

bool EntityBase::blocksSight(bool force) const
{
    // Force skips only the solidity test; an entity without a model still blocks nothing.
    if (!force && (!solid || solidType != SolidTypeNormal))
        return false;
    ModelResource* model = getModel();
    if (model == nullptr)
        return false;
    return blocksSightKey || model->blocksSight;
}

// ---- State bits and flags ----

void EntityBase::setStateBit(int bit, bool on)
{
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such bits are
    // ignored; the two query methods answer false for them.
    if (bit == NeverChangedStateBit || bit < 0 || bit > 31)
        return;
    if (on)
        stateBits |= 1u << bit;
    else
        stateBits &= ~(1u << bit);
}

bool EntityBase::isStateBitSet(int bit) const
{
    return bit >= 0 && bit <= 31 && (stateBits & (1u << bit)) != 0;
}

bool EntityBase::isFlagSet(int bit) const
{
    return bit >= 0 && bit <= 31 && (flags & (1u << bit)) != 0;
}

// ---- Attachment ----

void EntityBase::setAttachedTo(int entity, int tag)
{
    attachedTo = entity;
    attachmentTag = tag;
}

void EntityBase::getAttachedTo(int& entity, int& tag) const
{
    entity = attachedTo;
    tag = attachmentTag;
}

// ---- Derived values ----

float EntityBase::getDamagePerSecond() const
{
    return gGameRules != nullptr ? gGameRules->getDamagePerSecond(getStats()) : 0.0f;
}

int EntityBase::getTotalEquippedMaxDurability() const
{
    int total = 0;
    for (int slot = 0; slot <= LastEquipmentSlot; ++slot) {
        // getItem is virtual and null for an empty slot, so an entity that keeps the base version
        // totals 0.
        ItemBase* item = getItem(EquipmentGroup, slot);
        if (item != nullptr)
            total += item->getMaxDurability();
    }
    return total;
}

bool EntityBase::canEquipRaceSpecific(int kind, int slot) const
{
    // An entity without a character class, the base default, can equip nothing race-specific.
    const CharacterClass* characterClass = getCharacterClass();
    return characterClass != nullptr && characterClass->getRaceSpecificEquipEntry(kind, slot) != nullptr;
}
