// The skill screen and the hot bar in a single-player game over the
// in-process connection: a raise through the increase button spends the
// server's point and comes back one level higher, and the skill on a
// hot-bar slot, used by the slot's key on a targeted monster, sends one
// "useSkill" line.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/SinglePlayerWorld.h"
#include "../support/ScopedValue.h"
#include "client/entities/EntityClient.h"
#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "core/Systems.h"
#include "core/Tokenizer.h"
#include "core/VirtualKeys.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/SpawnSystem.h"
#include "ui/widgets/UISkillSlot.h"
#include "ui/widgets/UISkillSlotButtons.h"
#include "ui/widgets/UIUseSlot.h"

namespace skillhotbargametest {

// Both sides of the game run in one process: serverPlayer is the server's player and player() the
// client's copy, so a test can change one side and look for the result on the other after
// settle().
class SkillHotBarGameTest : public ::testing::Test, protected SinglePlayerWorld {
  protected:
    void SetUp() override
    {
        // The slots are driven by hand, with no interface pass per frame.
        drawsOverlay = false;
        ASSERT_NO_FATAL_FAILURE(startGame());
    }
    void settle()
    {
        // A value set on the server shows on the client only after frames have run, and a queued
        // line takes effect only then too.
        for (int i = 0; i < 2 * framesPerSecond; ++i)
            frame();
    }
    template <class T> std::unique_ptr<T> read(const std::string& block)
    {
        texts.push_back(block);
        auto widget = std::make_unique<T>();
        Tokenizer tokens;
        tokens.setBuffer(texts.back().data(), static_cast<int>(texts.back().size()), false);
        widget->parseBlock(tokens);
        return widget;
    }
    int countQueued(const char* command) const
    {
        // rfind with start 0 can match only at the very beginning, so this counts the lines that
        // start with command. The trailing space matters: "increaseSkill 0 1 " does not count a
        // line for index 10.
        int count = 0;
        for (const SavedCommand& line : w.client->commandQueue)
            count += line.command.rfind(command, 0) == 0 ? 1 : 0;
        return count;
    }

    std::vector<std::string> texts;
};

TEST_F(SkillHotBarGameTest, TheIncreaseButtonSpendsAPointAndTheSnapshotShowsTheNewLevel)
{
    serverPlayer->setStat(StatSkillPointsLeft, 5);
    serverPlayer->setStat(StatMoney, 100000);
    settle();
    ASSERT_EQ(player()->getStat(StatSkillPointsLeft), 5);
    auto slot = read<UISkillSlot>("{ skillIndex 0 1 }");
    auto up = read<UISkillSlotIncrease>("{ }");
    // The block was read without a menu, so the button is tied to its slot by hand; it raises the
    // skill of the slot that is its parent.
    up->settings.parentWidget = slot.get();
    slot->update(0.0f);
    ASSERT_NE(slot->getSkill(), nullptr);
    const int level = slot->getSkill()->getSkillLevel();
    const int cost = slot->getSkill()->getSkillPointCost(level);
    ASSERT_TRUE(up->canIncrease());

    up->activate(0, true, 0, 0);
    // Counted before settle() runs a frame, while the line still waits in the client's queue.
    EXPECT_EQ(countQueued("increaseSkill 0 1 "), 1);
    settle();
    EXPECT_EQ(serverPlayer->getStat(static_cast<CharacterStat>(StatSkill1 + 1)), level + 1);
    slot->update(0.0f);
    EXPECT_EQ(slot->getSkill()->getSkillLevel(), level + 1) << "the snapshot carried the level";
    EXPECT_EQ(player()->getStat(StatSkillPointsLeft), 5 - cost);
}

TEST_F(SkillHotBarGameTest, TheSkillOnAHotBarSlotUsedByItsKeySendsOneUseSkillLine)
{
    PlayerClient* own = player();
    MonsterType* type = gGameRules->findMonsterType("MonsterMothDrifter");
    ASSERT_NE(type, nullptr);
    const Position at = serverPlayer->getPosition();
    // The monster's radius can be asked only once it exists, so it is spawned at a rough distance
    // and then moved to both radii plus half a grid cell.
    Actor* monster = spawns.spawnMonsterOfType(at + Vector2(serverPlayer->getRadius() + 6.0f, 0.0f), type, 1, 0, 0);
    ASSERT_NE(monster, nullptr);
    monster->setPosition(
        at + Vector2(serverPlayer->getRadius() + monster->getRadius() + gGameRules->gridSize * 0.5f, 0.0f));
    settle();
    EntityClient* mirror = game->getEntity(monster->getEntityNumber());
    ASSERT_NE(mirror, nullptr);
    own->setTarget(mirror, true);
    own->faceTowards(mirror->getPosition(), false);
    Matrix3x3 facing;
    facing.setFromYaw(own->getDirection());
    own->setOrientationMatrix(facing);

    // The hot-bar key of slot 1 and the basic attack placed there.
    VirtualKeys keys;
    ScopedValue<VirtualKeys*> installed(gVirtualKeys, &keys);
    VirtualKeyMapping* mapping = keys.findOrCreate("VirtualUseSlot2", true);
    mapping->keyCode = 3;
    mapping->keyText = "2";
    auto slot = read<UIUseSlot>("{ index 1\n size 32 32\n hotKey VirtualUseSlot2 }");
    own->setUseSlot(1, UseSlotInfo::KindSkill, 0, 0, -1, false);
    // This slot stands in no menu, so it is told by hand that the player changed and builds its
    // contents from record 1.
    slot->playerChanged(true);
    ASSERT_NE(slot->getContents(), nullptr);
    slot->update(0.0f);

    const int before = countQueued("useSkill ");
    EXPECT_TRUE(slot->keyButton(3, true, false));
    EXPECT_EQ(countQueued("useSkill "), before + 1);
    // The use was queued just now, so its line is the last. The prefix holds tree 0, index 0 and
    // the target's entity number; what follows is left open.
    const String line = w.client->commandQueue.back().command;
    EXPECT_EQ(line.rfind(formatString("useSkill 0 0 %d ", monster->getEntityNumber()), 0), 0u) << line;
}

} // namespace skillhotbargametest
