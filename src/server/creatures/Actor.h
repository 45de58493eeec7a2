#pragma once
// Actor: every computer-controlled creature: monsters, town NPCs, crew
// recruits, stars, planets and space stations. An actor is built empty and
// then set up from a MonsterType at a level (setMonsterType), which fixes
// its archetype, attributes, speeds, faction, enhancements, skills,
// behaviour stack, name seed, light, morale, personalities, immunities and
// starting money. It keeps a hate list, its NPC relationships and the
// clones of its archetype's behaviours, which it owns.
//
// Files: Actor.cpp (construction, hooks, hate list), ActorSetup.cpp (the
// set-up from a type, skill points, personalities), ActorRecords.cpp (the
// monster record, the save state, the snapshot part), ActorThink.cpp (the
// think step, behaviour selection, activity, morale, the class event table).
//
// What later issues specify is a hook here: names (setNameSeed keeps the
// seed and drops the cached name), gargoyles (rollGargoyle), happiness
// (changeHappiness), planets, combat values (the Sentient base values), the
// senses and the rest of the think step (see think), movement (moveTo,
// stopMoving) and skill use (useSkillByName).
#include "core/Containers.h"
#include "core/Position.h"
#include "core/SafePtr.h"
#include "core/Timer.h"
#include "rules/GameEnums.h"
#include "server/creatures/Sentient.h"

class BehaviorBase;
class MonsterArchetype;
class MonsterBaseInfo;
class MonsterType;
class NpcChat;
class NpcRelationship;
class Personality;
class PlanetType;

// The job an actor does for its covenant.
const int CovenantRolePlanetGuard = 3;
// The actor kind of NetworkObjectType.
const int NetworkObjectTypeActor = 4;

// One entry of the hate list.
struct EnemyInfo {
    SafePtr<Entity> enemy;
    float hate = 0.0f;
    bool reachable = true;
};

class Actor : public Sentient {
  public:
    Actor();
    ~Actor() override;

    // ---- Overrides ----
    int getNpcType() const override;
    Entity* getEnemy() const override { return enemy.get(); }
    int getNetworkObjectType() const override { return NetworkObjectTypeActor; }
    bool isPlanet() const override { return planetType != nullptr; }
    bool isImmuneTo(const DatabaseEntry* definition) const override;
    bool isMale() const override;
    // After Sentient's level gain, the skill points are given out again.
    bool levelUp(bool skipRecalculation) override;
    void onAddedToGame() override { onAddedToGame(false); }
    // Seeds stream 5 with the appearance seed and hangs the type's and the
    // archetype's attachments, unless skipAttachments or "NoAttachments";
    // "NameSeedFromLevel" takes the level's seed as name seed.
    void onAddedToGame(bool skipAttachments);
    void writeState(PackedData& data) override;
    // False when the record is refused (short, damaged, a count that cannot
    // be real, a personality list longer than the data).
    bool readState(PackedData& data, int version) override;
    void writeUpdateData(PackedData& data, Entity* receiver) override;
    bool allowedToSleep() const override { return sleepAllowed; }
    // The actor's class event table: "PassToBehavior" hands its arguments
    // to the running behaviour. Hearing, heal and buff hate and the kill
    // events join it with the senses.
    ClassInfo* getClassInfo() const override;
    static ClassInfo* registerClass();
    static ClassInfo* classInfo;
    // Sentient's handling, then the running behaviour's, then every other
    // behaviour's notification, in stack order.
    void processSimpleEvent(SimpleEvent event, Entity* other) override;

