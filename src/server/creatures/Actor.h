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
// think step, behaviour selection, activity, morale, the class event table),
// ActorSenses.cpp (senses, the named events, hunger, donations, facing, the
// queries and slot answers), ActorHate.cpp (the hate list), ActorMovement.cpp
// (move orders, grid walking, free flight, placement), ActorNames.cpp
// (names, gargoyles, pets, quest monsters, cloaking, the undead).
//
// ActorPlanet.cpp, ActorStation.cpp and ActorHappiness.cpp hold planets,
// space stations and town NPC happiness.
//
// ActorCovenantSide.cpp holds what an actor asks of its covenant (lifestone,
// leader, corpse time, respawn place, adventure goal); its upkeep questions,
// keep-awake and knowledge report run in the think step. Skill use by name
// is a hook here (useSkillByName).
#include "core/Containers.h"
#include "core/Position.h"
#include "core/SafePtr.h"
#include "core/Timer.h"
#include "rules/GameEnums.h"
#include "server/Systems.h"
#include "server/creatures/Sentient.h"

class BehaviorBase;
class Covenant;
class Damage;
class Formation;
class MonsterArchetype;
class MonsterBaseInfo;
class MonsterType;
class NpcChat;
class NpcRelationship;
class Personality;
class PlanetType;
class Player;

// The job an actor does for its covenant.
const int CovenantRolePlanetGuard = 3;
// The actor kind of NetworkObjectType.
const int NetworkObjectTypeActor = 4;

// A planned walk: steps are Direction values taken from index on; the
// planner never gives more than fit.
struct ActorPath {
    static constexpr int maxSteps = 250;
    int count = 0;
    int index = 0;
    int steps[maxSteps] = {};
};

// One entry of the hate list. The reach timer paces the cached reach test.
struct EnemyInfo {
    SafePtr<Entity> enemy;
    float hate = 0.0f;
    Timer reachTimer;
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
    static inline ClassInfo*& classInfo = gCoreSystems.classRecords[ClassSlotActor];
    // Sentient's handling, then the running behaviour's, then every other
    // behaviour's notification, in stack order.
    void processSimpleEvent(SimpleEvent event, Entity* other) override;

    // ---- Thinking (ActorThink.cpp) ----
    // The per-frame AI: Sentient's think, the dead stop, the activity test;
    // then, while active, senses, the hate list, the knowledge report, the
    // behaviours, movement, facing, the idle animation, morale and hunger.
    // Corpse life, planets, stations and covenant questions are hooks.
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
    // Runs when activityTimer is done, before the activity test: asks its
    // own covenant whether to disband it, destroy it as a lost planet or
    // remove it as a station, and does the first that holds; true then,
    // and the think step ends there.
    bool askCovenantUpkeep();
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

    // ---- Senses and reactions (ActorSenses.cpp) ----
    // Paced by sensesTimer; false when they did not run this frame. They
    // skip an actor that has an enemy and can go after it, one that cannot
    // see, and one that cannot attack (unless it is a gargoyle).
    bool updateSenses();
    // Every live, visible candidate within 1.5 x the base range that the
    // faction relation (or the town-NPC fight rule) allows, within its own
    // aggression range and, for the stealthed, after the noticing roll, in
    // line of sight, becomes an enemy.
    void scanForEnemies();
    // "BaseAggressionRange" through the world modifiers at the actor's level.
    float getBaseAggressionRange() const;
    // The range at which the actor notices target; relation is the faction
    // relation level toward it when the caller knows it.
    float getAggressionRange(const Entity* target) const;
    float getAggressionRange(const Entity* target, int relation) const;
    // The range from base before the busy and the hated factors.
    float getCoreAggressionRange(const Entity* target, float base) const;
    // The same with the own aggression multiplier given.
    float getCoreAggressionRange(const Entity* target, float base, float aggressionMult) const;
    // Whether this town NPC starts a fight with other, another town NPC.
    bool wouldStartNpcFight(const Entity* other) const;
    // Whether a fight between two town NPCs of one faction ends now.
    bool shouldStopNpcFight(const Actor* other) const;
    // While there is room: nearby followers of the archetype's "Follower"
    // kinds without a leader join the actor.
    void recruitFollowers();
    // A status effect whose definition says "CantAttack".
    bool cannotAttack() const;
    // Blind, or an effect takes its sight.
    bool cantSee() const override { return blind || Sentient::cantSee(); }
    // The nearest player when its target is the actor, the actor can turn
    // and the player is nearer than "MaxLookAtDistance"; else null.
    Player* getPlayerLookingAtMe() const;
    bool facesCovenantHome() const;
    bool activatesWorld() const override;
    // A role in which the covenant's crew wakes the world around it.
    bool hasWorldRole() const;
    // Members of the group call for help; a deaf and blind actor ignores it.
    void groupMemberAttacked(Entity* attacker, Sentient* member) override;
    void assistLeader(Entity* target) override;
    // The donation reward roll for donor; the chance falls after a success.
    void onDonation(Entity* donor);
    // Hunger of a town NPC on level 0 that can be hurt: it eats when it can
    // pay, else once, when it first reaches "MaxHunger", it may eat on
    // credit or it asks for food with a "QuestStarving" quest.
    void updateHunger(float dt);
    // The facing rules after the movement step.
    void updateFacing();
    // Tells the covenant where the actor is, paced by knowledgeTimer.
    void updateKnowledge();
    // Plays the archetype's "OnSightSound" for players within 500 units.
    void playOnSightSound();
    // The fighter-bay rule of a craft launched by its leader.
    bool isKeptByFighterBay() const;
    // The lifestone of the actor's covenant (a leader's lends its own);
    // none without one.
    virtual Entity* getCovenantLifestone() const;

