// Actor names and rarity colours, the gargoyle roll and its clearing, pets
// and quest monsters, cloaking by distance, and the undead: who may be
// raised, a victim of a raiser rising, and what raising brings back.
#include <gtest/gtest.h>

#include "assets/NameGeneratorSystem.h"
#include "core/Color.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"

#include "CreatureTestPack.h"

namespace {

// Chances are 0 or 1 so that the rolls have a certain result. The Npc and hidden kinds keep a
// GargoyleChance of 1, which shows that being an Npc or hidden is what prevents the statue, not a
// lost roll. The kinds build on NamesArchetypePlain and add just the fields under test.
const char* const namesEntries = R"(
NamesArchetypePlain
{
    Base            TestArchetypeBase
    BehaviorStack   TestStackEmpty
}
NamesArchetypeNamed
{
    Base            NamesArchetypePlain
    RandomNameFile  npcsMale
}
NamesMonsterNamed
{
    Type        MonsterType
    Archetype   NamesArchetypeNamed
    Name        Roamer
    MinLevel    1
    MaxLevel    10
}
NamesMonsterNormal
{
    Type        MonsterType
    Archetype   NamesArchetypePlain
    Name        Crawler
    Rarity      Normal
    MinLevel    1
    MaxLevel    10
}
NamesMonsterUnique
{
    Type        MonsterType
    Archetype   NamesArchetypePlain
    Name        Grimjaw
    Rarity      Unique
    MinLevel    1
    MaxLevel    10
}
NamesMonsterLegend
{
    Type        MonsterType
    Archetype   NamesArchetypePlain
    Name        Oldmaw
    Rarity      Legend
    MinLevel    1
    MaxLevel    10
}

NamesArchetypeTempGargoyle
{
    Base                    NamesArchetypePlain
    GargoyleChance          1
    GargoyleStatueChance    0
}
NamesArchetypeStatueGargoyle
{
    Base                    NamesArchetypePlain
    GargoyleChance          1
    GargoyleStatueChance    1
}
NamesArchetypeNpcGargoyle
{
    Base                    NamesArchetypePlain
    Npc                     1
    GargoyleChance          1
}
NamesArchetypeHiddenGargoyle
{
    Base                    NamesArchetypePlain
    HideChance              1
    GargoyleChance          1
}
NamesMonsterTempGargoyle
{
    Type        MonsterType
    Archetype   NamesArchetypeTempGargoyle
    MinLevel    1
    MaxLevel    10
}
NamesMonsterStatueGargoyle
{
    Type        MonsterType
    Archetype   NamesArchetypeStatueGargoyle
    MinLevel    1
    MaxLevel    10
}
NamesMonsterNpcGargoyle
{
    Type        MonsterType
    Archetype   NamesArchetypeNpcGargoyle
    MinLevel    1
    MaxLevel    10
}
NamesMonsterHiddenGargoyle
{
    Type        MonsterType
    Archetype   NamesArchetypeHiddenGargoyle
    MinLevel    1
    MaxLevel    10
}

NamesArchetypeCloaked
{
    Base                NamesArchetypePlain
    InvisibleDistance   50
    Alpha               1
}
NamesMonsterCloaked
{
    Type        MonsterType
    Archetype   NamesArchetypeCloaked
    MinLevel    1
    MaxLevel    10
}

NamesArchetypeRaisable
{
    Base            NamesArchetypePlain
    CanBeRaised     1
    DeathFadeTime   30
    Alpha           1
}
NamesArchetypeRaiser
{
    Base                        NamesArchetypePlain
    VictimRaiseDeadTime         2
    VictimRaiseDeadStatusEffect EnhancementNewUndead
}
NamesMonsterRaisable
{
    Type        MonsterType
    Archetype   NamesArchetypeRaisable
    MinLevel    1
    MaxLevel    10
}
NamesMonsterRaiser
{
    Type        MonsterType
    Archetype   NamesArchetypeRaiser
    MinLevel    1
    MaxLevel    10
}
)";

class ActorNamesTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The shared creature entries are joined in because NamesArchetypePlain refers to
        // TestArchetypeBase and TestStackEmpty, which are not defined above. An empty path back
        // means the pack could not be made.
        const String pack = packWithDatabaseFile("names", "NamesTests.gdb", "MonsterType",
                                                 std::string(creaturetests::entries) + namesEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
        // No player here: the world moves on without one.
        game().getWorldState().advanceWithoutPlayers = true;
    }
    Game& game() { return world.game(); }
    Actor* add(const char* typeName, float x = 100.0f)
    {
        // The actor is handed to the entity table below and tests do not delete it. They tell
        // actors apart by x alone: level and y are the same, so 100 and 130 stand 30 units apart.
        auto* actor = new Actor;
        actor->setMonsterType(gGameRules->findMonsterType(typeName), 1, false);
        // Catches a misspelt type name and names it in the message. It is an EXPECT because this
        // function returns a value, which an ASSERT does not allow.
        EXPECT_NE(actor->getMonsterType(), nullptr) << typeName;
        actor->setPosition(Position(1, Vector2(x, 100.0f)));
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    // Ticks the world for seconds.
    void run(float seconds)
    {
        // Time is rounded up to whole ticks, so a run may last slightly longer than asked. The
        // tests below leave a margin around their deadlines for this.
        for (float t = 0.0f; t < seconds; t += ServerTestWorld::tickSeconds)
            world.tick();
    }

    ServerTestWorld world;
};

// ---- Names ----