    // ---- Thinking (ActorThink.cpp) ----
    // The per-frame AI. Built so far: Sentient's think, the dead stop, the
    // activity test, the behaviour update and morale drift. Senses, the hate
    // list update, knowledge reports, movement, facing and hunger are hooks
    // until their pieces are in.
    void think(float dt) override;
    // Counts down every behaviour's timers, chooses, then lets the current
    // behaviour think.
    void updateBehaviors(float dt);
    // A mustContinue behaviour keeps running; one that ends cannot be chosen
    // again in the same selection.
    void chooseBehavior();
    // Ends the old behaviour and starts the new one when they differ.
    void setBehavior(BehaviorBase* behavior);
    BehaviorBase* getCurrentBehavior() const { return currentBehavior; }
    // The current behaviour is Idle, or with includeSleep also Sleep.
    bool isCurrentBehaviorIdle(bool includeSleep) const;
    // Runs when activityTimer is done: keeps the actor awake near players
    // and while something requires it, else puts it to sleep.
    void updateActivity();
    bool isActive() const { return active; }
    // The nearest player exists and is no farther than distance.
    bool isPlayerWithin(float distance) const;
    // The level-difference factor of the aggression range toward target,
    // before stats and stealth: 1.25 when both have covenants, else 1 for
    // covenant members, hidden actors, pets, quest monsters and equal levels,
    // else 1 + difference / 10 within [0.25, 2].
    float getAggressionLevelFactor(const Entity* target) const;
    // Adds to morale, bounded below only by a negative "MoraleMin" and above
    // only by a positive "MoraleMax".
    void changeMorale(float amount);
    // Drifts morale toward its base; once a second the base is read again.
    void updateMorale(float dt);
    // The world of the opening screen; a hook until that world exists.
    virtual bool isOpeningScreenWorld() const { return false; }
    // The entry named by the archetype's "IdleCallGroupName"; null without.
    DatabaseEntry* getIdleCallGroup() const;

    // ---- Movement and skill use ----
    // Hooks until the movement piece and skill use are in: the behaviours
    // steer and use skills through them.
    virtual void moveTo(const Position&) {}
    virtual void stopMoving(bool) {}
    // Tries the named skill without a target; false when it was not used.
    virtual bool useSkillByName(const String&) { return false; }

    // ---- The actor's own virtual operations ----
    // The town-NPC block of the save state.
    virtual void writeExtraData(PackedData& data);
    virtual bool readExtraData(PackedData& data);
    virtual bool isInFightNear() const { return false; }
    virtual bool isVendor() const { return false; }
    virtual int hasItemForSale() const { return 0; }
    virtual bool needToSitStillTemporarily() const { return false; }
    // Town NPC happiness; a hook until the happiness rule exists.
    virtual void changeHappiness(float amount);
    // Enhancements are status effects the actor gives itself at its level;
    // false for null.
    virtual bool addEnhancement(DatabaseEntry* enhancement);
    // The gargoyle roll of a new monster; a hook until gargoyles exist.
    virtual void rollGargoyle() {}
    // An item of the entry into its inventory; a hook until the spawn
    // system makes items.
    virtual void giveStartingItem(DatabaseEntry*) {}

    // ---- Set-up (ActorSetup.cpp) ----
    // fromRecord: the caller restores the actor from a monster record, so
    // nothing random or restored by the record happens here.
    void setMonsterType(MonsterType* type, int level, bool fromRecord);
    // Points to spend from the archetype and the level, each to the skill
    // that costs least relative to its worth.
    void distributeSkillPoints();
    // Takes the other's name seed, appearance seed and model; its equipment
    // goes and the attachments are hung again.
    void copyAppearance(const Actor& other);
    void setNameSeed(unsigned seed);
    void setHappiness(int value) { setStat(StatHappiness, value); }
    // Level by level up to the level; a refused gain ends the climb, and it
    // never passes the rules' maximum. After a gain the statistics are
    // recalculated and health keeps its share of the maximum.
    void raiseToLevel(int level);

    // ---- The monster record and the save state (ActorRecords.cpp) ----
    void writeMonsterRecord(PackedData& data) const;
    // False, with the actor untouched, when the record is short, damaged or
    // names a type the rules do not know.
    bool readMonsterRecord(PackedData& data, int version);