    // ---- Queries (ActorSenses.cpp) ----
    bool isLeaderPlayer() const;
    int getHappiness() const { return getStat(StatHappiness); }
    bool canWander() const;
    // The formation of the top of the leader chain; null without want.
    Formation* getFormation(bool want) const;
    bool hasFormation() const { return getFormation(true) != nullptr; }
    Position getFormationPosition() const;
    bool isOutOfFormation() const;
    bool canReturnHome() const;
    bool walksSlowly() const;
    bool isSecret() const;
    bool isPlainMonster() const;
    bool canBeSpawned() const;
    bool canGoRenegade() const;
    String getNpcTitle() const;
    int getLootRarity() const;
    float getResourcesTimeLeft() const { return resourcesTimer.getTimeLeft(); }
    bool hasRoleInRange() const { return covenantRole >= 5 && covenantRole <= 9; }
    bool hasRoleTwo() const { return covenantRole == 2; }
    int getSkillPointCount() const;
    NpcChat* getNpcChat(int index) const;
    bool isFightingPlayer() const { return hasPlayerEnemy(); }
    float applyPersonalities(const String& name, float value) const;
    bool canRepairItems() const;
    bool isQuestMonster() const;
    float getMorale() const { return morale; }
    Entity* getKiller() const override { return killer.get(); }
    Entity* getFactionEntity() const;
    float getKillUpgradeChance() const;
    void setSprinting(bool value);
    void setRarity(int value);
    // Also keeps the world's list of possible activators (ActorThink.cpp).
    void setCovenantRole(int value);

    // ---- Slot overrides that answer for the actor (ActorSenses.cpp) ----
    bool canUseItemType(int itemType) const override;
    bool canTurn() const override;
    bool canMove() const override;
    bool canFly() const override;
    float getMoveSpeed() const override;
    void playIdleAnimation(int variant) override;
    bool isInanimate() const override;
    bool isPet() const override;
    bool canBeStunned() const override;
    bool hasInfinitePower() const override { return true; }
    float getBaseAttackSpeed() const override;
    bool isStar() const override;
    bool shouldSkillsThink() const override { return active; }
    Position getAimPosition() const override;
    bool isTrap() const override;
    bool canPurge() const override;
    void trigger(Entity* source, const String& how) override;
    bool isSentient() const override;
    bool canBeCriticallyHit() const override;
    bool canGetDeepWounds() const override;
    bool isEdible() const override;
    float getHitDurabilityMult() const override;
    bool isUsing(const Entity* other) const override;
    bool isRequiredLevelObject() const override;
    bool isGuard() const { return guard; }
    float getBaseSize() const override;
    void getAttackSound(AttackSoundType type, String& out) const override;
    void getCombatEffect(AttackSoundType type, String& out) const override;
    DatabaseEntry* getMusicDatabaseEntry() const override;
    // A computer-run covenant's member leaves half of a kill's loot in the
    // world while its covenant adventures with another, else none (its
    // covenant takes it); any other actor away from every player and not
    // player-controlled drops none.
    float getSpawnLootInWorldChance() const override;
    // A computer-run covenant takes the loot its member's kill left aboard.
    void reportToCovenant(Entity* killed) override;
    // A planet of a covenant stands at its covenant's level.
    int getLevel() const override;
    bool canGainExperience() const { return isNpc(); }
    bool countAsKill() const;
    bool hasSimpleDefenseOnly() const;
    float getHealthToShieldsMult() const;
    float getHealthToArmorPlatingMult() const;
    bool isStarbase() const;
    bool isMilitaryStarbase() const;
    bool canBeBoarded() const;
    float getUpgradeChanceMult() const;
    String getSubraceName() const;
    float getSubracePlanetDestroyedChance() const;
    bool changesEnemyEveryHateChange() const;
    bool neverChangesEnemies() const;
    float getSavedRelationMult() const;

