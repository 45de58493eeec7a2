// Town life: the banishment vote, the chain of donated armour down the town
// NPCs into the lottery, the lottery without an Avatar, and the NPC fight
// effect that lasts while a player is the NPC's enemy.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "assets/LocalizationSystem.h"
#include "core/Money.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"
#include "server/game/Game.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

namespace {

// Where the rules wear chest armour.
int chestSlot()
{
    return gGameRules->getDefaultEquipedLocation(ItemTypeChest);
}

// Counts its statistics recalculations (each passes its strength through
// the subclass's hook once in the first phase).
class CountingNpc : public TestNpc {
  public:
    void updateStatSpecific(CharacterStat stat, int& value, int phase) override
    {
        if (stat == StatStrength && phase == StatCalcAttributes)
            ++recalculations;
        TestNpc::updateStatSpecific(stat, value, phase);
    }
    int recalculations = 0;
};

// Notes its own end, so a test sees which pieces were destroyed.
class Piece : public ItemBase {
  public:
    Piece(const char* name, int worth, int requirement, std::vector<String>* destroyed) : destroyed(destroyed)
    {
        this->name = name;
        itemType = ItemTypeChest;
        this->requirement = requirement;
        equipLocation = chestSlot();
        cachedValue = worth;
    }
    ~Piece() override
    {
        if (destroyed)
            destroyed->push_back(name);
    }
    std::vector<String>* destroyed;
};

class TownLifeTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        host = world.addPlayer(Position(0, Vector2(200, 200)));
        ASSERT_NE(host, nullptr);
    }
    Game& game() { return world.game(); }
    void setSlots(std::initializer_list<const char*> roles) { world.setTownSlots(roles); }
    // A living town NPC in the table, and in the slot unless it is -1.
    template <class T = TestNpc> T* addNpc(int slot, NpcType type, const char* name)
    {
        T* npc = world.addTownNpc<T>(slot, type, Position(0, Vector2(20.0f + 10.0f * (slot + 1), 20.0f)));
        npc->generatedName = name;
        return npc;
    }
    int count(const String& line)
    {
        const std::vector<String>& lines = world.connection.linesOf(host);
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    int countContaining(const char* key)
    {
        int found = 0;
        for (const String& line : world.connection.linesOf(host))
            if (line.find(key) != String::npos)
                ++found;
        return found;
    }
    static String news(const String& text, bool quiet = true)
    {
        return WorldNews::makeMessageLine(text, 3, quiet, 0, -1, -1);
    }
    String nameOf(const Entity* entity) { return game().getNews().getEntityDisplayName(entity, true); }

    // Outlive the world, whose creatures point at them.
    MonsterArchetype archetype;
    MonsterType type;
    // Outlives the world, whose NPCs still hold pieces when it goes.
    std::vector<String> destroyed;
    ServerTestWorld world;
    Player* host = nullptr;
};

TEST_F(TownLifeTest, HalfTheVotesBanishWhenTheShareAskedIsHalf)
{
    gGameRules->banishReputationLevel = 10.0f;
    gGameRules->renegadeHappiness = 10.0f;
    struct Case {
        float votePercent;
        bool banished;
    } cases[] = {{0.5f, true}, {0.51f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vote share asked " << c.votePercent);
        world.reset();
        ASSERT_TRUE(world.make());
        host = world.addPlayer(Position(0, Vector2(200, 200)));
        gGameRules->banishVotePercent = c.votePercent;
        setSlots({"Warmaster", "Steward", "Apothecary", "Tutor"});
        TestNpc* outcast = addNpc(-1, NpcTypeNormal, "Outcast"); // holds no slot, so has no vote
        outcast->setStat(StatHappiness, 40);
        const NpcType roles[] = {NpcTypeWarmaster, NpcTypeSteward, NpcTypeApothecary, NpcTypeTutor};
        std::vector<NpcRelationship*> opinions;
        for (int slot = 0; slot < 4; ++slot) {
            Actor* voter = addNpc(slot, roles[slot], "Voter");
            opinions.push_back(gFactionSystem->findNpcRelationship(voter, outcast, true));
            opinions.back()->value = slot < 2 ? 5.0f : 50.0f; // 2 for, 2 against
        }

        game().getTown().banishNpc(outcast, true);
        const String name = nameOf(outcast);
        const String banished = news(LocalizationSystem::makeKey("NpcBanished", "%s %s", name.c_str(),
                                                                 gWorld->getLevelName(0).c_str()));
        const String left = news(LocalizationSystem::makeKey("NpcLeftTown", "%s", name.c_str()));
        EXPECT_EQ(outcast->isBeingRemoved(), c.banished);
        EXPECT_EQ(outcast->happinessChanges.size(), c.banished ? 1u : 0u);
        const std::vector<String>& lines = world.connection.linesOf(host);
        if (c.banished) {
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0], banished);
            EXPECT_EQ(lines[1], left);
            EXPECT_FLOAT_EQ(outcast->happinessChanges[0], gGameRules->banishHappinessChange);
        } else {
            EXPECT_TRUE(lines.empty());
        }
        for (const NpcRelationship* opinion : opinions)
            EXPECT_EQ(opinion->fate, c.banished ? FactionSystem::FateLeftTown : FactionSystem::FatePresent)
                << "the town records that it left";
    }
}

