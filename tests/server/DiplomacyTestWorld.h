/*
 * Builds the state that treaty and trade tests start from and records what the game tells
 * covenants, quests and the player. An overridden hook turns its notice into one short line of
 * text, so a test makes a game call and then looks for an exact string such as "peaceMade 2 1" in
 * the covenant's or the quest's notes. What the player saw and heard is read back from the world's
 * connection instead. SetUp has to run before a computer-run covenant is added, because the
 * meeting with the players needs their covenant to exist.
 */
#pragma once
// The world the diplomacy tests share: the shared server test world with a
// players' covenant and its player, computer-run covenants that the players
// have met, a quest that notes what it hears, and what the player was sent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "server/covenants/Covenant.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"

#include "../support/NotingCovenant.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

// A covenant that also notes the world's covenant-wide notices.
class NoticeCovenant : public NotingCovenant {
  public:
    void onTreatyBroken(Covenant* breaker, Covenant* victim, int treaty, Entity* trader) override
    {
        // The trader may be null and is then noted as -1, but breaker and victim are dereferenced
        // and must exist.
        diplomacyNotes.push_back(formatString("pactBroken %d %d %d %d", breaker->covenantIndex,
                                              victim->covenantIndex, treaty,
                                              trader ? trader->getEntityNumber() : -1));
    }
    void onTradeRouteBroken(Covenant* breaker, Covenant* victim, int route) override
    {
        diplomacyNotes.push_back(
            formatString("routeBroken %d %d %d", breaker->covenantIndex, victim->covenantIndex, route));
    }
    void onPeaceMade(Covenant* other, int treaty) override
    {
        diplomacyNotes.push_back(formatString("peaceMade %d %d", other->covenantIndex, treaty));
    }
    void onCovenantDefeated(Covenant* destroyed) override
    {
        diplomacyNotes.push_back(formatString("defeated %d", destroyed->covenantIndex));
    }
    void onHostilitiesEnded(Covenant* other) override
    {
        diplomacyNotes.push_back(formatString("hostilitiesEnded %d", other->covenantIndex));
    }
    void onTradeWithEnemy(const TradeOffer&, Covenant* a, Covenant* b, Entity*) override
    {
        diplomacyNotes.push_back(formatString("thirdPartyTrade %d %d", a->covenantIndex, b->covenantIndex));
    }
    void onRaidDefended(Covenant* raider) override
    {
        diplomacyNotes.push_back(formatString("raidDefended %d", raider ? raider->covenantIndex : -1));
    }
    void onMemberKilled(Entity* victim, Entity* killer) override
    {
        // The real handling runs before the note is added. Naming Covenant directly skips an
        // override that NotingCovenant might have.
        Covenant::onMemberKilled(victim, killer);
        diplomacyNotes.push_back(formatString("killed %d %d", victim ? victim->getEntityNumber() : -1,
                                              killer ? killer->getEntityNumber() : -1));
    }
    float getTradeItemValue(const TradeItem& item, const Covenant*, int, int) const override
    {
        // The other arguments are ignored, so a test steers every valuation through valueFactor
        // alone: an item worth 200 at factor 0.5 counts as 100.
        return static_cast<float>(item.value) * valueFactor;
    }
    // Compares the whole text, so numbers and spacing must match exactly; part of a note finds
    // nothing.
    bool has(const std::string& note) const
    {
        for (const String& n : diplomacyNotes)
            if (n == note)
                return true;
        return false;
    }
    float valueFactor = 1.0f;
};