    // ---- Movement (ActorMovement.cpp) ----
    // Behaviours never move the actor themselves: they give it a goal or
    // stop it, and learn the outcome from the simple events
    // PathFindingSuccess and PathFindingFailed.
    // The same goal while moving changes nothing, so a behaviour may repeat
    // its order every frame without planning again.
    virtual void moveTo(const Position& goal);
    // Toward the tile the entity has claimed; nothing for null.
    void moveToEntity(Entity* target);
    // Without resetStep a step already accepted is still walked to its end.
    virtual void stopMoving(bool resetStep);
    bool isMoving() const { return moving; }
    // Free flight: the speed along the facing; walking actors report none.
    Vector2 getVelocity() const override;
    bool isMovingToActiveLevel() const;
    // from plus the tile offset of the path's next step, whose direction is
    // written out; the path empties after its last step.
    static Position takeNextStep(const Position& from, ActorPath& route, int& direction);
    // The movement step, once a frame from think: grid walking along a
    // planned path, or free flight when the rules do not plan paths.
    void updateMovement();
    // A change under 0.01 on both axes is no move: no event, no home.
    void setPosition(const Position& value) override;
    void collectBlockers(Array<EntityBase*>& list, const Vector2& halfSize, int mask) override;
    bool canStandAt(const Position& where) const override;
    // Another level forgets the fight; any warp ends the move and its
    // speed, and a warp that is no travel reports the move failed.
    void warp(const Position& target, bool travel) override;