TEST_F(TownLifeTest, DonatedArmourNoHullSlotTakesGoesToTheLotteryAndLeavesTheTownAsItWas)
{
    // A ship's equipment slots are heavy, medium and light mounts, so a
    // light armour piece that the town would wear fits none of them: the
    // first NPC it would go to cannot take it and the lottery has it.
    setSlots({"Warmaster", "Steward", "Avatar"});
    auto* warmaster = addNpc<CountingNpc>(0, NpcTypeWarmaster, "Warmaster");
    auto* steward = addNpc<CountingNpc>(1, NpcTypeSteward, "Steward");
    Actor* avatar = addNpc(2, NpcTypeAvatar, "Avatar");
    avatar->setStat(StatMoney, 1000);
    warmaster->recalculations = 0;
    steward->recalculations = 0;
    auto* gift = new Piece("gift 50", 50, ItemRequirementArmorLeather, &destroyed);
    const int giftPrice = gift->getSellPrice();
    ASSERT_GT(giftPrice, 0);

    game().getTown().donateItem(gift, false);
    for (CountingNpc* npc : {warmaster, steward}) {
        for (int slot = 0; slot < InventoryBase::NoEquipSlot; ++slot)
            EXPECT_EQ(npc->getItem(InventoryGroupIndexEquipment, slot), nullptr) << slot;
        EXPECT_EQ(npc->recalculations, 0);
    }
    EXPECT_EQ(destroyed, std::vector<String>{"gift 50"});
    EXPECT_EQ(avatar->getStat(StatMoney), 1000 + giftPrice);
    EXPECT_EQ(countContaining("ItemDonatedTo"), 0);
    EXPECT_EQ(countContaining("LotteryIncreased"), 1);
}

TEST_F(TownLifeTest, ArmourNobodyWearsGoesStraightToTheLottery)
{
    setSlots({"Warmaster", "Avatar"});
    Actor* warmaster = addNpc(0, NpcTypeWarmaster, "Warmaster");
    Actor* avatar = addNpc(1, NpcTypeAvatar, "Avatar");
    avatar->setStat(StatMoney, 100);
    auto* plate = new Piece("plate", 80, ItemRequirementArmorPlate, &destroyed);
    const int platePrice = plate->getSellPrice();
    ASSERT_GT(platePrice, 0);
    game().getTown().donateItem(plate, false);
    EXPECT_EQ(warmaster->getItem(1, chestSlot()), nullptr) << "plate is not handed on";
    EXPECT_EQ(destroyed, std::vector<String>{"plate"});
    EXPECT_EQ(avatar->getStat(StatMoney), 100 + platePrice);
    EXPECT_EQ(count(news(LocalizationSystem::makeKey("LotteryIncreased", "%s %s", formatMoney(platePrice).c_str(),
                                                     formatMoney(100 + platePrice).c_str()),
                         false)),
              1);
    EXPECT_EQ(countContaining("ItemDonatedTo"), 0);

    // Without an Avatar the item still goes, and nothing is said.
    world.connection.clear();
    setSlots({"Warmaster"});
    game().getTown().townNpcs[0] = warmaster;
    game().getTown().addToLottery(new Piece("boots", 20, ItemRequirementArmorLeather, &destroyed), false);
    EXPECT_EQ(destroyed.back(), "boots");
    EXPECT_TRUE(world.connection.linesOf(host).empty());
}

