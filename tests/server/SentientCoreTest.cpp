// The sentient's core: a new sentient, the class set-up, its covenant
// through the leader, the replicated extras and the saved state, with the
// records a save must refuse.
#include <memory>

#include "core/PackedData.h"
#include "rules/SkillTree.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"

#include "SentientTestWorld.h"

using sentienttests::SteeredSentient;

// Checks a sentient outside combat: start values, class set-up, the covenant it answers through
// its leader, activation, and the data it writes and reads. Tests that need entity numbers or live
// partners take their sentients from addSentient; the others use a bare Sentient on the stack.
// Data is written as 32-bit ints and names, rewound with resetPosition, and read back in the same
// order. A refused record must answer false and leave the sentient as it was.
TEST_F(SentientTest, NewSentientStartsAtLevelOneWithNothingElse)
{
    Sentient sentient;
    EXPECT_EQ(sentient.getStat(StatLevel), 1);
    EXPECT_EQ(sentient.getStat(StatPowerRising), 1);
    EXPECT_EQ(sentient.getStat(StatLastSkillRaised), -1);
    EXPECT_EQ(sentient.getFaction(), -1);
    EXPECT_FLOAT_EQ(sentient.getGroupShare(), 1.0f);
    EXPECT_EQ(sentient.getCharacterClass(), nullptr);
    EXPECT_EQ(sentient.getDeathState(), 0);
    // Sweeps the whole stat range, so a stat that gains a non-zero start value fails here until it
    // is named as an exception.
    for (int stat = 0; stat < StatNum; ++stat) {
        if (stat != StatLevel && stat != StatPowerRising && stat != StatLastSkillRaised) {
            EXPECT_EQ(sentient.getStat(static_cast<CharacterStat>(stat)), 0) << characterStatNumToName(stat, false);
        }
    }
}

// Each tree owns a run of twenty skill stats, starting at StatSkill1, StatSkill21 and StatSkill41.
// Setting the class rewrites the whole run of each tree the class has.
TEST_F(SentientTest, ClassTreesSetTheirSkillLevelsAndLeaveMissingTreesAlone)
{
    CharacterClass* cls = gGameRules->getCharacterClass(testClass);
    SkillTree first;
    SkillTree second;
    first.setDatabaseEntry(entry("SentientTestTreeA"));
    second.setDatabaseEntry(entry("SentientTestTreeB"));
    // The class object is shared and the two trees live on this stack, so the old list is kept and
    // put back before the test can end.
    const Array<SkillTree*> kept = cls->skillTrees;
    cls->skillTrees = {&first, &second};

    Sentient sentient;
    // Set-up writes only 0 or 1 here, so a 7 that is still there proves the stat was not touched.
    for (int stat = StatSkill1; stat <= StatSkill60; ++stat)
        sentient.setStat(static_cast<CharacterStat>(stat), 7);
    sentient.setCharacterClass(testClass, false);
    cls->skillTrees = kept;

    EXPECT_EQ(sentient.getStat(StatClass), testClass);
    // The first tree gives 1 to its first two skills and the second to its first five; the rest of
    // both runs drops from 7 to 0.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(sentient.getStat(static_cast<CharacterStat>(StatSkill1 + i)), i < 2 ? 1 : 0) << "tree 0, " << i;
        EXPECT_EQ(sentient.getStat(static_cast<CharacterStat>(StatSkill21 + i)), i < 5 ? 1 : 0) << "tree 1, " << i;
        // The class has no third tree: its levels stay.
        EXPECT_EQ(sentient.getStat(static_cast<CharacterStat>(StatSkill41 + i)), 7) << "tree 2, " << i;
    }
}

// The index is checked before anything is stored: StatClass keeps 3 and does not take the unknown
// number.
TEST_F(SentientTest, UnknownClassIndexChangesNothingElse)
{
    Sentient sentient;
    sentient.setStat(StatClass, 3);
    sentient.setCharacterClass(100000, false);
    EXPECT_EQ(sentient.getCharacterClass(), nullptr);
    EXPECT_EQ(sentient.getStat(StatClass), 3);
}

TEST_F(SentientTest, FollowerAnswersItsLeadersCovenant)
{
    // Covenants are numbered in the order they are added, so the count beforehand is the index of
    // the first new one and the count plus one that of the second.
    const int leaders = static_cast<int>(game().getCovenants().size());
    game().getCovenants().addCovenant(new Covenant);
    game().getCovenants().addCovenant(new Covenant);
    const int own = leaders + 1;
    SteeredSentient* leader = addSentient();
    SteeredSentient* follower = addSentient();
    follower->setCovenantIndex(own);
    Covenant* ownCovenant = follower->getCovenant();
    ASSERT_NE(ownCovenant, nullptr);

    leader->addFollower(follower, -1);
    // Without a covenant of its own the leader leaves the follower its own.
    EXPECT_EQ(follower->getCovenantIndex(), own);
    EXPECT_EQ(follower->getCovenant(), ownCovenant);
    // From here the leader's covenant hides the follower's own.
    leader->setCovenantIndex(leaders);
    ASSERT_NE(leader->getCovenant(), nullptr);
    EXPECT_EQ(follower->getCovenantIndex(), leaders);
    EXPECT_EQ(follower->getCovenant(), leader->getCovenant());

    // The follower's own index was hidden and not overwritten, so it shows again once the leader
    // is gone.
    follower->setLeader(nullptr);
    EXPECT_EQ(follower->getCovenantIndex(), own);
}