    // ---- Facts and small operations ----
    MonsterType* getMonsterType() const { return monsterType; }
    bool isNpc() const { return npc; }
    // The level the actor was set up at.
    int getMonsterLevel() const { return monsterLevel; }
    bool hasRelationships() const;
    void setHomePosition(const Position& position);
    // A guard is never hidden.
    void setGuard(bool value)
    {
        guard = value;
        if (value)
            setHidden(false);
    }
    const Position& getHomePosition() const { return homePosition; }
    unsigned getNameSeed() const { return nameSeed; }
    unsigned getAppearanceSeed() const { return appearanceSeed; }
    const Array<BehaviorBase*>& getBehaviors() const { return behaviors; }

    // ---- Hate list ----
    EnemyInfo* findEnemyInfo(const Entity* entity);
    float getHate(const Entity* entity) const;
    // Refused for null, itself and an entity already listed.
    void addEnemy(Entity* entity);
    void removeEnemy(Entity* entity);
    void clearEnemies();
    bool hasPlayerEnemy() const;
    const LinkedList<EnemyInfo>& getHateList() const { return hateList; }

    // ---- Fields ----
    MonsterType* monsterType = nullptr;
    MonsterArchetype* archetype = nullptr;
    MonsterBaseInfo* baseInfo = nullptr;
    PlanetType* planetType = nullptr;
    bool homeSet = false;
    Position homePosition;
    LinkedList<EnemyInfo> hateList;
    SafePtr<Entity> enemy;
    int playerFightState = 2;
    Timer corpseTimer;
    int resistanceBonus[DamageTypeCount] = {};
    float idleDistance = 0.0f;
    BehaviorBase* currentBehavior = nullptr;
    Array<BehaviorBase*> behaviors; // owned
    bool blind = false;
    bool deaf = false;
    int sprintSpeed = 0;
    bool sprinting = false;
    Skill* deathSkill = nullptr;
    bool npc = false;
    bool active = false;
    Timer activityTimer;
    bool recruit = false;
    int rarity = MonsterRarityNormal;
    SafePtr<Entity> killer;
    Timer sensesTimer;
    Timer hearingTimer;
    Timer knowledgeTimer;
    Timer resourcesTimer;
    bool guard = false;
    unsigned appearanceSeed = 0;
    unsigned nameSeed = 0;
    String generatedName;
    bool questMonster = false;
    bool questPeaceful = false;
    bool sleepAllowed = true;
    bool spawnedNaturally = true;
    bool alwaysWander = false;
    bool deathProcessed = false;
    float baseMorale = 0.0f;
    float morale = 0.0f;
    Timer moraleTimer;
    bool gargoyle = false;
    bool gargoyleStatue = false;
    bool pet = false;
    Array<NpcChat*> npcChats;
    Array<Personality*> personalities;
    Array<DatabaseEntry*> immunities;
    Array<NpcRelationship*> npcRelationships; // owned
    float donationChance = 0.0f;
    int covenantRole = 0;
    float populationGrowth = 0.0f;
    int timesDestroyed = 0;
    int buildStage = -1;
    float buildTime = 0.0f;
    int monsterLevel = 0;
    // The flag and the number tag the town's NPC look-up compares; the
    // Parts that give them meaning set them.
    bool townFlag = false;
    int townTag = 0;

  private:
    static void registerEventTypes();
    static void addEventHandlers();
    void onPassToBehaviorEvent(Event* event);

    // Set-up steps (ActorSetup.cpp).
    void addStartingSkills();
    void addSkillForActor(const String& name);
    void choosePersonalities();
    void addPersonality(Personality* personality);
    void readImmunities(DatabaseEntry* entry);
    // The names of its enhancement effects, in order (ActorRecords.cpp).
    Array<String> enhancementNames() const;
    // Save state parts (ActorRecords.cpp).
    void enterSavedDeath();
};