TEST_F(ActorNamesTest, OnlyAUniqueOrLegendTypeShownWithColourIsWrappedInItsCodes)
{
    struct Case {
        const char* type;
        int rarity;
        const char* name;
        bool colored;
    };
    const Case cases[] = {
        {"NamesMonsterNormal", MonsterRarityNormal, "Crawler", false},
        {"NamesMonsterUnique", MonsterRarityUnique, "Grimjaw", true},
        {"NamesMonsterLegend", MonsterRarityLegend, "Oldmaw", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Actor* actor = add(c.type);
        const String code = gGameRules->getMonsterRarityColorCode(c.rarity);
        // The normal rarity has a colour code too. Its plain name in the first case is therefore a
        // decision of getDisplayName, not the result of a missing code.
        ASSERT_FALSE(code.empty());
        // A coloured name has the rarity's code in front and code 145 behind, so text that follows
        // it does not take on the rarity's colour.
        const String expected = c.colored ? code + c.name + getColorCode(145) : String(c.name);
        EXPECT_EQ(actor->getDisplayName(true), expected);
        EXPECT_EQ(actor->getDisplayName(false), c.name);
    }
}

TEST_F(ActorNamesTest, AnIndividualMadeUniqueOnANormalTypeGetsNoColour)
{
    Actor* actor = add("NamesMonsterNormal");
    // Rarity lives in two places. Changing the individual is enough to make it a quest monster,
    // but the name's colour goes by its type, which is still Normal.
    actor->setRarity(MonsterRarityUnique);
    EXPECT_TRUE(actor->isQuestMonster());
    EXPECT_EQ(actor->getDisplayName(true), "Crawler");
}

TEST_F(ActorNamesTest, TheSameNameFileAndSeedGiveTheSameNameAndANewSeedANewOne)
{
    ASSERT_NE(gNameGeneratorSystem, nullptr);
    Actor* first = add("NamesMonsterNamed");
    Actor* second = add("NamesMonsterNamed");
    first->setNameSeed(77);
    second->setNameSeed(77);
    const String name = first->getDisplayName(false);
    ASSERT_FALSE(name.empty());
    EXPECT_NE(name, "Roamer");
    EXPECT_EQ(second->getDisplayName(false), name);
    // The name depends on nothing but the file and the seed: asking the generator directly gives
    // the same result, so a seed is enough to bring a name back.
    EXPECT_EQ(name, gNameGeneratorSystem->generateName("npcsMale", 77));

    // The cached name goes with the seed.
    second->setNameSeed(78);
    EXPECT_EQ(second->getDisplayName(false), gNameGeneratorSystem->generateName("npcsMale", 78));
    EXPECT_EQ(first->getDisplayName(false), name);
}

TEST_F(ActorNamesTest, ATypeWithoutANameFileShowsTheTypeName)
{
    Actor* actor = add("NamesMonsterNormal");
    // A seed alone does not produce a name. Without a RandomNameFile in the archetype it has no
    // effect, and the type's own name is shown.
    actor->setNameSeed(5);
    EXPECT_EQ(actor->getDisplayName(false), "Crawler");
}

// ---- Gargoyles ----

TEST_F(ActorNamesTest, TheGargoyleRollGivesATemporaryOrAPermanentStatue)
{
    struct Case {
        const char* type;
        bool statue;
    };
    const Case cases[] = {
        {"NamesMonsterTempGargoyle", false},
        {"NamesMonsterStatueGargoyle", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Several draws: with a statue chance of 0 no roll may give a statue.
        for (int i = 0; i < 5; ++i) {
            Actor* actor = add(c.type);
            // Both forms of the query have to agree after the roll. Later tests ask both again, to
            // be sure that clearing leaves neither of them true.
            EXPECT_TRUE(actor->isGargoyle(false));
            EXPECT_TRUE(actor->isGargoyle(true));
            EXPECT_EQ(actor->isGargoyleStatue(false), c.statue);
            EXPECT_EQ(actor->isGargoyleStatue(true), c.statue);
            // The temporary effect marks the statue that can wake up. It is present exactly when
            // the permanent one was not rolled.
            EXPECT_EQ(actor->hasStatusEffect("EnhancementGargoyleStatueTemp"), !c.statue);
            EXPECT_FALSE(actor->isHiddenFlagSet());
        }
    }
}

TEST_F(ActorNamesTest, TownNpcsAndHiddenMonstersAreNeverGargoylesNorRestoredOnes)
{
    Actor* npc = add("NamesMonsterNpcGargoyle");
    EXPECT_FALSE(npc->isGargoyle(false));
    Actor* hidden = add("NamesMonsterHiddenGargoyle");
    EXPECT_TRUE(hidden->isHiddenFlagSet());
    EXPECT_FALSE(hidden->isGargoyle(false));

    auto* restored = new Actor;
    // The last argument marks an actor that is being restored. It skips the roll even though this
    // type has a chance of 1; otherwise a loaded monster could turn to stone again.
    restored->setMonsterType(gGameRules->findMonsterType("NamesMonsterTempGargoyle"), 1, true);
    EXPECT_FALSE(restored->isGargoyle(false));
    // This actor never entered the entity table, so the test still owns it and must delete it.
    delete restored;
}

TEST_F(ActorNamesTest, PetsAndQuestMonstersLoseEveryGargoyleEffect)
{
    Actor* statue = add("NamesMonsterStatueGargoyle");
    // A permanent statue is used because it is the stronger case: becoming a pet must undo even
    // that, and also changes what the actor is solid to.
    statue->setPet(true);
    EXPECT_TRUE(statue->pet);
    EXPECT_EQ(statue->getSolidType(), SolidTypePet);
    EXPECT_FALSE(statue->isGargoyle(false));
    EXPECT_FALSE(statue->isGargoyleStatue(false));
    EXPECT_FALSE(statue->isGargoyle(true));
    EXPECT_FALSE(statue->isGargoyleStatue(true));

    Actor* temp = add("NamesMonsterTempGargoyle");
    // Hidden beforehand, so that the check below shows the quest monster being revealed as well as
    // freed from the effect.
    temp->setHidden(true);
    temp->setQuestMonster(true);
    EXPECT_TRUE(temp->isQuestMonster());
    EXPECT_FALSE(temp->isHiddenFlagSet());
    EXPECT_FALSE(temp->isGargoyle(false));
    EXPECT_FALSE(temp->hasStatusEffect("EnhancementGargoyleStatueTemp"));

    // What the world's monster handling calls: flags and effects go together.
    Actor* woken = add("NamesMonsterStatueGargoyle");
    woken->clearGargoyle();
    EXPECT_FALSE(woken->isGargoyle(false));
    EXPECT_FALSE(woken->isGargoyle(true));
    EXPECT_FALSE(woken->isGargoyleStatue(true));
}

// ---- Cloaking ----

TEST_F(ActorNamesTest, ACloakedMonsterShowsItselfOnlyWhileAnEnemyIsNear)
{
    Actor* cloaked = add("NamesMonsterCloaked");
    // The archetype's Alpha is 1, so 0 right after spawning comes from the cloak: no enemy is
    // listed yet.
    EXPECT_EQ(cloaked->getAlpha(), 0.0f);
    Actor* foe = add("NamesMonsterNormal", 130.0f);
    // The distance that reveals the monster may depend on the enemy's radar as well as on
    // InvisibleDistance. The range is worked out here so that the foe can later be put beyond
    // both.
    const float radar = gGameRules->getRadarRange(foe->getStat(StatRadar), cloaked->getLevel());
    // Listed directly: whether the two would fight is the senses' business.
    EnemyInfo info;
    info.enemy = foe;
    cloaked->hateList.push_back(info);
    // This call only starts the change; the alpha then fades over time, which is why 1.2 s of
    // ticks follow before it is read. At 30 units the foe is inside the InvisibleDistance of 50.
    cloaked->updateVisibility();
    run(1.2f);
    EXPECT_FLOAT_EQ(cloaked->getAlpha(), 1.0f);

    // 20 units past the larger distance: with a radar range of 30 the foe goes to x = 170, 70
    // away, and with 80 to x = 200, 100 away.
    foe->setPosition(Position(1, Vector2(100.0f + std::max(50.0f, radar) + 20.0f, 100.0f)));
    cloaked->updateVisibility();
    run(1.2f);
    EXPECT_FLOAT_EQ(cloaked->getAlpha(), 0.0f);

    // A quest monster never cloaks.
    cloaked->setQuestMonster(true);
    cloaked->updateVisibility();
    run(1.2f);
    EXPECT_FLOAT_EQ(cloaked->getAlpha(), 1.0f);
}

// ---- The undead ----

TEST_F(ActorNamesTest, OnlyAnOrdinaryDeadOrFadingCorpseOfARaisableKindCanBeRaised)
{
    Actor* corpse = add("NamesMonsterRaisable");
    EXPECT_FALSE(corpse->canBeRaised()); // alive
    corpse->setHealth(0);
    // Zero health is not enough: while the death is still playing the corpse cannot be raised yet.
    // The state is set directly, so no tick is needed to step through it.
    corpse->setDeathState(CorpseDying);
    EXPECT_FALSE(corpse->canBeRaised());
    for (int state : {CorpseDead, CorpseFading}) {
        corpse->setDeathState(state);
        EXPECT_TRUE(corpse->canBeRaised()) << state;
    }
    for (int rarity : {MonsterRarityUnique, MonsterRarityLegend, MonsterRarityBoss}) {
        // The corpse is still in the fading state that was accepted just above, so the refusals
        // come from the rarity. Going back to Rare afterwards must make it raisable again.
        corpse->rarity = rarity;
        EXPECT_FALSE(corpse->canBeRaised()) << rarity;
    }
    corpse->rarity = MonsterRarityRare;
    EXPECT_TRUE(corpse->canBeRaised());
    corpse->gargoyle = true;
    EXPECT_FALSE(corpse->canBeRaised());

    // Dead in the same way but of a type without CanBeRaised, so the kind alone decides here.
    Actor* plain = add("NamesMonsterNormal");
    plain->setHealth(0);
    plain->setDeathState(CorpseDead);
    EXPECT_FALSE(plain->canBeRaised());
}

TEST_F(ActorNamesTest, AVictimOfARaiserRisesUndeadWhenItsCorpseTimeRunsOut)
{
    Actor* raiser = add("NamesMonsterRaiser");
    Actor* victim = add("NamesMonsterRaisable", 110.0f);
    // The killer has to be known before the ticks process the death, because the raiser's
    // archetype supplies both the time and the status effect.
    victim->killer = raiser;
    victim->setHealth(0);
    run(0.2f);
    ASSERT_EQ(victim->getDeathState(), CorpseDead);
    EXPECT_TRUE(victim->shouldRiseAsUndead());
    // A victim bound to rise counts as undead while it still lies there, before it has the effect.
    // The raiser itself is not undead; it only makes others so.
    EXPECT_TRUE(victim->isUndead());
    EXPECT_FALSE(raiser->isUndead());

    // The raiser's time is 2 s. After 0.2 + 1.5 = 1.7 s the victim must still be dead, and after
    // another 0.7 s, at 2.4, it must be up. Its own DeathFadeTime of 30 s is far from over, so
    // that cannot be the cause.
    run(1.5f);
    EXPECT_TRUE(victim->isDead());
    EnemyInfo info;
    info.enemy = raiser;
    // Given an enemy while dead, so that the empty list at the end shows that rising forgets old
    // grudges.
    victim->hateList.push_back(info);
    run(0.7f);
    EXPECT_FALSE(victim->isDead());
    EXPECT_EQ(victim->getDeathState(), CorpseAlive);
    EXPECT_EQ(victim->getHealth(), victim->getMaxHealth());
    EXPECT_TRUE(victim->isUndead());
    EXPECT_FALSE(victim->spawnedNaturally);
    EXPECT_TRUE(victim->getHateList().empty());
}

TEST_F(ActorNamesTest, AVictimOfAnUndeadKillerRisesUndeadTooButNotUnderAPlayersLead)
{
    Actor* zombie = add("NamesMonsterNormal");
    // This killer's type has no raise time of its own. Being undead through the effect is what
    // passes the state on to its victims.
    zombie->addStatusEffectByName("EnhancementNewUndead", zombie, 1, false);
    ASSERT_TRUE(zombie->isUndead());
    Actor* victim = add("NamesMonsterRaisable", 110.0f);
    victim->killer = zombie;
    victim->setHealth(0);
    victim->setDeathState(CorpseDead);
    EXPECT_TRUE(victim->shouldRiseAsUndead());
    // Called directly instead of waiting for the corpse time, so this test needs no ticks.
    victim->riseAsUndead();
    EXPECT_TRUE(victim->isUndead());

    Player* player = world.addPlayer(Position(1, Vector2(60.0f, 100.0f)));
    ASSERT_NE(player, nullptr);
    // The player becomes the zombie's leader, which the next assertion confirms before the victim
    // is asked again.
    player->addFollower(zombie, -1);
    ASSERT_EQ(zombie->getLeader(false), player);
    EXPECT_FALSE(victim->shouldRiseAsUndead());
}

TEST_F(ActorNamesTest, ABossCorpseNeverRisesAndFadesAsUsual)
{
    Actor* raiser = add("NamesMonsterRaiser");
    Actor* boss = add("NamesMonsterRaisable", 110.0f);
    // The rarity is set before the death, so the ticks already handle it as a boss. Type and
    // killer are the same as in the test where the victim rises.
    boss->rarity = MonsterRarityBoss;
    boss->killer = raiser;
    boss->setHealth(0);
    run(0.2f);
    ASSERT_EQ(boss->getDeathState(), CorpseDead);
    EXPECT_FALSE(boss->shouldRiseAsUndead());
    EXPECT_FALSE(boss->isUndead());
    // Raising refuses a boss on its own account, so a caller that did not ask shouldRiseAsUndead
    // first still cannot bring one back.
    boss->raiseFromDead();
    EXPECT_TRUE(boss->isDead());
}

TEST_F(ActorNamesTest, AFinishedCorpseIsRemovedUnlessItsCovenantKeepsIt)
{
    Actor* corpse = add("NamesMonsterRaisable");
    corpse->finishCorpse();
    EXPECT_EQ(corpse->getDeathState(), CorpseAlive); // the living are not finished
    corpse->setHealth(0);
    corpse->setDeathState(CorpseDead);
    corpse->finishCorpse();
    // Finishing marks the corpse for removal instead of deleting it on the spot, so the pointer
    // can still be read here.
    EXPECT_EQ(corpse->getDeathState(), CorpseRemove);
}

} // namespace
