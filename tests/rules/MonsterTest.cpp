/*
 * Tests monster archetypes, the monster types built on them and the attribute curves of classes.
 * Most tests write a small pack, let the fixture create the rules from it, and then read the
 * loaded objects and the log, where errors and warnings are told apart. Types take values from
 * their archetype when they give none, and their links to other types are resolved once the list
 * is complete. Level bounds also depend on a world difficulty source, which tests set for a while
 * and must take away again. The last test checks the shipped pack as a whole.
 */
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/PackedData.h"
#include "rules/Formation.h"
#include "rules/StatNames.h"

#include "RulesPackFixture.h"
#include "../support/TestPaths.h"

namespace {

using Strings = std::vector<String>;

// A world of a chosen difficulty, for the monster level bounds.
class FakeWorld : public WorldDifficultySource {
  public:
    FakeWorld(int difficulty, int offset) : difficulty(difficulty), offset(offset) {}
    int getWorldDifficulty() const override { return difficulty; }
    int getMonsterLevelOffset() const override { return offset; }
    int difficulty;
    int offset;
};

// Every archetype of these packs says its light and loot rarity, so that
// only the lines a test provokes show up.
const char* const archetypeBase = R"(
ArchetypeBase
{
    BaseOnly   1
    Type       MonsterArchetype
    LightType  Normal
    LootRarity Normal
}
)";

// Builds packs of archetypes and types, with the shared ArchetypeBase put in front, and offers
// lookups by name. The two log helpers return only the lines of their own level.
class MonsterTest : public RulesPackFixture {
  protected:
    void TearDown() override
    {
        // Some tests leave their world set when they end, and that world is a local that is gone
        // by now. It is taken away before the base class tears the rest down.
        setWorldDifficultySource(nullptr);
        RulesPackFixture::TearDown();
    }

    void createMonsters(const String& archetypes, const String& types, const char* gameSystem = "")
    {
        // The pack entries hold plain char pointers. Keeping the joined text in members makes
        // those pointers last for the whole test instead of ending with a temporary.
        archetypeText = archetypeBase + archetypes;
        typeText = types;
        createRules({{"Archetypes.gdb", "MonsterArchetype", archetypeText.c_str()},
                     {"Monsters.gdb", "MonsterType", typeText.c_str()}},
                    gameSystem);
    }

    MonsterArchetype* archetype(const char* name) { return gGameRules->findMonsterArchetype(name); }
    MonsterType* type(const char* name) { return gGameRules->findMonsterType(name); }

    Strings errors() const { return log.texts(LogErrorLevel); }
    Strings warnings() const { return log.texts(LogWarningLevel); }

    String archetypeText;
    String typeText;
};

// ---- Archetypes ----

TEST_F(MonsterTest, ArchetypeWithoutKeysGetsDefaultsAndReportsItsTwoNames)
{
    // Does not use ArchetypeBase, so the light and loot names are missing as well and their two
    // messages appear.
    createMonsters("Blank\n{\n    Type MonsterArchetype\n}\n", "");
    const MonsterArchetype* blank = archetype("Blank");
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->name, "Blank");
    EXPECT_EQ(blank->getDatabaseEntry(), entry("Blank"));
    // Reading replaces the constructor's 1.0 like every other default.
    EXPECT_EQ(blank->healingHateMult, 0.0f);
    EXPECT_EQ(blank->attackTime, 0.0f);
    EXPECT_EQ(blank->baseSpeed, 0);
    EXPECT_EQ(blank->characterClass, 0);
    EXPECT_FALSE(blank->npc);
    EXPECT_FALSE(blank->canMove);
    EXPECT_FALSE(blank->hasSkillWait);
    EXPECT_TRUE(blank->attachmentsAllowed);
    EXPECT_EQ(blank->lightType, LightTypeNormal);
    EXPECT_EQ(blank->lootRarity, MonsterRarityNormal);
    EXPECT_EQ(blank->npcType, NpcTypeNone);
    EXPECT_EQ(blank->formation, nullptr);
    EXPECT_EQ(blank->music, nullptr);
    EXPECT_TRUE(blank->skill.empty());
    // The table has its full length even without a key, so it can be indexed by damage type at
    // once.
    EXPECT_EQ(blank->moraleChangeWhenDamaged, Array<float>(DamageTypeCount, 0.0f));
    EXPECT_EQ(blank->getAttackSound(AttackSoundTypeBlock), "");
    EXPECT_EQ(blank->getRandomDonationRewardStatusEffect(), "");
    // The name in each message is empty, which leaves the space before the line break.
    EXPECT_EQ(errors(), (Strings{"Unknown LightType name \n", "Unknown MonsterRarity name \n"}));
}

