#pragma once
// EntityBase: the half of every entity that client and server share. It
// holds what both sides need to place, draw and reason about an entity
// (position, facing, health, covenant, model, light, collision, replicated
// state bits and flags, attachment, surface visibility) and the animation
// state, which the server runs exactly as the client so that snapshots can
// carry it. Animation playing is decided here and nowhere else.
//
// The virtual operations below are, in this order, the hooks every entity
// kind shares; derived classes keep this order and append their own. Most
// defaults describe an inanimate thing; creatures and players override them.
//
// The item and inventory hooks answer "none" here; creatures and players
// override them. A skill's reach is its definition's range test.
#include "assets/ResourceManager.h"
#include "core/Color.h"
#include "core/Containers.h"
#include "core/Listener.h"
#include "core/Position.h"
#include "core/String.h"
#include "core/Timer.h"
#include "core/Vector2.h"
#include "rules/GameEnums.h"
#include "rules/StatNames.h"
#include "shared/entities/EntityFlag.h"

class Animation;
class CharacterClass;
class EntityBase;
class Inventory;
class ItemBase;
class ModelResource;
class Skill;
class SkillDefinition;
class Stats;

// Animation event kinds passed to onAnimationEvent.
enum AnimationEventKind { AnimationEventFrame = 0, AnimationEventStarted = 1, AnimationEventEnded = 2 };

// End modes of playAnimation.
enum AnimationEndMode { AnimationEndStop = 0, AnimationEndLoop = 1, AnimationEndHold = 2 };

// The equipment slot answer meaning "no slot".
const int EquipSlotNone = 34;

class EntityBase : public Listener {
  public:
    EntityBase();
    EntityBase(const EntityBase&) = delete;
    EntityBase& operator=(const EntityBase&) = delete;
    ~EntityBase() override;

    // ---- Virtual operations, in their fixed order ----
    virtual void setPosition(const Position& value);
    // Copies, then snaps to the grid. Called after every placement.
    virtual void setPreviousPosition(const Position& value);
    virtual int getHealth() const;
    virtual int getMaxHealth() const;
    virtual void setCovenantIndex(int index);
    virtual int getCovenantIndex() const;
    virtual Vector2 getFacingVector() const;
    virtual float getScale() const;
    // Server and client release the model here (unloadModel).
    virtual void releaseModel();
    // Fills out with the loaded model of path; nothing in the base.
    virtual void loadModel(const String& path, ResourceHandle& out);
    virtual bool shouldThink() const;
    virtual void think(float dt);
    virtual void collectBlockers(Array<EntityBase*>& list, const Vector2& move, int mask);
    virtual bool meetsItemRequirement(int requirement) const;
    virtual bool canUseItemType(int itemType) const;
    virtual bool canUseEquipSlot(int group, int slot, const ItemBase* item) const;
    virtual Stats* getStats() const;
    virtual int getStat(CharacterStat stat) const;
    virtual Inventory* getInventory() const;
    virtual ItemBase* getItem(int group, int slot) const;
    virtual bool hasFreeSlot(int group) const;
    virtual void onItemPlaced(int group, int slot, ItemBase* item, bool flag);
    virtual void onItemRemoved(int group, int slot, ItemBase* item);
    virtual bool canAnimate() const;
    // kind: AnimationEventKind; frame -1 for started and ended.
    virtual void onAnimationEvent(int animation, int kind, int frame);
    virtual float getAlpha() const;
    virtual bool isEnemy(const EntityBase* other) const;
    virtual bool canBeAttacked() const;
    virtual bool hasLootAccess() const;
    virtual bool canTurn() const;
    virtual bool canMove() const;
    virtual bool canFly() const;
    virtual int getNpcType() const;
    virtual float getMoveSpeed() const;
    virtual void onEquipConflict(bool twoHanded, bool shield);
    // The default plays "idle" at priority 2, looping; the argument is unused.
    virtual void playIdleAnimation(int variant);
    virtual void applySkillLevels(Skill* skill);
    virtual float getSkillStatBonus(int stat, int kind) const;
    virtual bool isLockable() const;
    virtual bool isInanimate() const;
    virtual bool isPet() const;
    virtual bool isCursed() const;
    virtual bool isUnluckyMode() const;
    virtual bool isPovertyMode() const;
    virtual bool isBareBonesMode() const;
    virtual bool isNoLifeMode() const;
    virtual bool isFragileMode() const;
    virtual bool isClumsyMode() const;
    virtual bool isPrimaDonnaMode() const;
    virtual bool canBeStunned() const;
    virtual const CharacterClass* getCharacterClass() const;
    virtual bool hasInfinitePower() const;
    virtual float getBaseAttackSpeed() const;
    virtual bool isPlanet() const;
    virtual bool isStar() const;
    virtual int getEquipSlotFor(const ItemBase* item) const;
    virtual bool shouldSkillsThink() const;
    virtual bool isSharedStash() const;
    virtual bool isHardcore() const;