TEST_F(TownLifeTest, TheFightEffectLastsWhileAPlayerIsTheNpcsEnemy)
{
    archetype.canBeHurt = true;
    type.archetype = &archetype;
    setSlots({"Steward"});
    Actor* npc = addNpc(0, NpcTypeSteward, "Steward");
    npc->monsterType = &type;

    game().getTown().onNpcAttackedByPlayer(host, npc);
    EXPECT_TRUE(npc->hasStatusEffect("StatusEffectNpcFight"));
    EXPECT_EQ(count(news(LocalizationSystem::makeKey("FightStarted", "%s %s", nameOf(host).c_str(),
                                                     nameOf(npc).c_str()))),
              1);
    for (int i = 0; i < 10; ++i)
        game().update(ServerTestWorld::tickSeconds);
    EXPECT_TRUE(npc->hasStatusEffect("StatusEffectNpcFight")) << "the player is still its enemy";
    ASSERT_EQ(game().getTown().npcFighters.size(), 1u);
    EXPECT_EQ(game().getTown().npcFighters[0].get(), npc);

    npc->clearEnemies();
    game().update(ServerTestWorld::tickSeconds);
    EXPECT_FALSE(npc->hasStatusEffect("StatusEffectNpcFight"));
    EXPECT_EQ(game().getTown().npcFighters[0].get(), nullptr) << "the entry is free for the next fighter";

    // A second fight reuses the free entry.
    game().getTown().onNpcAttackedByPlayer(host, npc);
    EXPECT_EQ(game().getTown().npcFighters.size(), 1u);
    EXPECT_EQ(game().getTown().npcFighters[0].get(), npc);

    // An NPC that cannot be hurt does not fight back.
    archetype.canBeHurt = false;
    Actor* other = addNpc(-1, NpcTypeNormal, "Other");
    other->monsterType = &type;
    game().getTown().onNpcAttackedByPlayer(host, other);
    EXPECT_FALSE(other->hasStatusEffect("StatusEffectNpcFight"));
    EXPECT_TRUE(other->getHateList().empty());
}

} // namespace

// The lottery pays the Avatar's whole pot to one living town NPC; an Avatar
// drawn as winner keeps it, and a chance of 0 never draws.
TEST_F(TownLifeTest, TheLotteryPaysThePotToOneTownNpcOrKeepsIt)
{
    setSlots({"Avatar", "Steward"});
    Actor* avatar = addNpc(0, NpcTypeAvatar, "Avatar");
    auto* steward = addNpc<TestNpc>(1, NpcTypeSteward, "Steward");
    avatar->setStat(StatMoney, 300);
    steward->setStat(StatMoney, 5);
    {
        ScopedValue<float> never(gGameRules->lotteryChance, 0.0f);
        for (int i = 0; i < 20; ++i)
            game().getTown().runLottery();
        EXPECT_EQ(avatar->getStat(StatMoney), 300);
    }
    ScopedValue<float> always(gGameRules->lotteryChance, 1.0f);
    ScopedValue<float> joy(gGameRules->lotteryHappinessChange, 20.0f);
    // Half the draws name the Avatar itself, which keeps the pot.
    int draws = 0;
    while (avatar->getStat(StatMoney) > 0 && draws < 64) {
        game().getTown().runLottery();
        ++draws;
    }
    EXPECT_EQ(avatar->getStat(StatMoney), 0);
    EXPECT_EQ(steward->getStat(StatMoney), 305);
    EXPECT_EQ(steward->happinessChanges, Array<float>{20.0f});
    EXPECT_EQ(countContaining("LotteryWinner"), 1);

    // An empty pot pays nothing.
    game().getTown().runLottery();
    EXPECT_EQ(steward->getStat(StatMoney), 305);
    EXPECT_EQ(countContaining("LotteryWinner"), 1);
}