TEST_F(SentientTest, ReplicatedExtrasShowNoEquipmentAndTheLayers)
{
    Sentient sentient;
    const CharacterStat layers[] = {StatPower,        StatMaxPower,        StatShields,
                                    StatMaxShields,   StatArmorPlating,    StatMaxArmorPlating};
    // Values 10 to 15 differ from each other, so two layers written in swapped order would be
    // noticed.
    for (int i = 0; i < 6; ++i)
        sentient.setStat(layers[i], 10 + i);
    PackedData data;
    sentient.writeUpdateData(data, nullptr);
    data.resetPosition();
    // Ten equipment ids come before the layers, and -1 stands for an empty one.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(data.readInt(32), -1) << "equipment id " << i;
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(data.readInt(32), 10 + i) << characterStatNumToName(layers[i], false);
    // Shows that none of the sixteen reads ran past the end of the data.
    EXPECT_FALSE(data.hasFailed());
}

TEST_F(SentientTest, LeaderAndFollowersRoundTripThroughTheSavedState)
{
    SteeredSentient* leader = addSentient();
    SteeredSentient* first = addSentient();
    SteeredSentient* second = addSentient();
    leader->addFollower(first, -1);
    leader->addFollower(second, -1);
    // A record names other entities by number. All three need their saved number before the
    // references are resolved, or a number read back could not lead to its live entity.
    for (Sentient* s : {leader, first, second})
        s->setSavedNumber(s->getEntityNumber());
    game().resolveEntityRefs();

    PackedData leaderState;
    PackedData followerState;
    leader->writeState(leaderState);
    first->writeState(followerState);
    leaderState.resetPosition();
    followerState.resetPosition();

    // The copies are read from the records, yet their leader and followers are the original live
    // entities, with the followers in the order they joined.
    Sentient leaderCopy;
    Sentient followerCopy;
    ASSERT_TRUE(leaderCopy.readState(leaderState, 0));
    ASSERT_TRUE(followerCopy.readState(followerState, 0));
    EXPECT_EQ(leaderCopy.getLeader(), nullptr);
    Array<Entity*> followers;
    leaderCopy.getFollowers(followers);
    ASSERT_EQ(followers.size(), 2u);
    EXPECT_EQ(followers[0], first);
    EXPECT_EQ(followers[1], second);
    EXPECT_EQ(followerCopy.getLeader(), leader);
    followers.clear();
    followerCopy.getFollowers(followers);
    EXPECT_TRUE(followers.empty());
}

TEST_F(SentientTest, BadFollowerRecordsAreRefused)
{
    struct Case {
        const char* what;
        std::vector<int> ints;
    };
    // A record is the leader's number, the follower count, then one number for each follower. For
    // a leader -1 means none, so -2 is the first bad value below, and MaxGameEntities is the first
    // one above.
    const Case cases[] = {
        {"leader outside the table", {MaxGameEntities, 0}},
        {"leader below -1", {-2, 0}},
        {"negative count", {-1, -1}},
        {"count past the table", {-1, MaxGameEntities + 1}},
        {"count past the data", {-1, 3, 1}},
        {"follower outside the table", {-1, 1, MaxGameEntities}},
        {"record cut short", {-1}},
    };
    for (const Case& c : cases) {
        PackedData data;
        for (int value : c.ints)
            data.writeInt(value, 32);
        data.resetPosition();
        Sentient sentient;
        // Besides the false answer, the data is marked as failed and no leader is left half set.
        EXPECT_FALSE(sentient.readState(data, 0)) << c.what;
        EXPECT_TRUE(data.hasFailed()) << c.what;
        EXPECT_EQ(sentient.getLeader(), nullptr) << c.what;
    }
}

TEST_F(SentientTest, SavedEffectsRoundTripAndBadCountsAreRefused)
{
    SteeredSentient* sentient = addSentient();
    DatabaseEntry* saved = entry("SentientTestForDead");
    ASSERT_NE(saved, nullptr);
    PackedData good;
    // The layout is a count, then a name and an int for each effect.
    good.writeInt(1, 32);
    good.writeString("SentientTestFlat");
    good.writeInt(3, 32);
    good.resetPosition();
    ASSERT_TRUE(sentient->readSavedEffects(good));
    EXPECT_EQ(activeCount(*sentient, "SentientTestFlat"), 1);

    // The count of 2 is within the limit but promises one record more than the data holds. The
    // active count stays at the 1 that the good record gave.
    for (int count : {-1, MaxGameEntities + 1, 2}) {
        PackedData data;
        data.writeInt(count, 32);
        data.writeString("SentientTestFlat");
        data.writeInt(1, 32);
        data.resetPosition();
        EXPECT_FALSE(sentient->readSavedEffects(data)) << count;
        EXPECT_EQ(activeCount(*sentient, "SentientTestFlat"), 1) << count;
    }
}

TEST_F(SentientTest, UseEntityByIndexActivatesOnlyATableEntity)
{
    SteeredSentient* user = addSentient();
    SteeredSentient* thing = addSentient();
    user->useEntityByIndex(user, thing->getEntityNumber());
    EXPECT_EQ(thing->activations, 1);
    EXPECT_EQ(thing->activatedBy, user);

    // Numbers a client may send that name no entity.
    for (int number : {-1, MaxGameEntities, MaxGameEntities + 7, thing->getEntityNumber() + 50})
        user->useEntityByIndex(user, number);
    EXPECT_EQ(thing->activations, 1);
    // A bad number does not fall back to the user itself.
    EXPECT_EQ(user->activations, 0);
}