TEST_F(MonsterTest, ArchetypeReadsItsKeysAndResolvesItsLinks)
{
    createRules({{"Formations.gdb", "Formation", "Wedge\n{\n    Type Formation\n    FormationOffset \"2 0\"\n}\n"},
                 {"Music.gdb", "Music", "HuntTheme\n{\n    Type Music\n}\n"},
                 {"Loot.gdb", "Item", "Beacon\n{\n    Type Item\n}\n"},
                 {"Archetypes.gdb", "MonsterArchetype", (String(archetypeBase) + R"(
Escort
{
    Base ArchetypeBase
}

Hunter
{
    Base ArchetypeBase
    Follower Escort
    Npc 1
    NpcType Warmaster
    LightType Star
    LootRarity Rare
    BaseResistanceFire 15
    DamagePercentLightning 0.25
    AttackSoundCrushingBlow crunch
    CombatEffectHitShieldsBig flare
    MoraleChangeWhenDamagedCold -4
    Formation Wedge
    Music HuntTheme
    GuardItem Beacon
    QuestItem NoSuchItem
    StartingItem Beacon
    StartingItem NoSuchItem
    NoAttachments 1
    HealingHateMult 2
    MoraleSourceType Faction
    MoraleSourceType Hazard
    MoraleSourceHazardType Fire
    MoraleSourceChange 0.5
    QuestItemName Relay
    MaxPersonalities 2
    NoRelationships 1
    DonationRewardStatusEffect Blessed
}

// Music names only Music entries.
Plain
{
    Base ArchetypeBase
    Music Beacon
}
)").c_str()}});
    const MonsterArchetype* hunter = archetype("Hunter");
    ASSERT_NE(hunter, nullptr);
    EXPECT_EQ(hunter->npcType, NpcTypeWarmaster);
    EXPECT_EQ(hunter->lightType, LightTypeStar);
    EXPECT_EQ(hunter->lootRarity, MonsterRarityRare);
    EXPECT_EQ(hunter->baseResistance[DamageTypeFire], 15);
    EXPECT_EQ(hunter->damagePercent[DamageTypeLightning], 0.25f);
    EXPECT_EQ(hunter->getAttackSound(AttackSoundTypeCrushingBlow), "crunch");
    EXPECT_EQ(hunter->getCombatEffect(AttackSoundTypeHitShieldsBig), "flare");
    // The count is one past the last sound type and must give an empty string, not a read beyond
    // the table.
    EXPECT_EQ(hunter->getCombatEffect(AttackSoundTypeCount), "");
    EXPECT_EQ(hunter->moraleChangeWhenDamaged[DamageTypeCold], -4.0f);
    EXPECT_EQ(hunter->formation, gGameRules->findFormation("Wedge"));
    // Needed beside the line above, which would also hold if the formation were unknown to both
    // sides.
    EXPECT_NE(hunter->formation, nullptr);
    EXPECT_EQ(hunter->music, entry("HuntTheme"));
    EXPECT_EQ(hunter->guardItem, entry("Beacon"));
    // A single link to an unknown entry becomes null. In the startingItem list the unknown name is
    // left out instead, so the list holds only Beacon.
    EXPECT_EQ(hunter->questItem, nullptr);
    EXPECT_EQ(hunter->startingItem, Array<DatabaseEntry*>{entry("Beacon")});
    EXPECT_FALSE(hunter->attachmentsAllowed);
    EXPECT_EQ(hunter->healingHateMult, 2.0f);
    // A repeated key fills a list in the order written.
    EXPECT_EQ(hunter->moraleSourceType, (Array<MoraleSourceType>{MoraleSourceTypeFaction, MoraleSourceTypeHazard}));
    EXPECT_EQ(hunter->moraleSourceHazardType, Array<DamageType>{DamageTypeFire});
    EXPECT_TRUE(hunter->hasQuestItemName());
    EXPECT_TRUE(hunter->hasPersonalities());
    EXPECT_FALSE(hunter->canHaveRelationships());
    EXPECT_EQ(hunter->getRandomDonationRewardStatusEffect(), "Blessed");
    EXPECT_TRUE(hunter->isFollower(archetype("Escort")));
    // An archetype is no follower of itself unless it says so, and null is a valid question with
    // the answer no.
    EXPECT_FALSE(hunter->isFollower(hunter));
    EXPECT_FALSE(hunter->isFollower(nullptr));
    // Beacon exists but is an Item, so the link stays empty instead of pointing at an entry of the
    // wrong kind.
    EXPECT_EQ(archetype("Plain")->music, nullptr);
    // The two unknown item names above are no errors.
    EXPECT_EQ(errors(), Strings{});
}

// The two entries differ only in the Npc key. Without it the NpcType is ignored, even though the
// name is valid.
TEST_F(MonsterTest, NpcTypeIsReadOnlyForNpcs)
{
    createMonsters(R"(
Trader { Base ArchetypeBase
    NpcType Warmaster }
Merchant { Base ArchetypeBase
    Npc 1
    NpcType Warmaster }
)",
                   "");
    EXPECT_EQ(archetype("Trader")->npcType, NpcTypeNone);
    EXPECT_EQ(archetype("Merchant")->npcType, NpcTypeWarmaster);
}

TEST_F(MonsterTest, FollowerListsAddTheBaseChainAndKeepUnknownNames)
{
    createMonsters(R"(
Drone { Base ArchetypeBase }
Carrier { Base ArchetypeBase
    Follower Drone }
Mothership { Base Carrier
    Follower Drone
    Follower Drone
    Follower NoSuchThing }
)",
                   "");
    const MonsterArchetype* mothership = archetype("Mothership");
    // Mothership's own three names plus the one from Carrier. Duplicates stay, so Drone is there
    // three times, and the unknown name stays as a null that code walking the list has to expect.
    ASSERT_EQ(mothership->follower.size(), 4u);
    int nulls = 0, drones = 0;
    for (DatabaseEntry* follower : mothership->follower) {
        nulls += follower == nullptr;
        drones += follower == entry("Drone");
    }
    EXPECT_EQ(drones, 3);
    EXPECT_EQ(nulls, 1);
    // The search must get past the null entry in the list.
    EXPECT_TRUE(mothership->isFollower(archetype("Drone")));
}

TEST_F(MonsterTest, SkillWaitTimeFollowsHealthBetweenTheTwoRanges)
{
    // Low-health pauses lie in [1, 2), full-health ones in [10, 20).
    createMonsters(R"(
Waiter { Base ArchetypeBase
    MinSkillWaitLowHealth 1
    MaxSkillWaitLowHealth 2
    MinSkillWaitFullHealth 10
    MaxSkillWaitFullHealth 20
    LowHealthPercent 0.25 }
NoPause { Base ArchetypeBase
    MinSkillWaitLowHealth 5
    MinSkillWaitFullHealth 5 }
)",
                   "");
    const MonsterArchetype* waiter = archetype("Waiter");
    EXPECT_TRUE(waiter->hasSkillWait);
    // The position between the ranges is (health - 0.25) / (1 - 0.25). Health 0.625 gives 0.5, so
    // the lower bound is 1 + 0.5 * 9 = 5.5 and the upper one 2 + 0.5 * 18 = 11. Health at or under
    // the threshold stays in the low range.
    struct Case {
        float health;
        float low, high;
    } cases[] = {
        {0.0f, 1.0f, 2.0f},
        {0.1f, 1.0f, 2.0f},
        {0.25f, 1.0f, 2.0f}, // exactly the threshold: the low-health range
        {0.625f, 5.5f, 11.0f},  // halfway: both bounds halfway
        {1.0f, 10.0f, 20.0f},
    };
    for (const Case& c : cases)
        for (int draw = 0; draw < 20; ++draw) {
            // The pause is random, so each health is drawn twenty times to give a wrong bound a
            // chance to show.
            float wait = waiter->getSkillWaitTime(c.health);
            EXPECT_GE(wait, c.low) << c.health;
            EXPECT_LE(wait, c.high) << c.health;
        }

    const MonsterArchetype* noPause = archetype("NoPause");
    // A minimum alone makes no pause: without the maxima the archetype counts as having none, and
    // the wait is 0 at every health tried.
    EXPECT_FALSE(noPause->hasSkillWait);
    for (float health : {0.0f, 0.5f, 1.0f})
        EXPECT_EQ(noPause->getSkillWaitTime(health), 0.0f);
    EXPECT_EQ(warnings(), Strings{});
}