    // ---- Combat, death and loot (ActorCombat.cpp) ----
    // With more than one player a hit is shared out among them; then the
    // entity's layered damage and the actor's after-damage reactions.
    void takeDamage(int amount, Entity* attacker, bool damageOverTime, bool reflected, bool critical,
                    bool crushing, bool stunning, bool deepWound, bool reachesStructure,
                    bool bypassShields) override;
    // The hazards, then the morale change of the hit's damage type.
    void onDamageTaken(Entity* attacker, int amount, DamageType type) override;
    void handleBeingAttacked(Entity* attacker) override;
    void nearbyLightningStrike() override;
    // A theft that succeeded changes morale by the archetype's value.
    bool stealGold(Sentient* victim, int amount) override;
    bool shouldSpawnFancyDeathEffect() const override;
    void printDebugInfo() const override;
    int getBaseArmor() const override;
    int getBaseDefense() const override;
    int getBaseAttack() const override;
    int getBaseMaxHealth() const override;
    int getBaseMinDamage() const override;
    int getBaseMaxDamage() const override;
    int getBaseResistance(CharacterStat stat) const override;
    // Phase 1 only: base damage, the speed (sprinting or not) and the
    // resistance bonuses its archetype and type give.
    void updateStatSpecific(CharacterStat stat, int& value, int phase) override;
    // Counter-measures follow defence and attack; 0 without archetype.
    int getBaseECM() const override;
    int getBaseECCM() const override;
    // Physical damage from the base minimum to the base maximum only.
    void getBaseDamage(Damage& damage) const override;
    void modifyDamage(Damage& damage) const override { applyDamagePercentages(damage); }
    // The archetype's and the type's damage split: the physical part is
    // scaled, the other types are added as shares of it.
    void applyDamagePercentages(Damage& damage) const;
    // A covenant's recruits weaker than its hero learn faster.
    float getXpGainMult() const;
    float getLevelXpMult() const override { return getXpGainMult(); }
    float getRarityXpMult() const override { return getXpValueMult(); }
    // Enemy, hate, damage record, killer, morale, pain sound, town fights.
    void afterDamageTaken(int amount, Entity* attacker, bool damageOverTime, bool reflected);
    // The least attack: the "attack" animation, facing and one hit of the
    // actor's own damage now, not at the animation's marker.
    void attackTarget(Entity* target);
    // The actor hit target; lastFlag skips the morale change.
    void onHitTarget(int amount, Entity* target, bool lastFlag);
    // The creature's power gain and event, then onHitTarget's morale.
    void handleSuccessfulHit(int damage, Entity* target, bool hit, bool critical, bool crushing, bool deepWounds,
                             bool noPowerGain) override;
    // Who gets the credit when attacker's hit kills the actor.
    Entity* getCreditedEntity(Entity* attacker) const;
    // Stat Money += amount; players near see the change as floating text.
    void changeMoney(int amount);
    // The rules' average drop at the actor's level times factor.
    void giveMoneyReward(float factor);
    // The money as piles (five for more than 50, unless a town NPC); Money
    // becomes 0.
    void dropMoney();
    void dropLoot(bool useKillerChance, bool force, int extraItemsChance);
    // The dead part of the think step: dying, dead, fading, removal.
    void updateCorpse();
    void processDeath();
    void startDeath();
    // Credit and announcements of a death by its own hand; the actor goes
    // at once.
    void commitedSuicide();
    // How long its covenant keeps its corpse before raising it at home: the
    // covenant's resurrection time for its crew (-1 once the covenant is
    // destroyed), 0 for anything else. A lost ship stays lost.
    virtual float getCorpseTime() const;
    // The entity that stands for the covenant: its leader.
    virtual Entity* getCovenantHero(const Covenant* covenant) const;
    // The undead (ActorNames.cpp). The dying victim's side: it can be
    // raised, its killer is an actor not led by a player, and that killer is
    // undead or raises its victims ("VictimRaiseDeadTime").
    virtual bool shouldRiseAsUndead() const;
    // Starts the corpse timer with the killer's raise time and takes the
    // killer's "VictimRaiseDeadStatusEffect" (and the undead mark when the
    // killer is undead).
    virtual void riseAsUndead();
    // Does nothing when the corpse cannot be raised; the corpse life then
    // asks again next frame.
    virtual void raiseFromDead();
    float getXpValueMult() const;
    int getScoreForKill() const override;
    int getReputationForKill() const;
    bool canLifeBeStolen() const;
    // The covenants that hurt it and their damage, in order of first hit.
    Array<int> damagingCovenants;
    Array<int> damageByCovenant;
    SafePtr<Entity> lastAttacker;

    // ---- Skill use for the behaviours (server/skills/ActorSkillUse.cpp) ----
    // The best skill is the sentient's choice (getChosenSkill). The use
    // check's SkillUseResult (non-zero refuses; 1 without a skill); the
    // target is the enemy; a use is a fresh request of the skill.
    virtual int canUseSkill(Skill* skill, Entity* target) const;
    // The skill's own choice for its kind (Skill::getAiTarget).
    virtual Entity* chooseSkillTarget(Skill* skill) const;
    virtual void tryToUseSkill(Skill* skill, Entity* target);
    // A station under construction is not (ActorStation.cpp).
    bool hasBeenCompleted() const override;
    // The skill's "CastingAnimation" (casting) or "Animation" name.
    virtual String getSkillAnimationName(Skill* skill, bool casting) const;

    // ---- Skill use ----
    // Tries its own skill of that definition name without a target and
    // without the ownership test; false when it was not used.
    virtual bool useSkillByName(const String& name);