// A quest that notes each diplomacy notice it hears ("treaty 1 2 3").
class NoticeQuest : public Quest {
  public:
    // Maps a null covenant to -1, so the quest can note a notice that names no covenant.
    static int indexOf(const Covenant* covenant) { return covenant ? covenant->covenantIndex : -1; }
    void onTreatyChanged(Covenant* a, Covenant* b, int treaty) override
    {
        diplomacyNotes.push_back(formatString("treaty %d %d %d", indexOf(a), indexOf(b), treaty));
    }
    void onTechnologyLearned(Covenant* covenant, DatabaseEntry*) override
    {
        diplomacyNotes.push_back(formatString("technologyLearned %d", indexOf(covenant)));
    }
    void onTechnologyDiscovered(Entity*, DatabaseEntry*) override { diplomacyNotes.push_back("technologyDiscovered"); }
    void onCovenantChanged(Covenant* covenant) override
    {
        diplomacyNotes.push_back(formatString("covenantChanged %d", indexOf(covenant)));
    }
    void onTrade(const Array<TradeItem>& items, Covenant* a, Covenant* b) override
    {
        // Keeps only the number of items, not what they are: two items between covenants 1 and 2
        // give "trade 1 2 2".
        diplomacyNotes.push_back(
            formatString("trade %d %d %d", indexOf(a), indexOf(b), static_cast<int>(items.size())));
    }
    Array<String> diplomacyNotes;
};

class DiplomacyTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        // Comes first, as the player is given this covenant's index below and later covenants meet
        // it.
        players = addCovenant(true);
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        ASSERT_NE(player, nullptr);
        player->setCovenantIndex(players->covenantIndex);
        quest = new NoticeQuest;
        // The quest goes straight into the board's list, so its index is set by hand.
        quest->index = 0;
        game().getQuestBoard().quests.push_back(quest);
    }

    // A covenant the players have met (both at Peace), unless it is theirs.
    NoticeCovenant* addCovenant(bool playerControlled = false)
    {
        auto* covenant = new NoticeCovenant;
        covenant->playerControlled = playerControlled;
        // Has to come before the name and the meeting, since both use the index the covenant holds
        // once it is in the world.
        world.addCovenant(covenant);
        // The letter follows the index: 0 gives "CovenantK" and 2 gives "CovenantM".
        covenant->name = formatString("Covenant%c", 'K' + covenant->covenantIndex);
        if (!playerControlled && players)
            meet(covenant, players, CovenantTreatyPeace);
        return covenant;
    }
    static void meet(Covenant* a, Covenant* b, int treaty) { setBothWays(a, b, treaty); }
    // Each side keeps its own record of the treaty, so both are set; setting one would leave the
    // two covenants disagreeing.
    static void setBothWays(Covenant* a, Covenant* b, int treaty)
    {
        // Silent: the covenants' treaty hooks hear only what a test does.
        a->setTreaty(b->covenantIndex, treaty, Time(), true);
        b->setTreaty(a->covenantIndex, treaty, Time(), true);
    }

    // The msg lines the player received.
    std::vector<String> messages()
    {
        std::vector<String> out;
        for (const String& line : world.connection.linesOf(player))
            if (line.compare(0, 4, "msg ") == 0)
                out.push_back(line);
        return out;
    }
    // Counts lines, not occurrences. The key is matched only from its start, so "Treaty" also
    // counts a line holding "$$TreatyBroken".
    int countHeard(const std::string& key)
    {
        int count = 0;
        for (const String& line : messages())
            if (line.find("$$" + key) != String::npos)
                ++count;
        return count;
    }
    bool heard(const std::string& key) { return countHeard(key) > 0; }
    // The first msg line with the key; empty when none.
    String lineOf(const std::string& key)
    {
        for (const String& line : messages())
            if (line.find("$$" + key) != String::npos)
                return line;
        return String();
    }
    bool soundPlayed(const std::string& name)
    {
        // The list belongs to the connection and is not split by player, so a sound counts whoever
        // it was meant for.
        for (const String& sound : world.connection.sounds)
            if (sound == name)
                return true;
        return false;
    }

    Game& game() { return world.game(); }

    // Declared before the pointers below, which only refer to objects and free nothing.
    ServerTestWorld world;
    NoticeCovenant* players = nullptr;
    TestPlayer* player = nullptr;
    NoticeQuest* quest = nullptr; // owned by the Game
};