TEST_F(MonsterTest, LowHealthPercentAtOrAboveOneUsesTheLowRangeWithAWarning)
{
    // The divisor is 1 minus the percentage. At -0.5 it is 1.5, and full health gives (1 + 0.5) /
    // 1.5 = 1, the whole way to the upper range, so negative values need no warning.
    struct Case {
        const char* percent;
        bool warned;
    } cases[] = {
        {"1", true},    // 1 - 1 would divide by zero
        {"1.5", true},  // a negative divisor
        {"0", false},   // absent reads 0: divides by 1
        {"-0.5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        // Runs the fixture's whole cycle inside the loop, since each case needs rules of its own.
        // The log is cleared afterwards so that only this case's warnings are counted.
        TearDown();
        SetUp();
        log.clear();
        createMonsters(String("Waiter { Base ArchetypeBase\n    MinSkillWaitLowHealth 1\n"
                              "    MaxSkillWaitLowHealth 2\n    MinSkillWaitFullHealth 10\n"
                              "    MaxSkillWaitFullHealth 20\n    LowHealthPercent ") +
                           c.percent + " }\n",
                       "");
        const MonsterArchetype* waiter = archetype("Waiter");
        EXPECT_EQ(warnings().size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_NE(warnings()[0].find("Waiter"), String::npos) << warnings()[0];
        }
        // Includes 2.0, more than full health. The result must stay finite, and with a refused
        // percentage it stays in the low range whatever the health.
        for (float health : {0.0f, 0.5f, 1.0f, 2.0f}) {
            float wait = waiter->getSkillWaitTime(health);
            EXPECT_TRUE(std::isfinite(wait)) << health;
            if (c.warned) {
                EXPECT_GE(wait, 1.0f) << health;
                EXPECT_LE(wait, 2.0f) << health;
            }
        }
        if (!c.warned) {
            float full = waiter->getSkillWaitTime(1.0f);
            EXPECT_GE(full, 10.0f);
            EXPECT_LE(full, 20.0f);
        }
    }
}

TEST_F(MonsterTest, MoraleChangeWhenDamagedScalesWithTheShareOfHealth)
{
    createMonsters("Skittish { Base ArchetypeBase\n    MoraleChangeWhenDamagedPhysical -10 }\n", "");
    const MonsterArchetype* skittish = archetype("Skittish");
    // The change is the archetype's value times damage over maximum health: -10 * 50 / 200 = -2.5.
    // A maximum of 0 or less, or a type outside the table, gives 0 before any division or lookup.
    struct Case {
        int damage, type, maxHealth;
        float change;
    } cases[] = {
        {50, DamageTypePhysical, 200, -2.5f},
        {200, DamageTypePhysical, 200, -10.0f},
        {50, DamageTypeFire, 200, 0.0f},
        {50, DamageTypePhysical, 0, 0.0f},   // no health to measure against
        {50, DamageTypePhysical, -5, 0.0f},
        {50, DamageTypeCount, 200, 0.0f},
        {50, -1, 200, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(skittish->getMoraleChangeWhenDamaged(c.damage, c.type, c.maxHealth), c.change)
            << c.damage << " " << c.type << " " << c.maxHealth;
}

TEST_F(MonsterTest, BaseAttackSpeedDrawsAroundTheAttackTime)
{
    createMonsters("Gunner { Base ArchetypeBase\n    AttackTime 2\n    AttackTimeSpread 0.25 }\n"
                   "Steady { Base ArchetypeBase\n    AttackTime 2 }\n",
                   "");
    // The spread is taken as a share of the attack time: 0.25 of 2 is 0.5 to either side, so draws
    // lie from 1.5 up to 2.5. Without a spread the value must be exactly 2 on every draw.
    for (int draw = 0; draw < 50; ++draw) {
        float speed = archetype("Gunner")->getBaseAttackSpeed();
        EXPECT_GE(speed, 1.5f);
        EXPECT_LT(speed, 2.5f);
        EXPECT_EQ(archetype("Steady")->getBaseAttackSpeed(), 2.0f);
    }
}

// ---- Monster types ----

const char* const twoArchetypes = R"(
Swarm { Base ArchetypeBase
    SpawnChance 3
    InitChance 2
    XpMult 1.5
    FactionName Hive
    QuestItemName Core }
Lone { Base ArchetypeBase }
)";

TEST_F(MonsterTest, TypeWithoutItsArchetypeIsLeftOutWithTheMessage)
{
    // TypeBase has no archetype either, but BaseOnly keeps it out of the list, so it is not
    // reported.
    createMonsters(twoArchetypes, R"(
TypeBase { BaseOnly 1
    Type MonsterType
    Rarity Normal }
Mite { Base TypeBase
    Archetype Swarm }
Stray { Base TypeBase
    Archetype Nobody }
Orphan { Base TypeBase }
// Archetype names are exact.
Shouter { Base TypeBase
    Archetype SWARM }
Drifter { Base TypeBase
    Archetype Lone }
)");
    // One line per type in file order. Orphan gives no name at all, which leaves two spaces in its
    // message.
    EXPECT_EQ(errors(), (Strings{"Missing monster archetype Nobody in Stray!\n", "Missing monster archetype  in Orphan!\n",
                                 "Missing monster archetype SWARM in Shouter!\n"}));
    ASSERT_EQ(gGameRules->monsterTypes.size(), 2u);
    EXPECT_EQ(type("Stray"), nullptr);
    // Types are numbered after the unusable ones are left out, so Drifter gets 1 although it
    // stands last in the pack. The index must match the position in monsterTypes, as
    // getMonsterType relies on it.
    EXPECT_EQ(type("Mite")->index, 0);
    EXPECT_EQ(type("Drifter")->index, 1);
    EXPECT_EQ(gGameRules->getMonsterType(1), type("Drifter"));
    EXPECT_EQ(archetype("Swarm")->getMonsterTypeList(), Array<MonsterType*>{type("Mite")});
}

TEST_F(MonsterTest, TypeReadsItsLevelsRarityAndKeys)
{
    createMonsters(twoArchetypes, R"(
Mite { Type MonsterType
    Archetype Swarm
    Rarity Common
    Name $$Mite$$
    Level 7
    MinLevel 2
    MaxLevel 9 }
Tick { Type MonsterType
    Archetype Swarm
    Rarity Normal
    Level 0
    MinLevel 2
    MaxLevel 9
    SpawnChance 5
    FactionName Loners
    MinPersonalities 2
    MaxPersonalities 4
    AutoBuildHeavyItem Cannon
    AutoBuildMediumItem Shield
    AutoBuildLightItem Sensor
    AutoBuildLightItem Jammer
    BaseResistanceCold 4
    RandomModelName tick_a }
BigTick { Base Tick
    RandomModelName tick_big
    RandomModelName tick_huge }
Hermit { Type MonsterType
    Archetype Lone
    Rarity Normal }
Odd { Type MonsterType
    Archetype Lone
    Rarity Weird }
)");
    // An unknown rarity costs one error line but not the type, which goes on as Normal.
    EXPECT_EQ(errors(), Strings{"Unknown MonsterRarity name Weird\n"});
    EXPECT_EQ(type("Odd")->rarity, MonsterRarityNormal);

    const MonsterType* mite = type("Mite");
    EXPECT_EQ(mite->name, "$$Mite$$");
    EXPECT_EQ(mite->rarity, MonsterRarityCommon);
    // A Level above 0 sets both bounds and overrides MinLevel 2 and MaxLevel 9. Tick's Level 0
    // counts as not given, so there the two bounds hold.
    EXPECT_EQ(mite->getMinLevel(false), 7);
    EXPECT_EQ(mite->getMaxLevel(), 7);
    const MonsterType* tick = type("Tick");
    EXPECT_EQ(tick->getMinLevel(false), 2);
    EXPECT_EQ(tick->getMaxLevel(), 9);

    // The type's own spawn chance and faction, else the archetype's.
    EXPECT_EQ(tick->getSpawnChance(), 5.0f);
    EXPECT_EQ(mite->getSpawnChance(), 3.0f);
    // Neither Hermit nor its archetype Lone gives a spawn chance, so the fallback ends at 0.
    EXPECT_EQ(type("Hermit")->getSpawnChance(), 0.0f);
    EXPECT_EQ(tick->getFactionName(), "Loners");
    EXPECT_EQ(mite->getFactionName(), "Hive");
    EXPECT_EQ(mite->getInitChance(), 2.0f);
    EXPECT_EQ(mite->getXpMult(), 1.5f);
    EXPECT_TRUE(mite->hasQuestItemName());
    EXPECT_FALSE(type("Hermit")->hasQuestItemName());

    // A type's personality bounds stand on their own.
    EXPECT_TRUE(tick->hasPersonalities());
    EXPECT_EQ(tick->minPersonalities, 2);
    EXPECT_EQ(tick->maxPersonalities, 4);
    EXPECT_FALSE(mite->hasPersonalities());

    EXPECT_EQ(tick->baseResistance[DamageTypeCold], 4);
    // Own-first lists take the Base's values only when the entry has none.
    EXPECT_EQ(type("BigTick")->randomModelName, (Array<String>{"tick_big", "tick_huge"}));
    EXPECT_EQ(tick->randomModelName, Array<String>{"tick_a"});

    // The index counts within one slot type, so Light 1 is the second AutoBuildLightItem. An index
    // outside the list, or a slot type without such a list, gives an empty name.
    struct AutoBuild {
        int slotType, index;
        const char* item;
    } builds[] = {
        {ItemSlotTypeHeavy, 0, "Cannon"}, {ItemSlotTypeMedium, 0, "Shield"}, {ItemSlotTypeLight, 1, "Jammer"},
        {ItemSlotTypeLight, 2, ""},       {ItemSlotTypeLight, -1, ""},       {ItemSlotTypeHead, 0, ""},
    };
    for (const AutoBuild& b : builds)
        EXPECT_EQ(tick->getAutoBuildItem(b.slotType, b.index), b.item) << b.slotType << " " << b.index;
}

TEST_F(MonsterTest, WorldDifficultyRaisesTheLevelBounds)
{
    createMonsters(twoArchetypes,
                   "Mite { Type MonsterType\n    Archetype Swarm\n    Rarity Normal\n    MinLevel 3\n    MaxLevel 10 }\n",
                   "DifficultyMonsterLevelStartChampion 20\nDifficultyMonsterLevelStartElite 40\n");
    const MonsterType* mite = type("Mite");
    // A raised bound is the tier's start plus the level minus 1: Champion gives 20 + 3 - 1 = 22
    // and 20 + 10 - 1 = 29. Ultimate rounds the offset down to a multiple of 25 and adds 100, so
    // 74 counts as 50 and starts at 150, giving 152. Elite ignores its offset of 5.
    struct Case {
        int difficulty, offset;
        int minApplied, minPlain, max;
    } cases[] = {
        {WorldDifficultyLevelNormal, 0, 3, 3, 10},
        {WorldDifficultyLevelChampion, 0, 22, 3, 29},
        {WorldDifficultyLevelElite, 5, 42, 3, 49},
        {WorldDifficultyLevelUltimate, 25, 127, 3, 134},
        {WorldDifficultyLevelUltimate, 50, 152, 3, 159},
        {WorldDifficultyLevelUltimate, 74, 152, 3, 159},
        {WorldDifficultyLevelUltimate, 75, 177, 3, 184},
        // An offset below 25 takes the tier's start, here 0 (not given).
        {WorldDifficultyLevelUltimate, 24, 2, 3, 9},
    };
    for (const Case& c : cases) {
        FakeWorld world(c.difficulty, c.offset);
        setWorldDifficultySource(&world);
        EXPECT_EQ(mite->getMinLevel(true), c.minApplied) << c.difficulty << " " << c.offset;
        // The argument decides whether the minimum follows the world. The maximum has no such
        // choice and always does.
        EXPECT_EQ(mite->getMinLevel(false), c.minPlain) << c.difficulty << " " << c.offset;
        EXPECT_EQ(mite->getMaxLevel(), c.max) << c.difficulty << " " << c.offset;
    }
    setWorldDifficultySource(nullptr);
    // Without a source the bounds are those of the pack, even for a caller that asks for the
    // raised ones.
    EXPECT_EQ(mite->getMinLevel(true), 3);
}

TEST_F(MonsterTest, LinksResolveLaterTypesAndReportUnknownUniqueVersions)
{
    // Mite names types that stand below it in the pack, so links can only be resolved after the
    // whole list is built.
    createMonsters(twoArchetypes, R"(
TypeBase { BaseOnly 1
    Type MonsterType
    Rarity Normal
    Archetype Swarm }
Mite { Base TypeBase
    Name $$Mite$$
    MinLevel 1
    MaxLevel 10
    UniqueVersion MiteQueen
    LegendVersion MiteEmpress
    NonQuestVersion NoSuchType
    ChildMonsterType Larva }
MiteQueen { Base Mite
    Rarity Unique
    Name $$MiteQueen$$ }
MiteEmpress { Base Mite
    Rarity Legend }
MiteWarlord { Base Mite
    Rarity Boss }
Larva { Base TypeBase
    MinLevel 1
    MaxLevel 10
    ParentMonsterType Mite }
Tracker { Base TypeBase
    UniqueVersion Ghost }
// Its Base is no monster type of the list.
LoneQueen { Base TypeBase
    Rarity Unique }
)");
    // Of the unknown names only Ghost, a unique version, is an error. NoSuchType simply leaves its
    // link null.
    EXPECT_EQ(errors(), Strings{"Unknown monster type Ghost!\n"});
    MonsterType* mite = type("Mite");
    MonsterType* queen = type("MiteQueen");
    EXPECT_EQ(mite->uniqueVersions, Array<MonsterType*>{queen});
    EXPECT_EQ(mite->getRandomUniqueVersion(), queen);
    EXPECT_EQ(type("Tracker")->getRandomUniqueVersion(), nullptr);
    EXPECT_EQ(mite->legendVersion, type("MiteEmpress"));
    EXPECT_EQ(mite->nonQuestVersion, nullptr);
    EXPECT_EQ(mite->child, type("Larva"));
    EXPECT_EQ(type("Larva")->parent, mite);

    // Special versions name the ordinary monster they come from.
    EXPECT_EQ(queen->ordinaryName, "$$Mite$$");
    EXPECT_EQ(type("MiteWarlord")->ordinaryName, "$$Mite$$");
    EXPECT_EQ(mite->ordinaryName, "");
    // Only unique and legend types go back to the type named as their Base. The boss is its own
    // ordinary type although it carries Mite's name, and LoneQueen has null because its Base is in
    // no list, so callers must allow for null.
    EXPECT_EQ(queen->getOrdinaryType(), mite);
    EXPECT_EQ(type("MiteEmpress")->getOrdinaryType(), mite);
    EXPECT_EQ(type("MiteWarlord")->getOrdinaryType(), type("MiteWarlord"));
    EXPECT_EQ(mite->getOrdinaryType(), mite);
    EXPECT_EQ(type("LoneQueen")->getOrdinaryType(), nullptr);

    // Unique and legend types never join their archetype's list.
    const MonsterArchetype* swarm = archetype("Swarm");
    EXPECT_EQ(swarm->getMonsterTypeList(), (Array<MonsterType*>{mite, type("MiteWarlord"), type("Larva"), type("Tracker")}));
    // Level 5 lies within the bounds MiteQueen and MiteEmpress inherit, so only their absence from
    // the list keeps them from being drawn.
    for (int draw = 0; draw < 30; ++draw) {
        MonsterType* picked = swarm->getRandomMonsterTypeForLevel(5);
        ASSERT_NE(picked, nullptr);
        EXPECT_FALSE(picked->isUnique() || picked->isLegend());
    }
}

TEST_F(MonsterTest, LinkCyclesAreCutWithAnErrorLine)
{
    // Holds three cycles: Alpha, Beta and Gamma through their base, Narcissus through itself as
    // parent, Egg and Hatchling through their children.
    createMonsters(twoArchetypes, R"(
TypeBase { BaseOnly 1
    Type MonsterType
    Rarity Normal
    Archetype Swarm }
Alpha { Base TypeBase
    BaseMonsterType Beta }
Beta { Base TypeBase
    BaseMonsterType Gamma }
Gamma { Base TypeBase
    BaseMonsterType Alpha }
Narcissus { Base TypeBase
    ParentMonsterType Narcissus }
Egg { Base TypeBase
    ChildMonsterType Hatchling }
Hatchling { Base TypeBase
    ChildMonsterType Egg
    ParentMonsterType Egg }
)");
    // One line for each cycle, not one for each type in it.
    EXPECT_EQ(errors().size(), 3u);
    for (const String& line : errors())
        EXPECT_NE(line.find("leads back"), String::npos) << line;
    // Every chain now ends.
    for (MonsterType* start : gGameRules->monsterTypes)
        for (MonsterType* MonsterType::*link : {&MonsterType::parent, &MonsterType::child, &MonsterType::baseType}) {
            // Follows one kind of link at a time through a pointer to member. The pack has six
            // usable types, so a chain without a cycle has at most six steps and reaching ten
            // means it runs in a circle.
            int steps = 0;
            for (MonsterType* at = start; at && steps < 10; at = at->*link)
                ++steps;
            EXPECT_LT(steps, 10) << start->getEntryName();
        }
    // A parent and child naming each other is no cycle of either link.
    EXPECT_EQ(type("Hatchling")->parent, type("Egg"));
    EXPECT_EQ(type("Narcissus")->parent, nullptr);
}

TEST_F(MonsterTest, MonsterTypesForALevelFollowTheDifficulty)
{
    createMonsters(twoArchetypes, R"(
Low { Type MonsterType
    Archetype Swarm
    Rarity Normal
    MinLevel 1
    MaxLevel 5 }
High { Type MonsterType
    Archetype Swarm
    Rarity Normal
    MinLevel 5
    MaxLevel 9 }
)",
                   "DifficultyMonsterLevelStartChampion 20\n");
    const MonsterArchetype* swarm = archetype("Swarm");
    // Starts with an entry already in it to show that the call replaces the contents instead of
    // adding to them, or High would be there twice.
    Array<MonsterType*> found{type("High")};
    swarm->getMonsterTypesForLevel(5, found);
    // Both bounds are inclusive: 5 is the last level of Low and the first of High.
    EXPECT_EQ(found, (Array<MonsterType*>{type("Low"), type("High")}));
    swarm->getMonsterTypesForLevel(9, found);
    EXPECT_EQ(found, Array<MonsterType*>{type("High")});
    swarm->getMonsterTypesForLevel(10, found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(swarm->getRandomMonsterTypeForLevel(10), nullptr);

    FakeWorld champion(WorldDifficultyLevelChampion, 0); // removed in TearDown
    setWorldDifficultySource(&champion);
    // Champion moves Low to 20 to 24 and High to 24 to 28, so the shared level is now 24 and level
    // 5 has no types left.
    swarm->getMonsterTypesForLevel(24, found);
    EXPECT_EQ(found, (Array<MonsterType*>{type("Low"), type("High")}));
    EXPECT_EQ(swarm->getRandomMonsterTypeForLevel(5), nullptr);

    Array<MonsterType*> all;
    // Without a level nothing is filtered, so the raised bounds play no part.
    swarm->getMonsterTypes(all);
    EXPECT_EQ(all, swarm->getMonsterTypeList());
}

TEST_F(MonsterTest, MonsterTypeReferencesRoundTripByNameAndIndex)
{
    createMonsters(twoArchetypes, "Mite { Type MonsterType\n    Archetype Swarm\n    Rarity Normal }\n"
                                  "Tick { Type MonsterType\n    Archetype Lone\n    Rarity Normal }\n");
    MonsterType* tick = type("Tick");
    ASSERT_NE(tick, nullptr);
    // Belongs to no rules list, so it can be written neither by name nor by index and has to come
    // back as null.
    MonsterType outsider;
    for (bool byName : {true, false}) {
        SCOPED_TRACE(byName);
        PackedData data;
        gGameRules->writeMonsterTypeReference(tick, byName, data);
        gGameRules->writeMonsterTypeReference(nullptr, byName, data);
        gGameRules->writeMonsterTypeReference(&outsider, byName, data);
        // Reading starts from the beginning and has to follow the order of writing. The check on
        // hasFailed then shows that the null references took up data of their own and the reads
        // stayed in step.
        data.resetPosition();
        EXPECT_EQ(gGameRules->readMonsterTypeReference(data, byName), tick);
        EXPECT_EQ(gGameRules->readMonsterTypeReference(data, byName), nullptr);
        EXPECT_EQ(gGameRules->readMonsterTypeReference(data, byName), nullptr);
        EXPECT_FALSE(data.hasFailed());
    }
    PackedData byName;
    gGameRules->writeMonsterTypeReference(tick, true, byName);
    byName.resetPosition();
    // The name form is an ordinary string with the entry's name, readable without the rules.
    EXPECT_EQ(byName.readString(), "Tick");
}

// ---- Base statistics ----

TEST_F(MonsterTest, BaseInfoCurvesGrowFromLevelOne)
{
    createRules({{"Attributes.gdb", "Info", R"(
MonsterAttributesBruiser
{
    BaseStrength 10
    StrengthPerLevel 1.5
    CaptainPerLevel -0.5
    BaseArmor 10.7
    ArmorPerLevel 2.5
    MinDamage 3
    MinDamagePerLevel 0.4
    MaxDamage 6
    MaxDamagePerLevel 1
    BaseResistance 5
    ResistancePerLevel 0.5
}
MonsterAttributesShielded
{
    BaseResistance 5
    IncludePhysicalResistance 1
}
)"}});
    MonsterBaseInfo bruiser;
    bruiser.load("Bruiser");
    // A curve is the base plus the step times (level - 1), with levels below 1 counted as 1, and
    // the fraction is cut off. At level 4 armor is 10.7 + 3 * 2.5 = 18.2, so 18, and Captain is 3
    // * -0.5 = -1.5, which becomes -1: towards zero, unlike the rounding down of magic modifiers.
    struct Case {
        int level, armor, minDamage, maxDamage, strength, captain, resistance;
    } cases[] = {
        {-3, 10, 3, 6, 10, 0, 5}, {0, 10, 3, 6, 10, 0, 5}, {1, 10, 3, 6, 10, 0, 5},
        {3, 15, 3, 8, 13, -1, 6}, {4, 18, 4, 9, 14, -1, 6}, {11, 35, 7, 16, 25, -5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(bruiser.getArmor(c.level), c.armor);
        EXPECT_EQ(bruiser.getMinDamage(c.level), c.minDamage);
        EXPECT_EQ(bruiser.getMaxDamage(c.level), c.maxDamage);
        EXPECT_EQ(bruiser.getAttribute(0, c.level), c.strength);
        EXPECT_EQ(bruiser.getAttribute(5, c.level), c.captain);
        EXPECT_EQ(bruiser.getResistance(StatResistanceFire, c.level), c.resistance);
        // Physical resistance stays 0 unless the entry sets IncludePhysicalResistance, as Shielded
        // does below.
        EXPECT_EQ(bruiser.getResistance(StatResistancePhysical, c.level), 0);
        // The six attributes have indices 0 to 5, so 6 and -1 are just outside.
        EXPECT_EQ(bruiser.getAttribute(6, c.level), 0);
        EXPECT_EQ(bruiser.getAttribute(-1, c.level), 0);
    }
    MonsterBaseInfo shielded;
    shielded.load("Shielded");
    EXPECT_EQ(shielded.getResistance(StatResistancePhysical, 1), 5);

    // Without its own entry nor the NPC fallback every curve is 0.
    MonsterBaseInfo unknown;
    // The pack has no MonsterAttributesNpcBase to fall back on, and that is not an error.
    unknown.load("Nobody");
    EXPECT_EQ(unknown.getArmor(10), 0);
    EXPECT_EQ(unknown.getAttribute(0, 10), 0);
    EXPECT_EQ(errors(), Strings{});
}

TEST_F(MonsterTest, EachClassGetsTheCurvesOfItsNameWithoutClass)
{
    createRules({{"Classes.gdb", "Class", "PilotClass\n{\n    Type Class\n}\nGunnerClass\n{\n    Type Class\n}\n"},
                 {"Attributes.gdb", "Info",
                  "MonsterAttributesPilot\n{\n    BaseArmor 7\n}\n"
                  "MonsterAttributesNpcBase\n{\n    BaseArmor 2\n}\n"}});
    // The curves run parallel to the classes and are fetched by class index, so the two lists must
    // have the same length.
    ASSERT_EQ(gGameRules->monsterBaseInfos.size(), gGameRules->characterClasses.size());
    ASSERT_EQ(gGameRules->monsterBaseInfos.size(), 2u);
    EXPECT_EQ(gGameRules->getMonsterBaseInfo(0)->getArmor(1), 7);
    // No "MonsterAttributesGunner": the NPC fallback.
    EXPECT_EQ(gGameRules->getMonsterBaseInfo(1)->getArmor(1), 2);
    // One past the last class gives null, which callers have to expect.
    EXPECT_EQ(gGameRules->getMonsterBaseInfo(2), nullptr);
}

// ---- The shipped pack ----

TEST_F(MonsterTest, ShippedPackLoadsEveryMonsterCleanly)
{
    loadDatabase(VOIDWAKE_SOURCE_DATA);
    GameRules::create();
    ASSERT_NE(gGameRules, nullptr);
    for (const auto& line : log.lines())
        EXPECT_LT(line.first, LogWarningLevel) << line.second;

    // Classes without an entry of their own fall back on this one. If it were gone, their curves
    // would all read 0 without a word in the log.
    EXPECT_NE(gDatabase->findEntry("MonsterAttributesNpcBase"), nullptr);
    EXPECT_GE(gGameRules->monsterArchetypes.size(), 8u);
    EXPECT_GE(gGameRules->monsterTypes.size(), 20u);
    EXPECT_EQ(gGameRules->monsterBaseInfos.size(), gGameRules->characterClasses.size());
    // Monsters for every band of a galaxy's levels.
    for (int level : {1, 10, 20, 35, 50}) {
        int found = 0;
        for (const MonsterArchetype* archetype : gGameRules->monsterArchetypes) {
            Array<MonsterType*> types;
            // No difficulty source is set, so the levels are compared with the bounds as the pack
            // gives them.
            archetype->getMonsterTypesForLevel(level, types);
            found += static_cast<int>(types.size());
        }
        EXPECT_GE(found, 2) << level;
    }
    for (const MonsterType* type : gGameRules->monsterTypes) {
        EXPECT_FALSE(type->name.empty()) << type->getEntryName();
        // Reads the fields rather than the getters, so the order is checked on the pack's own
        // numbers.
        EXPECT_LE(type->minLevel, type->maxLevel) << type->getEntryName();
    }
    for (const MonsterArchetype* archetype : gGameRules->monsterArchetypes)
        if (!archetype->getDatabaseEntry()->getString("Formation").empty()) {
            // A misspelt formation name would otherwise leave only a null link.
            EXPECT_NE(archetype->formation, nullptr) << archetype->name;
        }
}

} // namespace