    // ---- The actor's own virtual operations ----
    // The town-NPC block of the save state.
    virtual void writeExtraData(PackedData& data);
    virtual bool readExtraData(PackedData& data);
    // Inside readState, where a kind's writeExtraData put more after the
    // actor's block: reads that part aside (false refuses the record); the
    // kind takes it in once the whole state is read. Nothing here.
    virtual bool readKindExtraData(PackedData& data, int version) { return (void)data, (void)version, true; }
    virtual bool isInFightNear() const { return false; }
    virtual bool isVendor() const { return false; }
    virtual int hasItemForSale() const { return 0; }
    virtual bool needToSitStillTemporarily() const { return false; }
    // Town NPC happiness (ActorHappiness.cpp): scaled by the positive or
    // negative multiplier and rounded at random; a change that rounds to 0
    // does nothing.
    virtual void changeHappiness(float amount);
    // Enhancements are status effects the actor gives itself at its level;
    // false for null.
    virtual bool addEnhancement(DatabaseEntry* enhancement);
    // An item of the entry at the actor's level into its inventory.
    virtual void giveStartingItem(DatabaseEntry* entry);

    // ---- Names, enhancements, gargoyles, pets, quest monsters, cloaking
    // (ActorNames.cpp; the undead are with the corpse life above) ----
    // The generated name (from the archetype's "RandomNameFile" and the name
    // seed, made once) or the type's name. With colour, a Unique or Legend
    // type (the type's rarity, not the individual's) is wrapped in its
    // rarity colour and the code that returns to the previous colour.
    String getDisplayName(bool withColor) const;
    // The archetype's "GargoyleChance" through the world modifiers at the
    // actor's level, rolled on stream 0; never a town NPC or a hidden actor.
    virtual bool rollGargoyle();
    // A statue for good with "GargoyleStatueChance", else a statue until
    // woken; either way visible and a gargoyle.
    void makeGargoyle();
    // Without checkEffects the set-up flags, with it the effects carried.
    bool isGargoyle(bool checkEffects) const;
    bool isGargoyleStatue(bool checkEffects) const;
    // Takes every gargoyle effect off and clears both flags; nothing for an
    // actor that is no gargoyle. clearGargoyle is the name other parts use.
    void removeGargoyleEffects();
    void clearGargoyle() { removeGargoyleEffects(); }
    // A pet is never a gargoyle and lets its friends through.
    void setPet(bool value);
    // Whether the creature must die before its level counts as cleared;
    // summoned ones do not.
    bool countsForLevelClear() const { return levelClear; }
    void setCountsForLevelClear(bool value) { levelClear = value; }
    // A quest monster is never hidden nor a gargoyle; one that can move and
    // collides with nothing wanders.
    void setQuestMonster(bool value);
    // A creature a quest must keep alive (a captive, an escorted or awaited
    // NPC) cannot be hurt; with ignoringAttackers it also never turns on
    // whoever attacks it. Off again, the archetype decides as before.
    void setInvulnerable(bool value, bool ignoringAttackers);
    bool isInvulnerable() const { return invulnerable; }
    bool ignoresAttackers() const { return invulnerable && attackersIgnored; }
    // Cloaking by distance: an archetype with "InvisibleDistance" fades out
    // unless an enemy on its hate list is near or it is a quest monster.
    void updateVisibility();
    // It carries "EnhancementNewUndead" or its covenant spreads the undead.
    bool isUndead() const;
    // The archetype allows it, no gargoyle, no Unique/Legend/Boss, and a
    // corpse that is dead or fading.
    bool canBeRaised() const override;
    // A corpse its covenant does not keep is removed.
    void finishCorpse();
    // Its covenant's side of a raised member: where it comes back (the
    // covenant's respawn place, else where it lies) and its re-joining, which
    // the lifestone pays for; the covenant's adventure goal; whether the
    // covenant sent out its party with this actor's recruit in it.
    virtual Position getCovenantSpawnPosition() const;
    virtual void rejoinCovenant();
    virtual bool getCovenantAdventureGoal(Position& goal) const;
    virtual bool isCovenantPartyOut() const;
    // How player is dealing with its current target; the plain kind (4)
    // until players record how they interact.
    virtual int getPlayerInteractionKind(const Player*) const { return 4; }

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

