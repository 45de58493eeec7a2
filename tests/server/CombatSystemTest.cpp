/*
 * Stages fights in a test world and checks what the combat rules return and report: damage,
 * health, floating text, sounds, noted events and kill credit. The fixture builds the world, gives
 * the combat system a scripted participants object and listens for kill events. Fighters mostly
 * record what they are told instead of acting on it, so a test runs an attack and then compares
 * their vectors and the connection's lines. Tests that depend on draws seed stream 0 first, and a
 * seed that is unchanged afterwards shows that nothing was drawn. Many tests tune the global
 * gGameRules before a call, so the order of assignments and calls within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/combat/CombatParticipants.h"
#include "server/combat/CombatSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Sentient.h"
#include "server/entities/Damage.h"
#include "server/entities/Projectile.h"
#include "server/game/SpawnSystem.h"
#include "shared/items/ItemBase.h"

#include "../support/ServerTestWorld.h"

namespace {

// A creature that moves, can be hit hard, names the rules' hit sounds and
// remembers what the combat rules told it.
class Fighter : public Sentient {
  public:
    // One combat event as the fighter heard it. The entity is the number of the other side of the
    // exchange, and the equality operator lets whole vectors be compared in order.
    struct Noted {
        int kind, entity;
        bool operator==(const Noted& other) const { return kind == other.kind && entity == other.entity; }
    };
    // A status effect that was asked for by name. In the deep wound and damage over time cases the
    // level carries an amount of damage, not a rank.
    struct Effect {
        String name;
        int level;
        bool operator==(const Effect& other) const { return name == other.name && level == other.level; }
    };

    // A fighter that cannot move avoids nothing: the avoidance roll ends as AvoidanceNone without
    // a draw, and the attack is a plain miss.
    bool canMove() const override { return mobile; }
    float getMoveSpeed() const override { return mobile ? 100.0f : 0.0f; }
    // Both special hits are open to any fighter, which leaves the scripted chances to decide
    // whether they happen.
    bool canBeCriticallyHit() const override { return true; }
    bool canGetDeepWounds() const override { return true; }
    bool isPlanet() const override { return planet; }
    // Records the event without calling the base class, so the vector is the only trace it leaves
    // here.
    void noteCombatEvent(int kind, int entity) override { noted.push_back({kind, entity}); }
    // Sound names come straight from the rules, which is why the tests can expect names such as
    // HitBlock or HitCritical whatever the fighter carries.
    void getAttackSound(AttackSoundType type, String& out) const override
    {
        gGameRules->getAttackSoundName(type, out);
    }
    // Replaces the caller's damage with the weapon, whatever the skill or target. The long
    // exchange arms its fighters through this, since attackWithSkill is given no damage of its
    // own.
    void getAttackDamage(const SkillDefinition*, Entity*, Damage& damage) const override { damage = weapon; }
    // The effect is only written down, never applied, so a stun or wound cannot change the
    // fighter's later behaviour.
    void addStatusEffectByName(const String& name, Entity*, int level, bool) override
    {
        effects.push_back({name, level});
    }
    void onAttackAvoided(Entity*, int kind) override { avoided.push_back(kind); }
    // Keeps the arguments of each award and reports no experience gained, so credit for a kill
    // does not raise the fighter's level in the middle of a test.
    int awardKillExperience(int level, int kind, float amount) override
    {
        experienceAwards.push_back({level, kind, amount});
        return 0;
    }

    // Gives the fighter its health and stats. Level 1 is set before the values, so a StatLevel in
    // the map wins: {StatLevel, 4} leaves a level 4 fighter. The map applies its entries in the
    // order of the stat enum, not in the order written at the call.
    void setUp(int healthPoints, std::map<CharacterStat, int> values)
    {
        // The maximum goes first so that the health set next fits under it.
        setMaxHealth(healthPoints);
        setHealth(healthPoints);
        setStat(StatLevel, 1);
        for (const auto& value : values)
            setStat(value.first, value.second);
    }

    Damage weapon;
    bool mobile = true;
    bool planet = false;
    std::vector<Noted> noted;
    std::vector<Effect> effects;
    // Gets one entry per avoided attack, and a plain miss is entered too, as AvoidanceNone.
    std::vector<int> avoided;
    std::vector<TestPlayer::ExperienceAward> experienceAwards;
};

// A breakable thing that is not alive in any sense.
class Barrel : public Entity {
  public:
    // This is the property that the inanimate poison rule looks at; poison leaves a barrel
    // unharmed while fire still hurts it.
    bool isInanimate() const override { return true; }
};

// What the creatures and covenants subsystems will answer, scripted.
class ScriptedParticipants : public CombatParticipants {
  public:
    // Answers from the chances map, the same for every creature. A stat that is not listed counts
    // as zero, so special hits stay off unless a test asks for them. The score multiplier is the
    // exception and goes to the base class, because a zero there would wipe out every score.
    float getDynamicStat(const Entity& creature, DynamicCharacterStat stat,
                         const SkillDefinition* skill) const override
    {
        auto found = chances.find(stat);
        if (found != chances.end())
            return found->second;
        return stat == DynamicCharacterStatScoreKillMult
                   ? CombatParticipants::getDynamicStat(creature, stat, skill)
                   : 0.0f;
    }
    int getScoreForKill(const Entity&) const override { return score; }
    // Only logs the victim and the killer. Nothing else happens to the dead creature through this
    // call, so a test can count the deaths reported.
    void onDeath(Entity& creature, Entity* killer, Entity*, bool, const SkillDefinition*) override
    {
        deaths.push_back({&creature, killer});
    }
    // Notes which players were told of a kill, in the order of the calls; the killer and victim
    // arguments are dropped.
    void sendSuccessfulKill(Entity& player, Entity*, Entity*, bool, int) override
    {
        creditedPlayers.push_back(&player);
    }
    bool isGuarded(const Entity&) const override { return guarded; }
    // With both numbers left at zero this describes a covenant without any health, the case in
    // which the health fraction must not divide by zero.
    void getHealth(const Covenant&, int& health, int& maxHealth) const override
    {
        health = covenantHealth;
        maxHealth = covenantMaxHealth;
    }
    Entity* getMainEntity(const Covenant&) const override { return mainEntity; }
    int getRecruitLevel(const Recruit&) const override { return recruitLevel; }
    void recordRecruitFight(Recruit&, bool won) override { recruitFights.push_back(won); }
    Entity* getRecruitCreature(const Recruit&) const override { return recruitCreature; }
    int recruitLevel = 1;
    std::vector<bool> recruitFights;
    Entity* recruitCreature = nullptr;

    // Chances are percentages: 100 makes a special hit certain, and an absent entry makes it
    // impossible.
    std::map<DynamicCharacterStat, float> chances;
    int score = 0;
    bool guarded = false;
    int covenantHealth = 0, covenantMaxHealth = 0;
    Entity* mainEntity = nullptr;
    // Victim first, killer second, the reverse of the order in which KillListener stores its
    // pairs.
    std::vector<std::pair<Entity*, Entity*>> deaths;
    std::vector<Entity*> creditedPlayers;
};

// Hears kill events through the game event registry. Pairs are stored as killer, then victim.
struct KillListener : GameSystem {
    void handleGameEvent(Sentient* killer, Sentient* victim, int kind) override
    {
        heard.push_back({killer, victim});
        lastKind = kind;
        // The hook runs while the event is still being delivered, which lets a test look at the
        // state of the world at that very moment and not after the whole attack has finished.
        if (onHeard)
            onHeard();
    }
    std::vector<std::pair<Sentient*, Sentient*>> heard;
    int lastKind = -1;
    std::function<void()> onHeard;
};

using Noted = Fighter::Noted;

// The resistance stats follow the order of the damage types, so adding a type to the physical
// entry gives the stat for that type. The sum of two enum values is a plain integer, hence the
// cast.
const CharacterStat fireResistance = static_cast<CharacterStat>(StatResistancePhysical + DamageTypeFire);

// Common ground for the combat tests: a quiet world, scripted participants and a listener for
// kills, with helpers that place entities and read back what players were sent.
class CombatSystemTest : public testing::Test {
  protected:
    // The world has to exist before anything else here, since making it creates the combat system
    // and the registry that are used next. A failed assertion skips the test body, but TearDown
    // still runs.
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        // The rest of the world stays out of the exchanges.
        world.holdWorldStill();
        ASSERT_NE(gCombatSystem, nullptr);
        combat().setParticipants(&participants);
        registerGameSystem(gGameEventRegistry, &kills, GameEventKill);
    }
    void TearDown() override
    {
        // The participants object is destroyed before the world, because members go in reverse
        // order of declaration. Taking it back here keeps the combat system from holding a dead
        // pointer. The check covers a set-up that failed before the system was made.
        if (gCombatSystem)
            combat().setParticipants(nullptr);
    }

    CombatSystem& combat() { return *gCombatSystem; }
    Game& game() { return world.game(); }

    // Puts an entity into zone-less test coordinates and enters it in the entity table, which
    // gives it the number that messages and events refer to. The position is set before it is
    // entered. A full or refusing table shows as -1; the check is EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    template <class T> T* place(T* entity, float x, float y)
    {
        entity->setPosition(Position(0, Vector2(x, y)));
        EXPECT_NE(game().getEntityTable().addEntity(entity), -1);
        return entity;
    }
    // Fighters from earlier rows of a table test stay in the world, often at the same spot. That
    // does no harm to the later rows, because attacks name their target directly.
    Fighter* fighter(float x, float y, int healthPoints, std::map<CharacterStat, int> values)
    {
        Fighter* made = place(new Fighter, x, y);
        made->setUp(healthPoints, values);
        return made;
    }
    Covenant* addCovenant() { return world.addCovenant(); }
    const std::vector<String>& linesOf(const Player* player) { return world.connection.linesOf(player); }
    // Builds the line a player receives for floating text over an entity. The number is that of
    // the entity the text hangs on, not of the player reading it.
    static String dmgLine(const Entity* entity, const String& text)
    {
        return formatString("dmg %d %s", entity->getEntityNumber(), text.c_str());
    }

    // Declared first so that it outlives the registry it is registered in.
    KillListener kills;
    ServerTestWorld world;
    // Declared after the world and so destroyed before it, which is why TearDown has to detach it.
    ScriptedParticipants participants;
};

TEST_F(CombatSystemTest, TheWorldMakesOneCombatSystemFromItsEntry)
{
    EXPECT_FLOAT_EQ(combat().getCombatEventTime(), 3.0f);
    EXPECT_EQ(world.log().countContaining("CombatSystem database entry"), 0);
    // A second createGame must keep the system that already exists. Were it replaced, the
    // participants set by the fixture would be lost along with it.
    CombatSystem* first = gCombatSystem;
    createGame();
    EXPECT_EQ(gCombatSystem, first);
}

// Uses a bare engine instead of the fixture, because the fixture's world comes with the database
// entry. The engine must be started first, as the constructor looks up its entry and writes to the
// log.
TEST(CombatSystemEntryTest, AMissingEntryLeavesTheEventTimeAtZero)
{
    TestEngine engine;
    ASSERT_TRUE(
        engine.start(TestSystem::Rules | TestSystem::UserVars | TestSystem::Log, fixturePack("rules/pack")));
    CombatSystem withoutEntry;
    EXPECT_EQ(withoutEntry.getCombatEventTime(), 0.0f);
    // The message is matched character for character, so changing its wording in the combat system
    // breaks this check.
    EXPECT_EQ(engine.log().countContaining("CombatSystem database entry no found!"), 1);
}

// Compares the computed chance with fractions worked out by hand. In the jamming row, 25 less the
// 5 that the attacker answers adds 20 to a defence of 10, which gives 30 and thus the same 15/60
// as the row above it. At distance 30, inside the radar reach of 50, the divisor grows from 30 to
// 36 and the chance rises from about 0.667 to 0.722.
TEST_F(CombatSystemTest, TheHitChanceComesFromAttackAndDefense)
{
    struct Case {
        const char* name;
        int attack, defense, ecm, eccm;
        float distance;
        float expected;
    };
    // Radar 0 at level 1 reaches 50: the first rows stand outside it.
    const Case cases[] = {
        {"even ratings", 10, 10, 0, 0, 60.0f, 1.0f - 10.0f / 30.0f},
        {"defence three times the attack", 10, 30, 0, 0, 60.0f, 15.0f / 60.0f},
        {"jamming the attacker cannot answer adds to defence", 10, 10, 25, 5, 60.0f, 15.0f / 60.0f},
        {"inside radar range the attack is stronger", 10, 10, 0, 0, 30.0f, 1.0f - 10.0f / 36.0f},
        {"nothing against nothing never hits", 0, 0, 0, 0, 60.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter* attacker = fighter(100.0f, 100.0f, 10, {{StatAttack, c.attack}, {StatECCM, c.eccm}});
        Fighter* target =
            fighter(100.0f + c.distance, 100.0f, 10, {{StatDefense, c.defense}, {StatECM, c.ecm}});
        EXPECT_NEAR(combat().getHitChance(attacker, target, nullptr), c.expected, 1e-4f);
    }

    // Two zero ratings: no draw is made, and the attack never lands.
    Fighter* attacker = fighter(300.0f, 100.0f, 10, {});
    // Sixty apart, so the radar reach of 50 adds nothing to the attack and both ratings really are
    // zero.
    Fighter* target = fighter(360.0f, 100.0f, 10, {});
    // Seeding with a known value turns the seed into a witness: if even one of the fifty rolls
    // drew a number, it would no longer read 99 below.
    setRandomSeed(0, 99);
    for (int i = 0; i < 50; ++i)
        EXPECT_FALSE(combat().rollToHit(attacker, target, nullptr));
    EXPECT_EQ(gRandomGenerator->getSeed(0), 99u);
    EXPECT_EQ(combat().attack(attacker, target, nullptr, true, attacker->weapon), 0);
}

// Avoidance works as bands laid end to end along a roll. With a defence of 100 each stat is worth
// its own points: block reaches to 30, parry to 50, dodge to 60 and evade to 70. Deflection sits
// between parry and dodge, so 5 points of it claim a roll of 52 and push dodge up, which then
// takes 57.
TEST_F(CombatSystemTest, AvoidanceTakesEachKindOutOfTheRollInTurn)
{
    struct Case {
        // The roll is handed in directly, so this part needs no seed. Two edges are pinned: a roll
        // of 70, the sum of all bands, is already outside them, and a roll of 0 avoids nothing.
        int deflection, roll, expected;
    };
    const Case cases[] = {
        {0, 25, AvoidanceBlock}, {0, 45, AvoidanceParry},      {0, 55, AvoidanceDodge},
        {0, 65, AvoidanceEvade}, {0, 70, AvoidanceNone},       {0, 99, AvoidanceNone},
        {0, 0, AvoidanceNone},   {5, 52, AvoidanceDeflection}, {5, 57, AvoidanceDodge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "roll " << c.roll << ", deflection " << c.deflection);
        Fighter* target = fighter(100.0f, 100.0f, 10,
                                  {{StatDefense, 100},
                                   {StatBlock, 30},
                                   {StatParry, 20},
                                   {StatDeflection, c.deflection},
                                   {StatDodge, 10},
                                   {StatEvade, 10}});
        EXPECT_EQ(combat().getAvoidanceKind(target, c.roll), c.expected);
    }

    // Block fills the whole defence, so only the lack of movement can explain the result. The seed
    // still being 4 afterwards shows that the check comes before the draw.
    Fighter* rooted = fighter(200.0f, 100.0f, 10, {{StatDefense, 100}, {StatBlock, 100}});
    rooted->mobile = false;
    setRandomSeed(0, 4);
    EXPECT_EQ(combat().rollAvoidance(rooted), AvoidanceNone);
    EXPECT_EQ(gRandomGenerator->getSeed(0), 4u);
}

// The attacker has no attack rating and therefore never lands a hit, while the target's whole
// defence sits in one kind of avoidance. Each row then follows that kind through the text, the
// events on both sides, the callback and the sound.
TEST_F(CombatSystemTest, AMissIsShownByHowItWasAvoided)
{
    struct Case {
        const char* name;
        CharacterStat avoidance; // given the whole defence
        bool mobile;
        const char* text; // null: no floating text
        int kind;
        const char* sound;
    };
    const Case cases[] = {
        {"block", StatBlock, true, "$$Block$$", AvoidanceBlock, "HitBlock"},
        {"parry", StatParry, true, "$$Parry$$", AvoidanceParry, "HitParry"},
        {"deflection", StatDeflection, true, "$$Deflection$$", AvoidanceDeflection, "HitParry"},
        {"dodge", StatDodge, true, "$$Dodge$$", AvoidanceDodge, "Miss"},
        {"evade shows an empty name", StatEvade, true, "$$$$", AvoidanceEvade, "Miss"},
        {"a target that cannot move only misses", StatBlock, false, nullptr, AvoidanceNone, "Miss"},
    };
    // Floating text and sounds are sent to players, so somebody has to stand nearby for there to
    // be anything to compare.
    Player* watcher = world.addPlayer(Position(0, Vector2(100.0f, 140.0f)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the lines and sounds of the previous row; without this the exact comparisons below
        // would see both.
        world.connection.clear();
        // Seeded anew for each row, so rows can be added or moved without changing the draws of
        // the others.
        setRandomSeed(0, 21);
        Fighter* attacker = fighter(100.0f, 100.0f, 10, {});
        Fighter* target = fighter(160.0f, 100.0f, 10, {{StatDefense, 100}, {c.avoidance, 100}});
        target->mobile = c.mobile;
        Damage damage(10, 10, DamageTypePhysical);
        EXPECT_EQ(combat().attack(attacker, target, nullptr, true, damage), 0);
        EXPECT_EQ(target->getHealth(), 10);
        std::vector<String> expectedLines;
        // A row without text expects an empty list, which means that no other line may reach the
        // watcher either.
        if (c.text)
            expectedLines.push_back(dmgLine(target, c.text));
        EXPECT_EQ(linesOf(watcher), expectedLines);
        std::vector<Noted> targetNoted, attackerNoted;
        if (c.kind != AvoidanceNone) {
            // Entity states run in the same order as the avoidance kinds, so the kind less one is
            // the distance from the block state. The attacker's side has a parallel run starting
            // at EntityStateEnemyBlock. Each side notes the number of the other.
            targetNoted.push_back({EntityStateBlock + c.kind - 1, attacker->getEntityNumber()});
            attackerNoted.push_back({EntityStateEnemyBlock + c.kind - 1, target->getEntityNumber()});
        }
        EXPECT_EQ(target->noted, targetNoted);
        EXPECT_EQ(attacker->noted, attackerNoted);
        // The callback comes exactly once even when nothing was avoided, and then carries
        // AvoidanceNone.
        EXPECT_EQ(target->avoided, std::vector<int>{c.kind});
        EXPECT_EQ(world.connection.sounds, std::vector<String>{c.sound});
    }

    // Damage with its own hit roll: a player's plain miss says so, anyone
    // else's stays silent.
    Fighter* rooted = fighter(400.0f, 140.0f, 10, {{StatDefense, 100}});
    rooted->mobile = false;
    // Cleared before the two attacks, so the final comparison sees only what they send.
    world.connection.clear();
    Fighter* monster = fighter(420.0f, 140.0f, 10, {});
    // The last flag asks applyDamage to make its own hit roll. Neither attacker can hit, and the
    // rooted target cannot avoid, so both calls end as a plain miss and return 0.
    EXPECT_EQ(combat().applyDamage(monster, rooted, 5, DamageTypeFire, false, false, true), 0);
    Player* shooter = world.addPlayer(Position(0, Vector2(380.0f, 140.0f)));
    EXPECT_EQ(combat().applyDamage(shooter, rooted, 5, DamageTypeFire, false, false, true), 0);
    EXPECT_EQ(linesOf(shooter), std::vector<String>{dmgLine(rooted, "$$Miss$$")});
}

// Makes one or two special hits certain per row and follows them into the amount, text, events,
// effects and sound. A crushing blow takes the top of the range and a critical hit doubles: with 4
// to 10 damage and both at once, 10 becomes 20. Such a hit shows the critical text but has a sound
// of its own, HitDeadly.
TEST_F(CombatSystemTest, AHitIsShownByItsSpecialHits)
{
    struct Case {
        const char* name;
        std::map<DynamicCharacterStat, float> chances;
        int low, high, shields;
        const char* textKey; // null: the plain amount
        int amount;
        // Order counts here. The plain hit is noted first, and a crushing blow comes before a
        // critical hit.
        std::vector<int> targetNoted;
        // A stunning blow is given level 1, while a deep wound takes the damage dealt, 10, as its
        // level.
        std::vector<Fighter::Effect> effects;
        const char* sound;
    };
    const auto critical = DynamicCharacterStatCriticalHit;
    const auto crushing = DynamicCharacterStatCrushingBlow;
    const Case cases[] = {
        {"plain", {}, 10, 10, 0, nullptr, 10, {EntityStateHit}, {}, "HitNormal"},
        {"critical doubles",
         {{critical, 100}},
         10,
         10,
         0,
         "CritHitPrint",
         20,
         {EntityStateHit, EntityStateCriticalHit},
         {},
         "HitCritical"},
        {"crushing takes the maximum",
         {{crushing, 100}},
         4,
         10,
         0,
         "CrushHitPrint",
         10,
         {EntityStateHit, EntityStateCrushingBlow},
         {},
         "HitCrushing"},
        {"crushing and critical",
         {{critical, 100}, {crushing, 100}},
         4,
         10,
         0,
         "CritHitPrint",
         20,
         {EntityStateHit, EntityStateCrushingBlow, EntityStateCriticalHit},
         {},
         "HitDeadly"},
        {"stunning",
         {{DynamicCharacterStatStunningBlow, 100}},
         10,
         10,
         0,
         "StunHitPrint",
         10,
         {EntityStateHit},
         {{"StatusEffectStunningBlow", 1}},
         "HitNormal"},
        {"deep wound",
         {{DynamicCharacterStatDeepWounds, 100}},
         10,
         10,
         0,
         "DeepHitPrint",
         10,
         {EntityStateHit, EntityStateDeepWounds},
         {{"StatusEffectDeepWound", 10}},
         "HitDeepWounds"},
        {"shields take it", {}, 10, 10, 50, nullptr, 5, {EntityStateHit}, {}, "HitShields"},
    };
    Player* watcher = world.addPlayer(Position(0, Vector2(100.0f, 140.0f)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.connection.clear();
        participants.chances = c.chances;
        setRandomSeed(0, 8);
        // An attack of 100 meets no defence, so the hit lands and the row is only about what kind
        // of hit it is.
        Fighter* attacker = fighter(100.0f, 100.0f, 10, {{StatAttack, 100}});
        Fighter* target =
            fighter(160.0f, 100.0f, 100, {{StatMaxShields, c.shields}, {StatShields, c.shields}});
        Damage damage(c.low, c.high, DamageTypePhysical);
        EXPECT_EQ(combat().attack(attacker, target, nullptr, true, damage), c.amount);
        // In the shield row 50 points of shields absorb the blow: 5 points are reported and the
        // health stays at 100. In the others the health falls by exactly the amount returned.
        EXPECT_EQ(target->getHealth(), c.shields > 0 ? 100 : 100 - c.amount);
        // Special hits send a localization key with the amount as its argument, a plain hit just
        // the number.
        String text =
            c.textKey ? LocalizationSystem::makeKey(c.textKey, "%d", c.amount) : formatString("%d", c.amount);
        // One hit makes one line, even when it is both crushing and critical.
        EXPECT_EQ(linesOf(watcher), std::vector<String>{dmgLine(target, text)});
        std::vector<Noted> targetNoted, attackerNoted;
        for (int kind : c.targetNoted) {
            targetNoted.push_back({kind, attacker->getEntityNumber()});
            // The attacker's events mirror the target's at a fixed distance, so adding
            // EntityStateEnemyBlock turns one into the other.
            attackerNoted.push_back({kind + EntityStateEnemyBlock, target->getEntityNumber()});
        }
        EXPECT_EQ(target->noted, targetNoted);
        EXPECT_EQ(attacker->noted, attackerNoted);
        EXPECT_EQ(target->effects, c.effects);
        EXPECT_EQ(world.connection.sounds, std::vector<String>{c.sound});
    }
}

// Raw damage is worked off layer by layer, each with its own factor. In the first row 30 points of
// shields at factor 0.5 use up 60 of the 100 raw points, the remaining 40 reach the structure at
// factor 1, and 30 + 40 makes 70. With plating, 30 points again cost 60, and the 40 left over
// count double: 30 + 80 is 110.
TEST_F(CombatSystemTest, RawDamageBecomesPointsOfTheLayersItMeets)
{
    struct Case {
        const char* name;
        DamageType type;
        int amount, shields, plating;
        // A factor of zero ends the calculation at that layer. Poison stopped by shields yields 0
        // although only 30 shields stand, and cold stopped by plating yields just the 30 points
        // taken by the shields.
        float againstShields, againstPlating, againstStructure;
        int expected;
    };
    const Case cases[] = {
        {"shields take 30 for 60, the structure 40", DamageTypeFire, 100, 30, 0, 0.5f, 0.0f, 1.0f, 70},
        {"shields that hold take it all", DamageTypeFire, 100, 200, 0, 0.5f, 0.0f, 1.0f, 50},
        {"a type shields stop entirely", DamageTypePoison, 100, 30, 0, 0.0f, 1.0f, 1.0f, 0},
        {"plating, then the structure", DamageTypePhysical, 100, 0, 30, 0.0f, 0.5f, 2.0f, 30 + 40 * 2},
        {"a type plating stops keeps the shield part", DamageTypeCold, 100, 30, 30, 1.0f, 0.0f, 1.0f, 30},
        {"no layers", DamageTypeMagic, 100, 0, 0, 1.0f, 1.0f, 0.75f, 75},
        {"healing passes unchanged", DamageTypeFire, -20, 30, 30, 0.5f, 0.5f, 1.0f, -20},
    };
    // Every row writes all three factors of its type, because several rows share fire and would
    // otherwise inherit the values of an earlier one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gGameRules->damageAgainstShields[c.type] = c.againstShields;
        gGameRules->damageAgainstArmorPlating[c.type] = c.againstPlating;
        gGameRules->damageAgainstStructure[c.type] = c.againstStructure;
        Fighter* target = fighter(100.0f, 100.0f, 100,
                                  {{StatMaxShields, 300},
                                   {StatShields, c.shields},
                                   {StatMaxArmorPlating, 300},
                                   {StatArmorPlating, c.plating}});
        // No attacker is needed: the result rests on the target's layers and the type alone.
        // Negative amounts are healing and come back untouched, -20 as -20.
        EXPECT_EQ(combat().convertToLayerDamage(nullptr, target, c.amount, c.type), c.expected);
    }
}

// Takes the stages that shrink damage one at a time, first the factor between the two sides, then
// resistance, then armour, and ends with whole hits on a barrel.
TEST_F(CombatSystemTest, SidesResistanceAndArmourScaleEachComponent)
{
    Covenant* ours = addCovenant();
    Covenant* theirs = addCovenant();
    Fighter* monster = fighter(100.0f, 100.0f, 10, {{StatLevel, 1}});
    Fighter* trooper = fighter(120.0f, 100.0f, 10, {});
    trooper->setCovenantIndex(ours->covenantIndex);
    Fighter* rival = fighter(140.0f, 100.0f, 10, {});
    rival->setCovenantIndex(theirs->covenantIndex);
    Fighter* planet = fighter(160.0f, 100.0f, 10, {});
    planet->planet = true;
    Fighter* sealed = fighter(180.0f, 100.0f, 10, {});
    // The flag is added to those already set, so the entity keeps its other properties.
    sealed->setFlags(sealed->getFlags() | EntityFlagNoDamage);
    gGameRules->pvpDamageMult = 0.5f;
    gGameRules->monsterToNonPlayerCovenantDamageMult = 0.25f;
    gGameRules->guardedPlanetDamageMult = 0.1f;
    gGameRules->unguardedPlanetDamageMult = 2.0f;
    EXPECT_EQ(combat().scaleDamageBetweenSides(trooper, rival, 15), 8);
    EXPECT_EQ(combat().scaleDamageBetweenSides(monster, rival, 10), 3);
    EXPECT_EQ(combat().scaleDamageBetweenSides(monster, planet, 10), 20);
    // Only the scripted answer changes between the two planet checks, so the same 10 points go
    // from 20 at factor 2 to 1 at factor 0.1.
    participants.guarded = true;
    EXPECT_EQ(combat().scaleDamageBetweenSides(monster, planet, 10), 1);
    EXPECT_EQ(combat().scaleDamageBetweenSides(monster, sealed, 10), 0);
    // Healing is not scaled between sides, although the same pair had its damage cut to a quarter
    // above.
    EXPECT_EQ(combat().scaleDamageBetweenSides(monster, rival, -10), -10);

    // Resistance 20 at level 1 takes 20 / (5 + 20 + 20) of the damage away.
    Fighter* resistant = fighter(200.0f, 100.0f, 10, {{fireResistance, 20}});
    setRandomSeed(0, 3);
    for (int i = 0; i < 20; ++i) {
        // 20 / 45 of 90 is exactly 40, which leaves 50. The repeats show that the result does not
        // wander from call to call.
        int left = combat().reduceByResistance(monster, resistant, DamageTypeFire, 90);
        EXPECT_EQ(left, 50);
    }
    // Resistance counts only against its own type, so cold passes in full.
    EXPECT_EQ(combat().reduceByResistance(monster, resistant, DamageTypeCold, 90), 90);
    // Armour pierced entirely leaves the damage whole.
    Fighter* armoured = fighter(220.0f, 100.0f, 10, {{StatArmor, 40}});
    // Piercing of 50 exceeds the 40 points of armour, so none of it is left to reduce the 60.
    monster->setStat(StatArmorPiercing, 50);
    EXPECT_EQ(combat().reduceByArmor(monster, armoured, 60), 60);
    monster->setStat(StatArmorPiercing, 0);
    // Only the direction is checked here; the exact reduction is left to the armour formula.
    EXPECT_LT(combat().reduceByArmor(monster, armoured, 60), 60);

    // A barrel shrugs off poison, and only poison.
    auto* barrel = place(new Barrel, 240.0f, 100.0f);
    barrel->setMaxHealth(50);
    barrel->setHealth(50);
    // The barrel's immunity depends on this rule, so without it the next checks would say nothing.
    ASSERT_TRUE(gGameRules->inanimatePoisonImmune);
    EXPECT_EQ(combat().applyDamage(monster, barrel, 30, DamageTypePoison, false, false, false), 0);
    EXPECT_EQ(barrel->getHealth(), 50);
    // Checked as more than zero, since the exact amount depends on the factor of fire against
    // structure.
    EXPECT_GT(combat().applyDamage(monster, barrel, 30, DamageTypeFire, false, false, false), 0);
    EXPECT_LT(barrel->getHealth(), 50);
}

// Splits 40 points of poison into 10 dealt at once, at 0.25, and 30 handed to the status effect of
// that type, at 0.75.
TEST_F(CombatSystemTest, DamageOverTimeSplitsOffIntoTheTypesStatusEffect)
{
    Fighter* monster = fighter(100.0f, 100.0f, 10, {});
    Fighter* target = fighter(120.0f, 100.0f, 100, {});
    gGameRules->directDamagePercent[DamageTypePoison] = 0.25f;
    gGameRules->damageOverTimePercent[DamageTypePoison] = 0.75f;
    // The target comes before the attacker here, the other way round from applyDamage.
    EXPECT_EQ(combat().splitDamageOverTime(target, monster, 40, DamageTypePoison), 10);
    // The extra parentheses keep the comma inside the braces from being read as a separator
    // between macro arguments.
    EXPECT_EQ(target->effects, (std::vector<Fighter::Effect>{{"StatusEffectBasicPoison", 30}}));

    // Damage over time is not split again.
    target->effects.clear();
    // With a factor of 1 the structure takes the points as they are, so 12 stays 12 and the health
    // goes from 100 to 88.
    gGameRules->damageAgainstStructure[DamageTypePoison] = 1.0f;
    // The first of the three flags marks this as damage over time. Were it split again, every tick
    // would start a new effect.
    EXPECT_EQ(combat().applyDamage(monster, target, 12, DamageTypePoison, true, false, false), 12);
    EXPECT_TRUE(target->effects.empty());
    EXPECT_EQ(target->getHealth(), 88);
}

// A creature with its own say on what it is worth and what it may learn.
class Veteran : public Fighter {
  public:
    // The values here differ from the neutral ones for a plain entity, so an answer from the wrong
    // source cannot pass unnoticed.
    int getScoreForKill() const override { return 12; }
    float getRarityXpMult() const override { return 2.5f; }
    float getLevelXpMult() const override { return 0.5f; }
    bool canGainExperience() const override { return false; }
    Entity* getKiller() const override { return killer; }
    Entity* killer = nullptr;
};

// Runs the same questions against a creature and a barrel. The base participants pass them on to
// the creature's own overrides, while for an entity that is no creature they give fixed neutral
// answers.
TEST_F(CombatSystemTest, TheParticipantsAskTheCreatureAndKeepTheNeutralAnswerForAPlainEntity)
{
    // The rules' base stands for a plain entity; a creature's score
    // multiplier is its own and starts at one.
    gGameRules->dynamicStatBase[DynamicCharacterStatScoreKillMult] = 3.0f;
    auto* veteran = place(new Veteran, 100.0f, 100.0f);
    veteran->setUp(10, {});
    auto* barrel = place(new Barrel, 200.0f, 100.0f);
    veteran->killer = barrel;
    // The base class itself, not the scripted one from the fixture, because its answers are what
    // is being checked.
    CombatParticipants neutral;

    struct Case {
        const char* name;
        Entity* entity;
        float scoreKillMult;
        int score;
        float valueMult, gainMult, share;
        bool gains;
        Entity* killer;
    } cases[] = {
        {"creature", veteran, 1.0f, 12, 2.5f, 0.5f, 1.0f, false, barrel},
        {"plain entity", barrel, 3.0f, 0, 1.0f, 1.0f, 1.0f, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(neutral.getDynamicStat(*c.entity, DynamicCharacterStatScoreKillMult, nullptr),
                        c.scoreKillMult);
        EXPECT_EQ(neutral.getScoreForKill(*c.entity), c.score);
        EXPECT_FLOAT_EQ(neutral.getXpValueMult(*c.entity), c.valueMult);
        EXPECT_FLOAT_EQ(neutral.getXpGainMult(*c.entity), c.gainMult);
        EXPECT_FLOAT_EQ(neutral.getExperienceShare(*c.entity), c.share);
        EXPECT_EQ(neutral.canGainExperience(*c.entity), c.gains);
        EXPECT_EQ(neutral.getKiller(*c.entity), c.killer);
    }
}

// Sums up what is worn. No inventory at all and an inventory with empty slots are both worth 0.
TEST_F(CombatSystemTest, EquipmentIsWorthTheItemsInItsSlotsWithTheirStacks)
{
    EXPECT_EQ(combat().getEquipmentValue(nullptr, nullptr), 0);
    Inventory worn;
    // The equipment group needs its slots before an item can be put into one.
    worn.setInventorySize(InventoryGroupIndexEquipment, EquipedLocationCount);
    EXPECT_EQ(combat().getEquipmentValue(nullptr, &worn), 0) << "nothing worn";
    ItemBase* blade = SpawnSystem::newItem(gDatabase->findEntry("WeaponDagger12"));
    ItemBase* fang = SpawnSystem::newItem(gDatabase->findEntry("WeaponDagger30"));
    ASSERT_TRUE(blade && fang);
    const int expected = blade->getValue(true) + fang->getValue(true);
    // Guards the final comparison: were both items worth nothing, a sum that skipped them would
    // pass as well.
    ASSERT_GT(expected, 0);
    // setItem returns the item that it pushed out, so null means the slot was free. The first and
    // the last slot are used so that a loop ending too early or starting too late is caught.
    EXPECT_EQ(worn.setItem(InventoryGroupIndexEquipment, 0, blade), nullptr);
    EXPECT_EQ(worn.setItem(InventoryGroupIndexEquipment, EquipedLocationCount - 1, fang), nullptr);
    EXPECT_EQ(combat().getEquipmentValue(nullptr, &worn), expected);
}

// Follows one kill through experience, score, the messages to players and the kill event, and then
// checks that wrecks and shot-down projectiles set none of this off again.
TEST_F(CombatSystemTest, AKillIsCreditedBeforeTheWorldHearsOfIt)
{
    TestPlayer* captain = world.addPlayer(Position(0, Vector2(100.0f, 100.0f)), 3);
    TestPlayer* other = world.addPlayer(Position(0, Vector2(5000.0f, 100.0f)), 3);
    Fighter* wingman = fighter(110.0f, 100.0f, 10, {});
    // The follower makes the captain's group a group of two, which is what lowers each share of
    // the experience to 0.75.
    captain->addFollower(wingman, -1);
    Fighter* victim = fighter(130.0f, 100.0f, 5, {{StatLevel, 4}});
    participants.score = 7;
    // With this rule on, players outside the group share in the score and experience, which is why
    // the distant player is expected to gain anything at all.
    gGameRules->playerGetsCreditForAllKills = true;
    size_t awardsWhenHeard = 0;
    // Samples the captain's awards while the kill event is being delivered. The lambda refers to
    // locals of this test, so no kill may be reported after the test body has ended.
    kills.onHeard = [&] { awardsWhenHeard = captain->experienceAwards.size(); };

    // The returned damage is the full 50 although the victim had only 5 health left; the surplus
    // is not cut off.
    EXPECT_EQ(combat().applyDamage(captain, victim, 50, DamageTypePhysical, false, false, false), 50);
    EXPECT_TRUE(victim->isDead());
    ASSERT_EQ(kills.heard.size(), 1u);
    EXPECT_EQ(kills.heard[0].first, captain);
    EXPECT_EQ(kills.heard[0].second, victim);
    EXPECT_EQ(kills.lastKind, GameEventKill);
    // One award already present at that moment means that credit was given before listeners were
    // told.
    EXPECT_EQ(awardsWhenHeard, 1u);
    // Two in the group: each member takes three quarters of the experience.
    for (const auto* awards : {&captain->experienceAwards, &wingman->experienceAwards}) {
        ASSERT_EQ(awards->size(), 1u);
        EXPECT_EQ((*awards)[0].level, 4);
        EXPECT_EQ((*awards)[0].kind, 0);
        EXPECT_FLOAT_EQ((*awards)[0].amount, 0.75f);
    }
    // Each member scores; the world shares every member's score with the
    // other players, the captain's wingman's too. The captain's hit was also
    // the first blood of the game, which the world shares as well.
    const int firstBlood = gGameRules->bonusFirstBloodScore;
    // Without a bonus above zero, the sums below could not tell whether first blood was counted.
    EXPECT_GT(firstBlood, 0);
    // The wingman is no player and so gets only his own 7. The captain has his own 7, the
    // wingman's 7 passed on by the world, and the bonus: 14 plus first blood.
    EXPECT_EQ(wingman->getStat(StatScore), 7);
    EXPECT_EQ(captain->getStat(StatScore), 14 + firstBlood);
    EXPECT_EQ(other->getStat(StatScore), 14 + firstBlood);
    // Experience shared with the player who was not there, once per member.
    EXPECT_EQ(other->experienceAwards.size(), 2u);
    // The text is a colour code, the score and a key for the word after it. It is expected exactly
    // once over the captain, although his score rose by more than 7.
    String scoreLine =
        formatString("dmg %d %s+7$$ScorePrint$$", captain->getEntityNumber(), makeTextCode('f', 6).c_str());
    EXPECT_EQ(std::count(linesOf(captain).begin(), linesOf(captain).end(), scoreLine), 1);
    // Only the player outside the group is told this way; the captain made the kill himself.
    EXPECT_EQ(participants.creditedPlayers, std::vector<Entity*>{other});
    ASSERT_EQ(participants.deaths.size(), 1u);
    EXPECT_EQ(participants.deaths[0],
              std::make_pair(static_cast<Entity*>(victim), static_cast<Entity*>(captain)));

    // Damage on the wreck reports nothing and credits no second kill.
    world.connection.clear();
    // The victim is already dead, so the call must stop before any report. The cleared connection
    // makes even a single stray line visible.
    combat().applyAndReportDamage(victim, 10, captain, South, false, false, false, false, true, false, true,
                                  nullptr, true);
    EXPECT_EQ(kills.heard.size(), 1u);
    EXPECT_TRUE(linesOf(captain).empty());

    // A shot brought down in flight is no kill.
    auto* shot = place(new Projectile, 140.0f, 100.0f);
    // Three points of health against 10 of damage, so the shot is certain to be destroyed.
    shot->setMaxHealth(3);
    shot->setHealth(3);
    EXPECT_EQ(combat().applyDamage(captain, shot, 10, DamageTypePhysical, false, false, false), 10);
    EXPECT_TRUE(shot->isDead());
    // Both counts are still those of the first kill: the destroyed shot raised no event and gave
    // no experience.
    EXPECT_EQ(kills.heard.size(), 1u);
    EXPECT_EQ(captain->experienceAwards.size(), 1u);

    // A follower's kill: its leader heard of it through the group, so only
    // the other player is told.
    participants.creditedPlayers.clear();
    // Close to the wingman, who is the attacker this time, to see who gets told when a follower
    // makes the kill.
    Fighter* second = fighter(120.0f, 110.0f, 5, {{StatLevel, 4}});
    EXPECT_EQ(combat().applyDamage(wingman, second, 50, DamageTypePhysical, false, false, false), 50);
    ASSERT_TRUE(second->isDead());
    EXPECT_EQ(participants.creditedPlayers, std::vector<Entity*>{other});
}

// Effects are only worth spawning when somebody can see them. The count is taken without any
// player, with one in range, with the user variable off, and with the player too far away.
TEST_F(CombatSystemTest, CombatEffectsAppearOnlyNearAPlayerWhileShown)
{
    Fighter* attacker = fighter(100.0f, 100.0f, 10, {});
    Fighter* target = fighter(120.0f, 100.0f, 10, {});
    // Counts over the whole entity table, skipping free slots, so an effect is found whether or
    // not it is attached to the target.
    auto combatEffects = [&] {
        int count = 0;
        for (const GameEntityData& slot : game().getEntityTable().getSlots())
            if (slot.entity && slot.entity->isCombatEffect())
                ++count;
        return count;
    };

    combat().spawnHitEffect(AttackSoundTypeNormalHit, attacker, target);
    combat().spawnElementalEffect(target, DamageTypeFire);
    EXPECT_EQ(combatEffects(), 0);

    // The watcher stands 780 from the target and still counts as near. At 1200 below it is 1080
    // away and does not, so the limit lies somewhere between the two.
    Player* watcher = world.addPlayer(Position(0, Vector2(900.0f, 100.0f)));
    combat().spawnHitEffect(AttackSoundTypeNormalHit, attacker, target);
    // The hit effect hangs on the target itself as an attachment. Asserted because the next line
    // reads the first element.
    ASSERT_EQ(target->getAttachments().size(), 1u);
    EXPECT_TRUE(target->getAttachments()[0]->isCombatEffect());
    combat().spawnElementalEffect(target, DamageTypeFire);
    EXPECT_EQ(combatEffects(), 2);

    // The total staying at 2 shows that both kinds of effect obey the variable.
    gUserVarSystem->setVar("ShowCombatEffects", "0");
    combat().spawnHitEffect(AttackSoundTypeCriticalHit, attacker, target);
    combat().spawnElementalEffect(target, DamageTypeCold);
    EXPECT_EQ(combatEffects(), 2);
    // Switched back on so that the last check depends on distance alone.
    gUserVarSystem->setVar("ShowCombatEffects", "1");

    watcher->setPosition(Position(0, Vector2(1200.0f, 100.0f)));
    combat().spawnHitEffect(AttackSoundTypeCriticalHit, attacker, target);
    EXPECT_EQ(combatEffects(), 2);
}

// Runs each match-up many times and compares the share of wins with the expected chance. An equal
// monster is beaten 98 times in 100; above that, each level costs the recruit a quarter, until
// four levels above leave no chance.
TEST_F(CombatSystemTest, ARecruitWinsLessOftenAgainstStrongerMonsters)
{
    struct Case {
        int levelsAbove;
        float chance;
    };
    const Case cases[] = {{-2, 0.99f}, {0, 0.98f}, {1, 0.75f}, {2, 0.5f}, {3, 0.25f}, {4, 0.0f}};
    const int fights = 2000;
    // Seeded once for all rows, so they draw from one running sequence. Changing the number of
    // fights or the order of the rows changes the draws of those after it, but the same test
    // always gives the same result.
    setRandomSeed(0, 12);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.levelsAbove << " levels above");
        Recruit recruit;
        // The recruit's level comes from the participants, not from its body, which stays at level
        // 1.
        participants.recruitLevel = 10;
        participants.recruitFights.clear();
        Fighter* body = fighter(100.0f, 100.0f, 10, {});
        participants.recruitCreature = body;
        Fighter* monster = fighter(120.0f, 100.0f, 10, {{StatLevel, 10 + c.levelsAbove}});
        int won = 0;
        for (int i = 0; i < fights; ++i)
            won += combat().resolveRecruitFight(&recruit, monster) ? 1 : 0;
        // For 2000 fights at an even chance the usual spread is about 0.011, so 0.03 leaves room
        // for chance and still tells apart steps of 0.25.
        EXPECT_NEAR(static_cast<float>(won) / fights, c.chance, 0.03f);
        // Every fight is recorded, won or lost, while experience is given for wins only.
        EXPECT_EQ(participants.recruitFights.size(), static_cast<size_t>(fights));
        EXPECT_EQ(body->experienceAwards.size(), static_cast<size_t>(won));
        // At four levels above there may be no win at all, and then there is no first award to
        // read.
        if (won > 0) {
            EXPECT_EQ(body->experienceAwards[0].level, 10 + c.levelsAbove);
        }
    }
    EXPECT_FALSE(combat().resolveRecruitFight(nullptr, nullptr));
}

// Relations come back as numbers: 4 for the covenant's own member, 0 under war or raid, and 2 for
// peace, for an entity without a covenant and for no entity.
TEST_F(CombatSystemTest, CovenantQuestionsAboutEntities)
{
    Covenant* ours = addCovenant();
    Covenant* theirs = addCovenant();
    // The treaty is set on our side alone, and that is the side from which the relation is asked.
    ours->setTreaty(theirs->covenantIndex, CovenantTreatyWar);
    Fighter* member = fighter(100.0f, 100.0f, 10, {{StatMoney, 40}});
    member->setCovenantIndex(ours->covenantIndex);
    Fighter* enemy = fighter(120.0f, 100.0f, 10, {});
    enemy->setCovenantIndex(theirs->covenantIndex);
    Fighter* stranger = fighter(140.0f, 100.0f, 10, {});

    EXPECT_EQ(combat().getRelationToEntity(ours, nullptr), 2);
    EXPECT_EQ(combat().getRelationToEntity(ours, member), 4);
    EXPECT_EQ(combat().getRelationToEntity(ours, enemy), 0);
    ours->setTreaty(theirs->covenantIndex, CovenantTreatyRaid);
    EXPECT_EQ(combat().getRelationToEntity(ours, enemy), 0);
    ours->setTreaty(theirs->covenantIndex, CovenantTreatyPeace);
    EXPECT_EQ(combat().getRelationToEntity(ours, enemy), 2);
    EXPECT_EQ(combat().getRelationToEntity(ours, stranger), 2);

    // The covenant's 900 and the member's 40 differ, so the result shows whose money was read.
    ours->setStat(CovenantStatMoney, 900);
    EXPECT_EQ(combat().getTradeCrystals(ours, member), 40);
    // Without an entity the covenant's main entity is asked instead. None is set yet, so the
    // answer is 0; once it is the member, the same call gives 40.
    EXPECT_EQ(combat().getTradeCrystals(ours, nullptr), 0);
    participants.mainEntity = member;
    EXPECT_EQ(combat().getTradeCrystals(ours, nullptr), 40);
    // From here the covenant's own money counts, and the main entity no longer matters.
    gGameRules->useCrystalsAsGold = true;
    EXPECT_EQ(combat().getTradeCrystals(ours, nullptr), 900);

    // The maximum is still 0 here, which must give 0 instead of a division by zero. With 30 of 60
    // it is one half.
    EXPECT_EQ(combat().getCovenantHealthFraction(ours), 0.0f);
    participants.covenantHealth = 30;
    participants.covenantMaxHealth = 60;
    EXPECT_FLOAT_EQ(combat().getCovenantHealthFraction(ours), 0.5f);
    EXPECT_EQ(combat().getCovenantHealthFraction(nullptr), 0.0f);
}

// From one seed, a long exchange between two creatures shows the same
// damage and ends in the same kill; the digest catches any change of the
// order of the draws.
TEST_F(CombatSystemTest, AnExchangeIsRepeatableFromItsSeed)
{
    // Small chances for all four special hits, so that over a long fight their draws mix into the
    // sequence that the digest guards.
    participants.chances = {{DynamicCharacterStatCriticalHit, 8.0f},
                            {DynamicCharacterStatCrushingBlow, 5.0f},
                            {DynamicCharacterStatStunningBlow, 5.0f},
                            {DynamicCharacterStatDeepWounds, 5.0f}};
    // Plays the whole fight from the seed and returns it as one text. It clears what the previous
    // run left behind and makes its own fighters, so that it can be called twice.
    auto exchange = [&] {
        const float x = 100.0f;
        world.connection.clear();
        kills.heard.clear();
        Player* watcher = world.addPlayer(Position(0, Vector2(x, 160.0f)));
        // The two sides have different stats on purpose: armour, resistance, shields, piercing and
        // several kinds of avoidance all take part in the one fight.
        Fighter* red = fighter(x, 100.0f, 1500,
                               {{StatAttack, 40},
                                {StatDefense, 30},
                                {StatBlock, 5},
                                {StatParry, 5},
                                {StatDodge, 3},
                                {StatArmor, 20},
                                {fireResistance, 10}});
        red->weapon.addDamage(5, 15, DamageTypePhysical);
        red->weapon.addDamage(2, 8, DamageTypeFire);
        Fighter* blue = fighter(x + 40.0f, 100.0f, 1200,
                                {{StatAttack, 30},
                                 {StatDefense, 40},
                                 {StatEvade, 8},
                                 {StatDeflection, 4},
                                 {StatMaxShields, 150},
                                 {StatShields, 150},
                                 {StatArmorPiercing, 10}});
        blue->weapon.addDamage(8, 12, DamageTypePhysical);
        blue->weapon.addDamage(1, 4, DamageTypeLightning);
        // Seeded only after the watcher and both fighters exist, so nothing drawn while making
        // them can shift the fight.
        setRandomSeed(0, 20240611);
        // Red strikes on even turns and blue on odd ones, up to 500 each. After a death the turns
        // run on, but only the survivor could still strike.
        for (int i = 0; i < 1000; ++i) {
            Fighter* attacker = i % 2 == 0 ? red : blue;
            Fighter* target = i % 2 == 0 ? blue : red;
            // The fallen do not fight on.
            if (attacker->isAlive())
                combat().attackWithSkill(attacker, target, nullptr, true, 1.0f);
            world.tick();
        }
        // Named, not numbered: the two runs may get other slots.
        auto nameOf = [&](const Entity* entity) {
            // Takes pointers, not numbers, so it gives the same names in both runs.
            return entity == red ? "red" : entity == blue ? "blue" : "?";
        };
        String record;
        for (const String& line : linesOf(watcher)) {
            String shown = line;
            for (const Fighter* side : {red, blue}) {
                // The space after the number matters: without it, the prefix for entity 1 would
                // also match a line about entity 12.
                String number = formatString("dmg %d ", side->getEntityNumber());
                if (shown.compare(0, number.size(), number) == 0)
                    shown = String("dmg ") + nameOf(side) + " " + shown.substr(number.size());
            }
            record += shown + "\n";
        }
        // Sounds and kills follow after all the lines, so the record keeps the order within each
        // kind but not between them.
        for (const String& sound : world.connection.sounds)
            record += sound + "\n";
        for (const auto& kill : kills.heard)
            record += formatString("kill %s by %s\n", nameOf(kill.second), nameOf(kill.first));
        record += formatString("health %d %d\n", red->getHealth(), blue->getHealth());
        return record;
    };
    // Folds the text into one number. Each byte is mixed in before a multiplication, so the same
    // lines in another order give a different result. Overflow simply wraps, as it does for
    // unsigned integers, and reading the bytes as unsigned keeps the result the same where plain
    // char is signed.
    auto digest = [](const String& text) {
        uint64_t hash = 1469598103934665603ull;
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        return hash;
    };

    String first = exchange();
    // Makes sure that the fight really ends in one death, and not just when the turns run out.
    ASSERT_EQ(kills.heard.size(), 1u);
    // Starts over with a fresh world. The kill listener and the scripted participants must still
    // be in place afterwards, since the second record has to contain the same kill.
    world.reset();
    String second = exchange();
    // This shows that two runs agree with each other; the digest below also ties them to a fixed
    // result, and prints the new value in hex when it differs.
    EXPECT_EQ(first, second);
    // Changes with the draw order, and with the shipped tuning the fight reads.
    EXPECT_EQ(digest(first), 0x565e5928543fad34ull) << std::hex << digest(first);
}

} // namespace