    // ---- Health ----
    // Max health > 0 and health <= 0.
    bool isDead() const;
    // Max health > 0 and health > 0.
    bool isAlive() const;
    // Dead and neither inanimate nor a pet.
    bool isCorpse() const;
    // Only while health is below the maximum; the result is capped at it.
    void addHealth(int amount);
    // Lowers health to the new maximum when it is higher; returns it.
    int setMaxHealth(int value);
    void setHealth(int value) { health = value; }

    // ---- Place and facing ----
    const Position& getPosition() const { return position; }
    const Position& getPreviousPosition() const { return previousPosition; }
    // 2D distance; edgeToEdge subtracts both radii (may go negative). 1e10
    // for a null entity.
    float getDistanceTo(const EntityBase* other, bool edgeToEdge) const;
    // Without a skill: edge-to-edge distance below twice the rules' grid
    // size. With one: its range and view test, the range scaled by the item
    // the skill comes from.
    bool isInReach(const EntityBase* other, const SkillDefinition* skill, const ItemBase* item = nullptr) const;
    void faceTowards(const Position& target, bool away);
    // Only for another, existing entity, and only when the rules let
    // directions change instantly.
    void faceEntity(const EntityBase* other, bool away);
    void setDirection(float degrees, bool reverse);
    float getDirection() const { return direction; }
    // Into (-180, 180].
    static float normalizeAngle(float degrees);
    float getHeight() const { return height; }
    void setHeight(float value) { height = value; }
    float getRadius() const { return radius; }
    void setRadius(float value) { radius = value; }

    // ---- Model ----
    // Loads "Models/<name>" unless that model (ignoring case) is loaded.
    void setModel(const String& name);
    // Releases the handle and clears the model name.
    void unloadModel();
    // A different handle ends the recorded animation, clears the animation
    // state and resets both extents to 64.
    void setModelHandle(const ResourceHandle& handle);
    const ResourceHandle& getModelHandle() const { return modelHandle; }
    const String& getModelName() const { return modelName; }
    // The model resource (waits for it to load); null without one.
    ModelResource* getModel() const;
    float getModelExtentX() const { return modelExtentX; }
    float getModelExtentY() const { return modelExtentY; }
    void setScale(float value) { scale = value; }
    // Bone or tag index in the model; -1 without a model.
    int getTagIndex(const String& tag) const;

    // ---- Animation ----
    Animation* getAnimation(int index) const;
    // -1 without a model or for an empty name.
    int getAnimationIndex(const String& name) const;
    Animation* getAnimationByName(const String& name) const;
    // Both return whether an animation was started.
    bool playAnimation(int index, int priority, int endMode, bool force, bool interrupt);
    bool playAnimation(const String& name, int priority, int endMode, bool force, bool interrupt);
    // Finishes the current animation when it has that name.
    void stopAnimation(const String& name);
    bool isAnimationPlaying(const String& name) const;
    // Completed this frame, or the index is not the current one.
    bool hasAnimationEnded(int index) const;
    int getCurrentAnimation() const { return currentAnimation; }
    const String& getCurrentAnimationName() const { return currentAnimationName; }
    float getAnimationTime() const { return animationTime; }
    void setAnimationTime(float value) { animationTime = value; }
    int getAnimationPriority() const { return animationPriority; }
    void resetAnimationPriority() { animationPriority = 0; }
    int getAnimationEndMode() const { return endMode; }
    bool isAnimationFrozen() const { return animationFrozen; }
    void setAnimationFrozen(bool value) { animationFrozen = value; }
    bool isAnimationCompleted() const { return completedThisFrame; }
    bool isHoldingLastFrame() const { return holdingLastFrame; }
    int getAnimationStartCount() const { return animationStartCount; }
    int getPreviousAnimation() const { return previousAnimation; }
    float getPreviousAnimationTime() const { return previousAnimationTime; }
    // The current animation while frozen, else the previous one.
    int getTagPoseAnimation() const;
    int getFrameCount() const { return frameCount; }
    float getFramesPerSecond() const { return framesPerSecond; }