    // ---- Hate list (ActorHate.cpp) ----
    EnemyInfo* findEnemyInfo(const Entity* entity);
    // 0 for an entity not listed.
    float getHate(const Entity* entity) const;
    // Alive, able to take damage and not hidden.
    bool isValidEnemy(const EnemyInfo* info) const;
    // Cached for 0.9 to 1.1 s; the path test runs only when the enemy is
    // not already within touching distance and the rules plan paths.
    bool isEnemyReachable(EnemyInfo& info);
    bool hasUnreachableEnemy() const;
    // Whether the actor may take the entity as an enemy at all (pet
    // stances, covenants, town NPCs, planets, traps).
    bool isEnemy(const EntityBase* other) const override;
    // On the hate list, or, while the actor is dead, any possible enemy.
    bool isHostileTo(const Entity* entity) const;
    // Attacked (the sentient's test), or someone it hates is after it.
    virtual bool isThreatened(bool targetIsMe, bool targetInGroup, bool visibleOnly, float range) const;
    // With 0 hate; refused for what may not be an enemy or is listed.
    void addEnemy(Entity* entity);
    // kind 1 damage, 2 healing an enemy, others skills.
    void addHate(Entity* source, float amount, int kind);
    // Every frame while active, and with dt 0 after damage.
    void chooseEnemy(float dt);
    void setCurrentEnemy(Entity* entity);
    // The entity becomes the enemy now when it is valid and reachable.
    void considerEnemy(Entity* entity);
    // Forces a switch of target: 1.1 times the enemy's hate (at least 1).
    void makeTopEnemy(Entity* entity, int kind);
    void removeEnemy(Entity* entity);
    void removeEnemiesOfCovenant(const Covenant* covenant);
    void clearEnemies();
    void reduceAllHate(float fraction);
    bool canHideFromEnemies() const;
    bool hasPlayerEnemy() const;
    // Listed on the hate list.
    bool countsAsEnemy(const Entity* entity) const;
    // The nearest solid breakable object within 400 units becomes an enemy.
    void attackObjectInWay();
    // The usable object the enemy is after, when the roll says to prefer it.
    Entity* getEnemyUsedObject() const;
    const LinkedList<EnemyInfo>& getHateList() const { return hateList; }

    // ---- Planets, stations and town NPC happiness (ActorPlanet.cpp,
    // ActorStation.cpp, ActorHappiness.cpp) ----
    // "Population" holds thousandths of the population (in thousands).
    float getPopulation() const;
    // For covenant (null: none): the type's capacity for the planet's size
    // with the covenant's extra population and multiplier; 0 for a foreign
    // covenant below the type's "MinLevel"; 0 without a planet type.
    float getMaxPopulation(const Covenant* covenant) const;
    // Clamped to [0, maximum for the own covenant]; the thousandths are
    // rounded at random. With setHealth the health follows.
    void setPopulation(float value, bool setHealth);
    // The planet's output for population p; without useLevel as at level 1.
    // Each passes the planet's dynamic statistic (and its completed first
    // starbase's), then the covenant's multiplier, production factor and
    // behind-bonus.
    float getFoodProduction(float population) const;
    float getMineralsProduction(float population, bool useLevel) const;
    float getTechnologyProduction(float population, bool useLevel) const;
    float getMoneyProduction(float population, bool useLevel) const;
    float getFoodEaten(float population) const;
    int healthForPopulation(float population) const;
    // 0 when the health factor is not above 0.
    float populationForHealth(int health) const;
    // The health of the maximum population for the own covenant, at least 1
    // with a covenant.
    int getPlanetMaxHealth() const;
    // Drops the actor from the old covenant's members, joins the new one's
    // and forgets its damage record and hate list; nothing when unchanged.
    void setCovenantIndex(int index) override;
    void onPlanetColonised() override { onPlanetColonised(getCovenant(), false); }
    // The starting population (home or not) times the covenant's multiplier.
    void onPlanetColonised(Covenant* covenant, bool home);
    // A planet: scanning an undiscovered one (a player must be able to use
    // it; a positive scan time starts the Scanning timed action, else it is
    // discovered at once). Any other actor is used as an entity.
    void use(Entity* user) override;
    // A planet's discovery: experience, the discovery finds and the message.
    void activate(Entity* user) override;
    // A live unguarded planet asks the world for a "QuestGuardPlanet"
    // quest; any other actor passes the question to its actor leader.
    void checkProtected() override;
    bool hasStarbase(const DatabaseEntry* entry, bool completedOnly) const;
    bool hasStarbaseOfKind(int kind, bool completedOnly) const;
    bool isGuarded() const;
    Actor* getFirstStarbase() const;
    // Only for planets; refused for an unknown or the current type, by the
    // onlyWorse and onlyBetter tests, and when no monster type has the new
    // planet type at the planet's size.
    void changePlanetType(const String& planetTypeName, bool onlyWorse, bool onlyBetter, const String& messageKey,
                          bool silent);
    // The planet's death: it stays in the world with no health, no people,
    // no stores and no covenant.
    void destroyPlanet();
    void recruitSubraceMonster();
    // The paced production round of a planet with a covenant, and its
    // population growth (step 6 of the round).
    void updateProduction();
    void updatePopulationGrowth();
    // A starbase whose type has building models starts at stage 0.
    void startBuilding();
    float getBuildFraction() const;
    // Per frame while a stage is being built.
    void updateConstruction(float dt);
    // The normal model of the type (as at set-up).
    void chooseModel();
    // Town NPCs only: crossing "LocalHeroMinHappiness" gives or takes the
    // local-hero effect with an announcement.
    void setHappiness(int value);
    // Destroyed and not yet peopled again: its death is not run twice.
    bool planetDestroyed = false;

    // ---- Fields ----
    MonsterType* monsterType = nullptr;
    MonsterArchetype* archetype = nullptr;
    MonsterBaseInfo* baseInfo = nullptr;
    PlanetType* planetType = nullptr;
    // Read by every frame of every actor, with the type pointers above:
    // together they fill one cache line instead of three far apart.
    bool active = false;
    Timer activityTimer;
    int buildStage = -1;
    float buildTime = 0.0f;
    bool homeSet = false;
    Position homePosition;
    LinkedList<EnemyInfo> hateList;
    SafePtr<Entity> enemy;
    // Set by quests: it fights for the players.
    bool sidesWithPlayers = false;
    // While it cannot see, only damage makes it hate.
    bool hateOnlyFromDamage = false;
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
    // Hired crew of a covenant (set when its recruit record takes it over).
    bool isRecruit = false;
    // May be talked into joining a player's covenant (a recruit quest's
    // candidate); hired crew no longer is.
    bool recruitable = false;
    int rarity = MonsterRarityNormal;
    SafePtr<Entity> killer;
    Timer sensesTimer;
    Timer hearingTimer;
    Timer knowledgeTimer;
    Timer resourcesTimer;
    bool guard = false;
    // A covenant's hero rather than a hired hand (recruits carry it over).
    bool hero = false;
    unsigned appearanceSeed = 0;
    unsigned nameSeed = 0;
    mutable String generatedName; // made on first display
    bool questMonster = false;
    bool questPeaceful = false;
    bool invulnerable = false;
    bool attackersIgnored = false;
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
    bool levelClear = true;
    Array<NpcChat*> npcChats;
    Array<Personality*> personalities;
    Array<DatabaseEntry*> immunities;
    Array<NpcRelationship*> npcRelationships; // owned
    float donationChance = 0.0f;
    int covenantRole = 0; // set through setCovenantRole
    float populationGrowth = 0.0f;
    int timesDestroyed = 0;
    int monsterLevel = 0;
    // The flag and the number tag the town's NPC look-up compares; the
    // Parts that give them meaning set them.
    bool townFlag = false;
    int townTag = 0;
    // Movement state (ActorMovement.cpp).
    Position moveGoal;
    bool moving = false;
    bool pathRequested = false;
    bool stepDone = true;
    bool stepPending = false;
    // Grid walking: the end of the current step; free flight: the waypoint.
    Position stepPosition;
    // Free flight: where the actor comes out on the next level (level -1
    // while the goal is on this one).
    Position exitPosition;
    int stepDirection = 0;
    SafePtr<Entity> moveTarget;
    float velocity = 0.0f; // free flight, units per second
    ActorPath path;

  private:
    static void registerEventTypes();
    static void addEventHandlers();
    void onPassToBehaviorEvent(Event* event);
    void onHeardSoundEvent(Event* event);
    void onEnemyHealedEvent(Event* event);
    void onEnemyBuffedEvent(Event* event);
    void onEnemyKilledEvent(Event* event);
    void onSuccessfulKillEvent(Event* event);
    bool canAddFollowerRoom() const;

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