    // ---- Surfaces, light, collision ----
    void setSurfaceVisible(int surface, bool visible);
    void setSurfaceVisibility(const BitArray& bits) { surfaceVisibility = bits; }
    const BitArray& getSurfaceVisibility() const { return surfaceVisibility; }
    void setLight(const Color& color, float falloff);
    void getLight(Color& color, float& falloff) const;
    void setSolidType(const String& typeName);
    SolidType getSolidType() const { return solidType; }
    bool isSolid() const { return solid; }
    void setSolid(bool value) { solid = value; }
    // Solid and the solid type's bit set in mask.
    bool isSolidFor(int mask) const;
    // Unless forced, only solid entities of type Normal block sight.
    bool blocksSight(bool force) const;

    // ---- State bits and flags ----
    // Bit 27 is never changed here.
    void setStateBit(int bit, bool on);
    void orStateBits(unsigned int bits) { stateBits |= bits; }
    void setStateBits(unsigned int bits) { stateBits = bits; }
    bool isStateBitSet(int bit) const;
    unsigned int getStateBits() const { return stateBits; }
    bool isFlagSet(int bit) const;
    unsigned int getFlags() const { return flags; }
    void setFlags(unsigned int value) { flags = value; }

    // ---- Attachment and identity ----
    void setAttachedTo(int entity, int tag);
    void getAttachedTo(int& entity, int& tag) const;
    int getEntityNumber() const { return entityNumber; }
    void setEntityNumber(int value) { entityNumber = value; }
    int getSavedNumber() const { return savedNumber; }
    void setSavedNumber(int value) { savedNumber = value; }
    // The display name of things that are not creatures.
    const String& getEntityName() const { return name; }
    void setEntityName(const String& value) { name = value; }
    bool isQuestObject() const { return questObject; }
    void setQuestObject(bool value) { questObject = value; }
    Timers& getTimers() { return timers; }

    // ---- Derived values ----
    float getDamagePerSecond() const;
    int getTotalEquippedMaxDurability() const;
    bool canEquipRaceSpecific(int kind, int slot) const;

  protected:
    // Makes the current animation the previous one unless it started in
    // this frame.
    void recordPreviousAnimation();
    // The current animation ends; the idle animation takes over.
    void finishAnimation();
    // Advances the animation by dt (step 3 of think).
    void advanceAnimation(float dt);
    // Delivers the frame events between the last pass and now.
    void dispatchFrameEvents();

    Timers timers;
    Position position;
    Position previousPosition;
    float direction = 0.0f;
    float height = 0.0f;
    bool solid = true;
    SolidType solidType = SolidTypeNormal;
    String name;
    int entityNumber = -1;
    int savedNumber = -1;
    int maxHealth = 0;
    int health = 0;
    int covenantIndex = -1;
    Color lightColor;
    float lightFalloff = 0.0f;
    Vector2 lightOffset;
    LightType lightType = LightTypeNormal;
    float scale = 1.0f;
    // The animation state every frame reads and writes, held together (the
    // names, read only when an animation changes, come later), so that an
    // entity's frame touches two cache lines of it rather than four.
    ResourceHandle modelHandle;
    int previousAnimation = -1;
    float previousAnimationTime = 0.0f;
    int currentAnimation = -1;
    float animationTime = 0.0f;
    int frameCount = 0;
    int animationPriority = 0;
    float framesPerSecond = 0.0f;
    bool followsMovement = false;
    float naturalMoveSpeed = 0.0f;
    bool startedThisFrame = false;
    int endMode = AnimationEndStop;
    int lastEventAnimation = -1;
    float lastEventTime = -1.0f;
    bool animationFrozen = false;
    bool completedThisFrame = false;
    bool holdingLastFrame = false;
    int animationStartCount = 0;

  private:
    // What the last advance did, for the frame-event pass that follows it:
    // a loop that wrapped, and an animation that ran out and was finished.
    bool wrappedThisFrame = false;
    int finishedAnimation = -1;
    int finishedFrameCount = 0;

  protected:
    float modelExtentX = 0.0f;
    float modelExtentY = 0.0f;
    float radius = 0.0f;
    unsigned int stateBits = 0;
    unsigned int flags = 0;
    float alpha = 1.0f;
    int attachedTo = -1;
    int attachmentTag = -1;
    BitArray surfaceVisibility;
    bool questObject = false;
    bool blocksSightKey = false; // "BlocksSight"
    String modelName;
    String currentAnimationName;

  private:
    void deliverFrames(int animation, float from, float to, int count);
};
