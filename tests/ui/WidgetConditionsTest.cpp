// The widget conditions: the table's rows against the name table, every
// row with nothing to read, and each family's conditions over small client
// states (a player, its covenant, covenant mirrors, a target, quests).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "UiTestSupport.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientLink.h"
#include "client/game/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/FileSystem.h"
#include "core/Systems.h"
#include "rules/GameEnums.h"
#include "rules/QuestDefinition.h"
#include "rules/StatNames.h"
#include "shared/covenants/TradeOffer.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "support/RulesTestSystems.h"
#include "support/ScopedValue.h"
#include "ui/WidgetConditions.h"
#include "ui/UIMenu.h"

namespace widgetconditionstest {

using uitest::UiTest;

// Turns a condition's name into its number. An unknown name comes back as None, which evaluates to
// false, so without this check a misspelt name would quietly pass wherever false is expected. Only
// the name "None" itself may give None.
UICondition conditionNamed(const char* name)
{
    const UICondition condition = getUIConditionNames().nameToNum(name, true);
    EXPECT_TRUE(condition != UICondition::None || String(name) == "None") << "no condition " << name;
    return condition;
}

// A mirror whose protected state a test sets.
struct Mirror : EntityClient {
    void setMaxHealth(int value) { maxHealth = value; }
    // Gives the entity the light type of a planet, which is what keeps a boss from counting as a
    // BossMonster below.
    void makePlanet() { lightType = LightTypePlanet; }
};

// A client with its game, a local player and the player's covenant (index
// 0), the covenant mirrors 0 to 3, a target entity (number 5) and a widget
// to evaluate.
struct ClientState {
    // Links the client to the game and makes what every case may use. The second argument true has
    // getCovenant create the mirror; later calls pass false to fetch one of these four. The count
    // is set by hand, and the target is entered under the same number it carries itself.
    ClientState()
    {
        client.setGameLink(&link);
        for (int i = 0; i < 4; ++i)
            game.getCovenant(i, true);
        game.covenantCount = 4;
        target->setEntityNumber(5);
        game.setEntity(target, 5);
    }
    // Undoes the borrowed pointers while both ends still exist. Members are destroyed in reverse
    // order, so the two quest definitions go before the game and the client, and quests would
    // otherwise be left pointing at destroyed definitions.
    ~ClientState()
    {
        if (player) {
            player->target = nullptr;
            for (QuestClient* quest : player->questSlots)
                quest->definition = nullptr;
        }
        // The target belongs to this struct, so the game has to forget it before it is deleted.
        game.setEntity(nullptr, 5);
        delete target;
        for (QuestClient* quest : game.quests)
            quest->definition = nullptr;
        // The link is declared after the client and is therefore destroyed first; the client must
        // let go of it here.
        client.setGameLink(nullptr);
    }
    // The client owns the player, and the raw pointer is only a typed view of it. A second call
    // would destroy the first player and any reference to it, so cases call this once and then go
    // through s.player.
    PlayerClient& addPlayer()
    {
        client.player = std::make_unique<PlayerClient>();
        player = static_cast<PlayerClient*>(client.player.get());
        return *player;
    }
    // The player's own covenant, with index 0. It is a separate object from mirror 0 in the game:
    // treaties set on one are not set on the other.
    PlayerCovenantClient& addCovenant()
    {
        client.playerCovenant = std::make_unique<PlayerCovenantClient>();
        auto* own = static_cast<PlayerCovenantClient*>(client.playerCovenant.get());
        own->covenantIndex = 0;
        return *own;
    }
    // Makes the entity the player's target, adding a player first if the case has none.
    void targetIt() { addPlayerIfNone().target = target; }
    PlayerClient& addPlayerIfNone() { return player ? *player : addPlayer(); }
    // A valid quest of the definition in the player's slot.
    QuestClient& holdQuest(int slot, int questIndex)
    {
        // A definition together with a level of 1 makes the quest in the slot a valid one. The
        // index is what ties it to a quest in the game's list; where a case does not need that
        // tie, 7 serves as an arbitrary index.
        QuestClient& quest = *addPlayerIfNone().questSlots[slot];
        quest.definition = &definition;
        quest.questLevel = 1;
        quest.questIndex = questIndex;
        return quest;
    }
    // A valid quest of the client game's list.
    QuestClient& listQuest(QuestDefinition& of)
    {
        auto* quest = new QuestClient;
        quest->definition = &of;
        quest->questLevel = 1;
        // The index is the position in the list, taken before the quest is added: the first quest
        // gets 0, the second 1. Cases that choose a quest by number depend on the order of these
        // calls.
        quest->questIndex = static_cast<int>(game.quests.size());
        game.quests.push_back(quest);
        return *quest;
    }
    // Looks the condition up by name and asks this state's widget, so settings made on the widget
    // during set-up take part in the answer.
    bool evaluate(const char* name) { return widget.evaluateCondition(conditionNamed(name)); }

    // The order of these members matters. The client has to exist before its address is installed
    // as the global, and the game and the link are built while that global is already set.
    // Destruction runs the other way, so the global is undone before the client goes.
    Client client;
    ScopedValue<Client*> installed{gClient, &client};
    GameClient game;
    GameClientLink link{game};
    Mirror* target = new Mirror;
    PlayerClient* player = nullptr;
    // Two definitions, so that a case can tell a plain quest from a leadership quest; runCases
    // sets the flag on the second one.
    QuestDefinition definition;
    QuestDefinition leadership;
    UIWidget widget;
};

// One row: the condition's name, what to change in a fresh state, and the answer expected
// afterwards.
struct Case {
    const char* condition;
    std::function<void(ClientState&)> setUp;
    bool expected;
};

class WidgetConditionsTest : public UiTest {
  protected:
    void runCases(const std::vector<Case>& cases)
    {
        // Each case gets its own state, so players, covenants and quests do not carry over. User
        // variables do, because they belong to the fixture; a case that depends on one has to set
        // it itself.
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            ClientState state;
            // Set before the case's own set-up runs, so that the set-up may already list quests of
            // this definition.
            state.leadership.leadership = true;
            c.setUp(state);
            // Several cases share a condition name, so the message carries the index as well.
            EXPECT_EQ(state.evaluate(c.condition), c.expected) << c.condition << ", case " << i;
        }
    }
    void setVar(const char* name, const char* value) { gUserVarSystem->setVar(name, value); }
};

// For cases about the bare state: a client and a game, but no player and no covenant of the
// player's own.
void nothing(ClientState&) {}

TEST_F(WidgetConditionsTest, TheRowsAreTheNameTableInNumberOrderAndReadNothingThatIsMissing)
{
    // The number of rows is fixed here, and 231 appears again below as the first number outside
    // the table. A new condition changes both places.
    ASSERT_EQ(getConditionKindCount(), 231);
    for (int i = 0; i < getConditionKindCount(); ++i) {
        const ConditionKind& row = getConditionKind(i);
        // The number equals the row's position, so a condition can be used directly as an index.
        // Checking names in both directions also rules out duplicates: two rows with one name
        // could not both get their own number back.
        EXPECT_EQ(row.number, i);
        EXPECT_EQ(getUIConditionNames().numToName(static_cast<UICondition>(i)), row.name);
        EXPECT_EQ(static_cast<int>(getUIConditionNames().nameToNum(row.name, true)), i) << row.name;
    }

    // No client, no game, no player, an unbound variable, no parent: each
    // row that reads something gives its stated answer; none crashes.
    UIWidget widget;
    // The widget's own text and initial value are filled in, so that what is missing is the state
    // around the widget and not its settings.
    widget.settings.text = "12";
    widget.settings.userVarInitialValue = "3";
    for (int i = 0; i < getConditionKindCount(); ++i) {
        const ConditionKind& row = getConditionKind(i);
        const bool value = widget.evaluateCondition(static_cast<UICondition>(i));
        // Rows that read nothing have no answer for missing data to compare with. They are
        // evaluated all the same, since no row may fail without a client.
        if (row.reader != ConditionReader::Nothing) {
            EXPECT_EQ(value, row.whenMissing) << row.name;
        }
    }
    // 231 is one past the last row and -1 lies before the first. Both must be refused and not used
    // as an index.
    for (const UICondition outside : {static_cast<UICondition>(231), static_cast<UICondition>(-1)})
        EXPECT_FALSE(widget.evaluateCondition(outside));
}

TEST_F(WidgetConditionsTest, PointsParentsAndUserVariables)
{
    // Builds a set-up that binds the widget to a variable and then writes the value through the
    // widget's own reference. The value is captured as a pointer, which is enough because string
    // literals are passed.
    const auto bind = [](const char* value) {
        return [value](ClientState& s) {
            s.widget.setUserVar("TestVar", "");
            s.widget.settings.userVar.setString(value);
        };
    };
    // The same binding with the variable marked secret. The text goes into both the widget's text
    // and its initial value, so one helper serves both comparisons. A secret variable answers
    // false even when the values are equal, so a condition cannot be used to find out what it
    // holds.
    const auto secret = [](const char* value, const char* text) {
        return [value, text](ClientState& s) {
            s.widget.setUserVar("SecretVar", "");
            s.widget.settings.userVar.setString(value);
            s.widget.settings.userVar.setSecret(true);
            s.widget.settings.text = text;
            s.widget.settings.userVarInitialValue = text;
        };
    };
    // The parent and the menu are declared outside the cases because the widgets keep pointers to
    // them.
    UIWidget parent;
    parent.setSelected(true);
    UIMenu menu;
    menu.currentSubMenu = 2;
    // The first rows also keep the points apart: five attribute points do not make CovenantPoints
    // true, since each row reads its own stat.
    runCases({
        {"None", nothing, false},
        {"CovenantPoints", [](ClientState& s) { s.addPlayer().stats.set(StatAttributePointsLeft, 5); }, false},
        {"AlwaysTrue", nothing, true},
        {"AttributePoints", [](ClientState& s) { s.addPlayer().stats.set(StatAttributePointsLeft, 1); }, true},
        {"AttributePoints", [](ClientState& s) { s.addPlayer(); }, false},
        {"SkillPoints", [](ClientState& s) { s.addPlayer().stats.set(StatSkillPointsLeft, 2); }, true},
        {"UserVarSet", nothing, false},
        {"UserVarNotSet", nothing, true},
        {"UserVarSet", bind("1"), true},
        {"UserVarNotSet", bind("1"), false},
        {"UserVarHasValue", bind(""), false},
        {"UserVarHasValue", bind("x"), true},
        {"UserVarDeleteVerification", bind("DeLeTe"), true},
        {"UserVarDeleteVerification", bind("del"), false},
        {"TextMatchesUserVar",
         [&](ClientState& s) {
             // The text between dollar marks matches the plain value "Yes", so the marks
             // themselves are not part of the comparison.
             bind("Yes")(s);
             s.widget.settings.text = "$$Yes$$";
         },
         true},
        {"TextMatchesUserVar",
         [&](ClientState& s) {
             // Here case counts: "yes" does not match "Yes".
             bind("yes")(s);
             s.widget.settings.text = "Yes";
         },
         false},
        {"TextMatchesUserVar", secret("Yes", "Yes"), false},
        {"UserVarMatchesDefault",
         [&](ClientState& s) {
             // The comparison with the initial value ignores case, unlike the one with the text
             // above: "abc" equals "ABC".
             bind("abc")(s);
             s.widget.settings.userVarInitialValue = "ABC";
         },
         true},
        {"UserVarMatchesDefault", secret("abc", "abc"), false},
        {"UserVarDeleteVerification", secret("delete", ""), false},
        {"ParentWidgetSelected", [&](ClientState& s) { s.widget.settings.parentWidget = &parent; }, true},
        {"ParentWidgetSelected", nothing, false},
        {"SubmenuSelected",
         [&](ClientState& s) {
             // The widget's index 2 equals the menu's current submenu. The next case has the same
             // index but no menu, and answers false.
             s.widget.setMenu(&menu);
             s.widget.settings.subMenuIndex = 2;
         },
         true},
        {"SubmenuSelected", [&](ClientState& s) { s.widget.settings.subMenuIndex = 2; }, false},
        {"NewCharacter", [&](ClientState&) { setVar("CharacterLoaded", "0"); }, true},
        {"NewCharacter", [&](ClientState&) { setVar("CharacterLoaded", "1"); }, false},
    });
}

TEST_F(WidgetConditionsTest, DiplomacyAndCovenants)
{
    // Sets the treaty as covenant a's mirror sees it towards b. It is one-sided: b's mirror is not
    // changed.
    const auto treaty = [](int a, int b, int value) {
        return [a, b, value](ClientState& s) { s.game.getCovenant(a, false)->setTreaty(b, value); };
    };
    // Makes the widget stand for another covenant by its index. Mirrors 0 to 3 exist, so index 3
    // is the last valid one and 9 finds nothing.
    const auto enemyCovenantWidget = [](int index) {
        return [index](ClientState& s) {
            s.widget.settings.entityType = UIEntity::EnemyCovenant;
            s.widget.settings.entityIndex = index;
        };
    };
    runCases({
        // Without the simplified relations screen both lists always show.
        {"ShowTreaties", [&](ClientState& s) { setVar("rel_simplify", "0"), s.game.covenantCount = 0; }, true},
        {"ShowTradeRoutes", [&](ClientState& s) { setVar("rel_simplify", "0"), s.game.covenantCount = 0; }, true},
        {"ShowTreaties", [&](ClientState&) { setVar("rel_simplify", "1"); }, false},
        {"ShowTreaties",
         [&](ClientState& s) {
             // Neither 1 nor 3 is the player's covenant: with the simplified screen on, a war
             // between two others is enough to show the list.
             setVar("rel_simplify", "1");
             treaty(1, 3, CovenantTreatyWar)(s);
         },
         true},
        {"ShowTreaties",
         [&](ClientState& s) {
             // The same pair at peace leaves nothing worth listing, so the list stays hidden.
             setVar("rel_simplify", "1");
             treaty(1, 3, CovenantTreatyPeace)(s);
         },
         false},
        {"ShowTradeRoutes",
         [&](ClientState& s) {
             // A trade route of the smallest kind between two other covenants is enough to show
             // the routes.
             setVar("rel_simplify", "1");
             s.game.getCovenant(2, false)->setTradeRoute(3, TradeRouteSmall);
         },
         true},
        {"AtWar",
         [&](ClientState& s) {
             // War counts only once the game has started; the case after this one has the same
             // treaty without a started game and answers false.
             s.addCovenant().setTreaty(2, CovenantTreatyWar);
             s.game.gameStarted = true;
         },
         true},
        {"AtWar", [&](ClientState& s) { s.addCovenant().setTreaty(2, CovenantTreatyWar); }, false},
        {"AtWar",
         [&](ClientState& s) {
             s.addCovenant().setTreaty(2, CovenantTreatyWar);
             s.game.gameStarted = true;
             // A destroyed enemy no longer counts, although the treaty still says war.
             s.game.getCovenant(2, false)->destroyed = true;
         },
         false},
        {"AtWarWithCovenant",
         [&](ClientState& s) {
             // A raid counts as war here. The covenant asked about is the game's selected one,
             // since the widget names none, and no started game is needed.
             s.addCovenant().setTreaty(3, CovenantTreatyRaid);
             s.game.selectedCovenant = 3;
         },
         true},
        {"BeingRaided", [](ClientState& s) { s.addCovenant().raided = true; }, true},
        {"BeingRaided", [](ClientState& s) { s.addCovenant().underAttack = true; }, false},
        {"BeingRaidedOrAttacked", [](ClientState& s) { s.addCovenant().underAttack = true; }, true},
        {"Raiding", [](ClientState& s) { s.addCovenant().raiding = true; }, true},
        {"AlliedWithCovenant",
         [&](ClientState& s) {
             // The alliance is read from the other side: mirror 1 holds it towards covenant 0,
             // while the player's own covenant has no treaty set.
             s.addCovenant();
             enemyCovenantWidget(1)(s);
             treaty(1, 0, CovenantTreatyAlliance)(s);
         },
         true},
        {"AlliedWithCovenant",
         [&](ClientState& s) {
             // A mutual protection pact is not an alliance for this condition.
             s.addCovenant();
             enemyCovenantWidget(1)(s);
             treaty(1, 0, CovenantTreatyMutualProtectionPact)(s);
         },
         false},
        {"ImportantCovenant",
         [&](ClientState& s) {
             // Index 0 is the player's own covenant, which counts as important without any treaty.
             s.addCovenant();
             enemyCovenantWidget(0)(s);
         },
         true},
        {"ImportantCovenant",
         [&](ClientState& s) {
             // Another covenant becomes important through war with the player's.
             s.addCovenant().setTreaty(2, CovenantTreatyWar);
             enemyCovenantWidget(2)(s);
         },
         true},
        {"ImportantCovenant",
         [&](ClientState& s) {
             // The same widget without the war: covenant 2 exists but has nothing that makes it
             // important.
             s.addCovenant();
             enemyCovenantWidget(2)(s);
         },
         false},
        {"AliveKnownAiCovenant",
         [&](ClientState& s) {
             // Mirror 2 exists, is not destroyed and has a treaty with covenant 0, which together
             // give a yes.
             s.addCovenant();
             enemyCovenantWidget(2)(s);
             treaty(2, 0, CovenantTreatyPeace)(s);
         },
         true},
        {"AreIgnoringCovenant",
         [&](ClientState& s) {
             // The ignore mark is kept by the player's covenant under the other one's index, not
             // on the mirror.
             s.addCovenant().setCovenantIgnored(2, true);
             enemyCovenantWidget(2)(s);
         },
         true},
        {"CovenantValid", enemyCovenantWidget(3), true},
        {"CovenantValid", enemyCovenantWidget(9), false},
        {"OutstandingTradeRequest", [](ClientState& s) { s.addPlayer().tradeRequestFrom = 4; }, true},
        {"OutstandingTradeRequest", [](ClientState& s) { s.addPlayer(); }, false},
    });
}

TEST_F(WidgetConditionsTest, TargetsVendorsAndEntities)
{
    // Builds a set-up that first makes the entity the player's target and then lets the case
    // change it. The order lets a case touch the entity after the player exists.
    const auto targeted = [](std::function<void(Mirror&)> look) {
        return [look](ClientState& s) {
            s.targetIt();
            look(*s.target);
        };
    };
    // With this type the widget's entity is whatever the player has targeted. Without targetIt
    // there is nothing to find, which is how EntityValid gets its false answer.
    const auto selectedWidget = [](ClientState& s) { s.widget.settings.entityType = UIEntity::Selected; };
    runCases({
        {"EliteMonster", targeted([](Mirror& e) { e.monsterRarity = MonsterRarityVeryRare; }), true},
        {"EliteMonster", targeted([](Mirror& e) { e.monsterRarity = MonsterRarityUnique; }), false},
        {"ChampionMonster", targeted([](Mirror& e) { e.monsterRarity = MonsterRarityCommon; }), true},
        {"BossMonster", targeted([](Mirror& e) { e.monsterRarity = MonsterRarityBoss; }), true},
        {"BossMonster",
         targeted([](Mirror& e) {
             // The rarity alone is not enough: with the light type of a planet the same target is
             // no boss monster.
             e.monsterRarity = MonsterRarityBoss;
             e.makePlanet();
         }),
         false},
        {"BossMonster", [](ClientState& s) { s.target->monsterRarity = MonsterRarityBoss; }, false},
        {"NormalVendor", targeted([](Mirror& e) { e.isVendor = true; }), true},
        {"NormalVendor",
         targeted([](Mirror& e) {
             // A gambler is still a vendor but not a normal one. The next case uses the same two
             // flags for the opposite question, so the two conditions divide vendors between them.
             e.isVendor = true;
             e.isGambler = true;
         }),
         false},
        {"VendorCanGamble",
         targeted([](Mirror& e) {
             e.isVendor = true;
             e.isGambler = true;
         }),
         true},
        {"VendorCanRepairItems", targeted([](Mirror& e) { e.canRepairItems = true; }), false},
        {"VendorHasRepairDiscount",
         targeted([](Mirror& e) {
             // Being a vendor and repairing items do not amount to a discount.
             e.isVendor = true;
             e.canRepairItems = true;
         }),
         false},
        {"GuardVendor", targeted([](Mirror& e) { e.isGuardVendor = true; }), true},
        {"IsWarmaster", targeted([](Mirror& e) { e.npcType = NpcTypeWarmaster; }), true},
        {"CanFight", targeted([](Mirror&) {}), true},
        {"HasInventory", targeted([](Mirror&) {}), true},
        // Low health is the entity's own question once there is an entity.
        {"LowHealth",
         [&](ClientState& s) {
             // 24 of 100 is low and 25 of 100, in the next case, is not: health has to be strictly
             // below a quarter.
             s.targetIt();
             selectedWidget(s);
             s.target->setMaxHealth(100);
             s.target->setHealth(24);
         },
         true},
        {"LowHealth",
         [&](ClientState& s) {
             s.targetIt();
             selectedWidget(s);
             s.target->setMaxHealth(100);
             s.target->setHealth(25);
         },
         false},
        {"LowHealth",
         [&](ClientState& s) {
             // The target has a maximum of 0 while its covenant stands at 1 of 100. The answer is
             // still false, because the covenant's health must not stand in for that of an entity
             // that exists.
             s.targetIt();
             selectedWidget(s);
             s.target->setCovenantIndex(2);
             s.target->setMaxHealth(0);
             s.game.getCovenant(2, false)->setMaxHealth(100);
             s.game.getCovenant(2, false)->setHealth(1);
         },
         false},
        {"LowHealth",
         [](ClientState& s) {
             // The widget stands for a covenant and there is no entity at all, so here the
             // covenant's own 1 of 100 decides and the answer is true.
             s.widget.settings.entityType = UIEntity::EnemyCovenant;
             s.widget.settings.entityIndex = 2;
             s.game.getCovenant(2, false)->setMaxHealth(100);
             s.game.getCovenant(2, false)->setHealth(1);
         },
         true},
        {"EntityValid", [&](ClientState& s) { s.targetIt(), selectedWidget(s); }, true},
        {"EntityValid", selectedWidget, false},
        {"EntityHasHealth",
         [&](ClientState& s) {
             s.targetIt();
             selectedWidget(s);
             s.target->setMaxHealth(1);
             s.target->setHealth(1);
         },
         true},
        {"EntityHasPower", [&](ClientState& s) { s.targetIt(), selectedWidget(s); }, false},
        {"ValidTimedEvent",
         [&](ClientState& s) {
             s.targetIt();
             selectedWidget(s);
             s.target->timerType = 3;
         },
         true},
        {"HaveCovenant",
         [&](ClientState& s) {
             // The entity belongs to covenant 1. An entity whose index is left untouched, as in
             // the next case, has no covenant.
             s.targetIt();
             selectedWidget(s);
             s.target->setCovenantIndex(1);
         },
         true},
        {"HaveCovenant", [&](ClientState& s) { s.targetIt(), selectedWidget(s); }, false},
        {"NearLevelUp",
         [](ClientState& s) {
             // 91 of 101 is not yet near although it is about 90.1 percent, while 92 is. A plain
             // comparison with 0.9 would already accept 91, so these two cases pin down the exact
             // limit.
             s.addPlayer().stats.set(StatXpNeeded, 101);
             s.player->stats.set(StatXp, 91);
         },
         false},
        {"NearLevelUp",
         [](ClientState& s) {
             s.addPlayer().stats.set(StatXpNeeded, 101);
             s.player->stats.set(StatXp, 92);
         },
         true},
    });
}

TEST_F(WidgetConditionsTest, QuestsOfThePlayerAndOfTheGame)
{
    // Shared by all cases and changed by some of them, so the selected flag carries over from one
    // case to the next.
    UIWidget selectedParent;
    selectedParent.setSelected(true);
    // The widget finds its quest through two things: a parent that must be selected, and a bound
    // variable holding the slot number.
    const auto slotWidget = [&](int slot) {
        return [&selectedParent, slot](ClientState& s) {
            s.widget.settings.parentWidget = &selectedParent;
            s.widget.setUserVar("QuestSlotVar", "");
            s.widget.settings.userVar.setInt(slot);
        };
    };
    // The number in a condition's name is the slot: a quest in slot 3 satisfies ValidQuest3 and
    // leaves ValidQuest4 false. QuestNotice is on for a player without quests, off while one is
    // held unfinished, and on again once it is completed.
    runCases({
        // Before a character is loaded.
        {"InvalidQuest3", nothing, true},
        {"ValidQuest3", nothing, false},
        {"ValidQuest3", [](ClientState& s) { s.holdQuest(3, 7); }, true},
        {"InvalidQuest3", [](ClientState& s) { s.holdQuest(3, 7); }, false},
        {"ValidQuest4", [](ClientState& s) { s.holdQuest(3, 7); }, false},
        {"QuestNotice", [](ClientState& s) { s.addPlayer(); }, true},
        {"QuestNotice", [](ClientState& s) { s.holdQuest(0, 7); }, false},
        {"QuestNotice", [](ClientState& s) { s.holdQuest(0, 7).completed = true; }, true},
        {"ValidSelectedQuest",
         [&](ClientState& s) {
             s.holdQuest(2, 7);
             slotWidget(2)(s);
         },
         true},
        {"ValidSelectedQuest",
         [&](ClientState& s) {
             s.holdQuest(2, 7);
             slotWidget(2)(s);
             // Takes away the only thing that differs from the case before. It stays off
             // afterwards, so the later cases have to select the parent again.
             selectedParent.setSelected(false);
         },
         false},
        {"FailedSelectedQuest",
         [&](ClientState& s) {
             // Set again because the case before switched it off.
             selectedParent.setSelected(true);
             s.holdQuest(2, 7).failed = true;
             slotWidget(2)(s);
         },
         true},
        {"NeedItemFromSelectedQuest",
         [&](ClientState& s) {
             // The type is given only to the quest in the game's list. The one held in slot 1
             // shares its index, 0, and the condition has to follow that index to the listed quest
             // to learn what is needed.
             selectedParent.setSelected(true);
             QuestClient& listed = s.listQuest(s.definition);
             listed.questType = QuestTypeNeededItem;
             s.holdQuest(1, listed.questIndex);
             slotWidget(1)(s);
         },
         true},
        {"TownBeingSieged", [](ClientState& s) { s.listQuest(s.definition).questType = QuestTypeSiege; }, true},
        {"TownBeingSieged",
         [](ClientState& s) {
             // A siege that is already completed no longer besieges the town.
             QuestClient& quest = s.listQuest(s.definition);
             quest.questType = QuestTypeSiege;
             quest.completed = true;
         },
         false},
        {"TownBeingAttacked",
         [](ClientState& s) { s.listQuest(s.definition).questType = QuestTypeRenegadeAttack; }, true},
        {"HasLeadershipQuest", [](ClientState& s) { s.listQuest(s.leadership); }, true},
        {"HasLeadershipQuest", [](ClientState& s) { s.listQuest(s.leadership).failed = true; }, false},
        {"HasLeadershipQuestAvailable", [](ClientState& s) { s.listQuest(s.leadership); }, true},
        {"HasLeadershipQuestAvailable",
         [](ClientState& s) {
             // With this flag in its definition a leadership quest is not offered as available.
             // The case after this one rules out another kind: a quest whose index the player
             // already holds.
             s.leadership.preventsWinFear = true;
             s.listQuest(s.leadership);
         },
         false},
        {"HasLeadershipQuestAvailable", [](ClientState& s) { s.holdQuest(0, s.listQuest(s.leadership).questIndex); },
         false},
        {"WinGamePreventedFear",
         [](ClientState& s) {
             // The flag for fear, set on the definition of a listed quest, blocks that way of
             // winning.
             s.definition.preventsWinFear = true;
             s.listQuest(s.definition);
         },
         true},
        {"WinGamePreventedLegend",
         [](ClientState& s) {
             // The same flag leaves the legend victory alone; each way of winning has its own
             // answer.
             s.definition.preventsWinFear = true;
             s.listQuest(s.definition);
         },
         false},
        {"HasCompletedLeadershipQuest",
         [&](ClientState& s) {
             // The order matters: the plain quest takes index 0 and the leadership quest index 1,
             // which is the one the variable selects.
             s.listQuest(s.definition);
             s.listQuest(s.leadership).completed = true;
             setVar("SelectedQuest", "1");
         },
         true},
        {"HasCompletedLeadershipQuest",
         [&](ClientState& s) {
             // The selected quest is completed but is not a leadership quest, so being completed
             // is not enough.
             s.listQuest(s.definition).completed = true;
             setVar("SelectedQuest", "0");
         },
         false},
        {"HaveAnyUnacknowledgedQuests",
         [](ClientState& s) {
             // A quest given automatically counts as unacknowledged until it has been shown; the
             // next case sets autoGiveShown and gets false.
             s.definition.autoGiveToPlayer = true;
             s.holdQuest(5, 7);
         },
         true},
        {"HaveAnyUnacknowledgedQuests",
         [](ClientState& s) {
             s.definition.autoGiveToPlayer = true;
             s.holdQuest(5, 7).autoGiveShown = true;
         },
         false},
    });
}

// The trade desires are the selected covenant's incoming offer's asks; the
// selection is only borrowed.
TEST_F(WidgetConditionsTest, APurchaseDesireLeavesTheSelectedCovenantAsItWas)
{
    for (const bool asks : {true, false}) {
        ClientState s;
        PlayerCovenantClient& own = s.addCovenant();
        TradeOffer offer;
        // The middle argument is what the offer asks for: 1 in the first round, 0 in the second,
        // and the expected answer follows it.
        offer.addItem(TradeGold, asks ? 1 : 0, 500);
        own.setTradeOffer(2, offer);
        // The selection is 3 while the widget stands for 2, so if the borrowed selection were not
        // put back, the check after the evaluation would see 2.
        s.game.selectedCovenant = 3;
        s.widget.settings.entityType = UIEntity::EnemyCovenant;
        s.widget.settings.entityIndex = 2;
        EXPECT_EQ(s.evaluate("HasPurchaseDesire"), asks);
        EXPECT_EQ(s.game.getSelectedCovenant(), 3);
        // No offer was set for covenant 1, so the answer is false in both rounds. The selection
        // has to be restored on this path too.
        s.widget.settings.entityIndex = 1;
        EXPECT_FALSE(s.evaluate("HasPurchaseDesire"));
        EXPECT_EQ(s.game.getSelectedCovenant(), 3);
    }
}

TEST_F(WidgetConditionsTest, VictoryDefeatAndTheGamesState)
{
    // A started game is needed for the plain lost and won answers; the cases about confirming a
    // win or about losing do without it.
    const auto playing = [](ClientState& s) { s.game.gameStarted = true; };
    // The supply rows differ as well: worldScale2 at 1.5 makes DrinkSupplyLow true and leaves
    // FoodSupplyLow false.
    runCases({
        {"LostGame",
         [&](ClientState& s) {
             playing(s);
             s.game.lost = true;
         },
         true},
        {"LostGame",
         [&](ClientState& s) {
             // While the end of the game is held back, a lost game is not reported as lost.
             playing(s);
             s.game.lost = true;
             s.game.gameEndHold = true;
         },
         false},
        {"CanReturnToGame",
         [&](ClientState& s) {
             // Once the game is lost there is no way back into it; the bare state of the next case
             // allows it.
             playing(s);
             s.game.lost = true;
         },
         false},
        {"CanReturnToGame", nothing, true},
        {"WonGameEconomic",
         [&](ClientState& s) {
             // The win has to be set together with its kind; 40 is the kind the economic row
             // answers to.
             playing(s);
             s.game.won = true;
             s.game.wonKind = 40;
         },
         true},
        {"WonGameEconomic",
         [](ClientState& s) {
             // A win that still waits for confirmation is enough, without the game being started
             // or marked as won.
             s.game.confirmWin = true;
             s.game.wonKind = 40;
         },
         true},
        {"WonGameFear",
         [](ClientState& s) {
             // The same kind gives no for fear: the kind picks the row, not the mere fact of a
             // win.
             s.game.confirmWin = true;
             s.game.wonKind = 40;
         },
         false},
        {"AreLosingQuests",
         [](ClientState& s) {
             // The losing side works the same way, with 43 as the kind for quests. The next case
             // asks the military row with the same state and gets false.
             s.game.areLosing = true;
             s.game.losingKind = 43;
         },
         true},
        {"AreLosingMilitary",
         [](ClientState& s) {
             s.game.areLosing = true;
             s.game.losingKind = 43;
         },
         false},
        {"AreGambling", [](ClientState& s) { s.game.vendorModes.set(VendorModes::Gambling, true); }, true},
        {"AreGambling", nothing, false},
        {"DrinkSupplyLow", [](ClientState& s) { s.game.worldScale2 = 1.5f; }, true},
        {"FoodSupplyLow", [](ClientState& s) { s.game.worldScale2 = 1.5f; }, false},
        {"CanResumeGame", [&](ClientState&) { setVar("resumeGameChar", "Vega"); }, true},
        {"CanResumeGame", [&](ClientState&) { setVar("resumeGameChar", ""); }, false},
    });
}

TEST_F(WidgetConditionsTest, DifficultyClassAndChallenges)
{
    // Gives the player 83 flags, numbered 0 to 82, all off, and then sets the listed ones. The
    // list is filled before any flag is written, so numbers passed here must stay below 83.
    const auto flags = [](std::vector<int> set) {
        return [set](ClientState& s) {
            PlayerClient& player = s.addPlayer();
            player.playerFlags.assign(83, false);
            for (int flag : set)
                player.playerFlags[static_cast<size_t>(flag)] = true;
        };
    };
    // The flag asked about comes from the widget's initial value, as text. 82 is the last valid
    // number; 83, -1 and "x" are all refused, and "x" is not read as 0 even though flag 0 is set.
    // The row for the previous flag looks one lower, so "83" reads flag 82 and "0" has nothing
    // before it.
    const auto flagText = [&](const char* text, std::vector<int> set) {
        return [text, set, flags](ClientState& s) {
            flags(set)(s);
            s.widget.settings.userVarInitialValue = text;
        };
    };
    // The level needed rises with the flags already held. Without flags 5 is too low and 6 is
    // enough; with flag 1 the limit lies between 11 and 12. With flag 17 set, 99 fails, and 100
    // passes with 3 and 17 together. With flag 18 even 500 does not help.
    const auto challenge = [&](const char* level, std::vector<int> set) {
        return [this, level, set, flags](ClientState& s) {
            flags(set)(s);
            setVar("MonsterStartingLevel", level);
        };
    };
    runCases({
        {"PlayerFlagSet", flagText("83", {82}), false},
        {"PlayerFlagSet", flagText("82", {82}), true},
        {"PlayerFlagSet", flagText("-1", {0}), false},
        {"PlayerFlagSet", flagText("x", {0}), false},
        {"PreviousPlayerFlagSet", flagText("83", {82}), true},
        {"PreviousPlayerFlagSet", flagText("83", {}), false},
        {"PreviousPlayerFlagSet", flagText("0", {0}), false},
        // The character screens' parsed flags stand in for the player's.
        {"PlayerFlagSet",
         [&](ClientState& s) {
             // The player's own flag 7 is off, so a yes can only come from the parsed character.
             flagText("7", {})(s);
             PlayerClient parsed;
             parsed.playerFlags.assign(83, false);
             parsed.playerFlags[7] = true;
             s.game.setParsedCharacter(&parsed);
             // The parsed character is consulted through this switch as well as being set.
             s.game.showParsedPlayerFlags = true;
         },
         true},
        {"ReadyChallenge", challenge("6", {}), true},
        {"ReadyChallenge", challenge("5", {}), false},
        {"ReadyChallenge", challenge("11", {1}), false},
        {"ReadyChallenge", challenge("12", {1}), true},
        {"ReadyChallenge", challenge("100", {3, 17}), true},
        {"ReadyChallenge", challenge("99", {17}), false},
        {"ReadyChallenge", challenge("500", {18}), false},
        {"Hardcore", flags({PlayerFlagHardcore}), true},
        {"CanResurrect", flags({PlayerFlagHardcore}), false},
        {"CanResurrect", flags({PlayerFlagSemiHardcore}), false},
        {"CanResurrect",
         [&](ClientState& s) {
             // A semi-hardcore player may resurrect as long as some base vitality is left, here 1.
             // The case before, with none given, answers false.
             flags({PlayerFlagSemiHardcore})(s);
             s.player->stats.set(StatBaseVitality, 1);
         },
         true},
        {"LonerChallenge", flags({66}), true},
        {"HasTeleportStone", flags({68}), true},
        {"CanSave", nothing, true},
        {"CanSave", flags({80}), false},
        // The class conditions name classes the shipped game does not have.
        {"PlayerWarrior", [&](ClientState&) { setVar("PlayerClass", "ClassFighterPilot"); }, false},
        {"PlayerWarrior", [&](ClientState&) { setVar("PlayerClass", "Warrior"); }, true},
        {"PlayerMage", [&](ClientState&) { setVar("PlayerClass", "Warrior"); }, false},
        {"CanPlayHardcore", nothing, false},
    });
}

// The fixture pack's rules, with start levels a test chooses.
class DifficultyConditionsTest : public ::testing::Test {
  protected:
    // Starts the rules system too, from the "text" fixture pack, which the interface fixture above
    // does not do. The rules must be there before the loop writes into them, hence the assertion
    // that stops the test.
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Commands | TestSystem::UserVars | TestSystem::Log |
                                     TestSystem::Resources | TestSystem::Rules,
                                 fixturePack("text")));
        ASSERT_NE(gGameRules, nullptr);
        // Regular steps replace the pack's own values: position 0 starts at 1, position 2 at 21,
        // position 7 at 71.
        for (int difficulty = 0; difficulty < WorldDifficultyLevelCount; ++difficulty)
            gGameRules->difficultyMonsterLevelStart[difficulty] = 1 + 10 * difficulty;
    }
    TestEngine engine;
};

TEST_F(DifficultyConditionsTest, TheRangeEndsAtTheNextStartExceptForTheLastDifficulty)
{
    // The upper end belongs to the range: Elite still accepts 31, where Legendary begins, and
    // refuses 32. A level under the start fails both questions, as 20 does for Elite. Normal
    // accepts 0 although it starts at 1, and the last difficulty has no next start, so 500 is fine
    // there.
    struct Row {
        const char* difficulty;
        const char* text;
        bool below;
        bool outOfRange;
    };
    // Elite starts at 21 and Legendary at 31; Ultimate4 at 71, the last.
    for (const Row r : {Row{"Elite", "21", false, false}, Row{"Elite", "31", false, false},
                        Row{"Elite", "32", false, true}, Row{"Elite", "20", true, true},
                        Row{"Normal", "0", false, false}, Row{"Ultimate4", "70", true, true},
                        Row{"Ultimate4", "500", false, false}}) {
        gUserVarSystem->setVar("WorldDifficultyLevel", r.difficulty);
        UIWidget widget;
        // The level is read from the widget's text, and the difficulty from the user variable set
        // above.
        widget.settings.text = r.text;
        EXPECT_EQ(widget.evaluateCondition(conditionNamed("BelowDifficultyMinLevel")), r.below)
            << r.difficulty << " " << r.text;
        EXPECT_EQ(widget.evaluateCondition(conditionNamed("OutOfDifficultyRange")), r.outOfRange)
            << r.difficulty << " " << r.text;
    }
    gUserVarSystem->setVar("WorldDifficultyLevel", "Ultimate");
    UIWidget widget;
    EXPECT_TRUE(widget.evaluateCondition(conditionNamed("UltimateDifficulty")));
    // Level 21 reaches the start of Elite but not that of Legendary at 31.
    gUserVarSystem->setVar("ParsedCharacterLevel", "21");
    EXPECT_TRUE(widget.evaluateCondition(conditionNamed("CanPlayElite")));
    EXPECT_FALSE(widget.evaluateCondition(conditionNamed("CanPlayLegendary")));
    // Having beaten Elite opens Legendary even though the level is still 21.
    gUserVarSystem->setVar("ParsedCharacterBeatElite", "1");
    EXPECT_TRUE(widget.evaluateCondition(conditionNamed("CanPlayLegendary")));
}

// The rows that read the current user profile, with one set as current.
TEST_F(WidgetConditionsTest, TheCurrentProfilesPointsUnlocksAndWins)
{
    // Builds a set-up that makes a named profile, lets the case fill it and then hands it to the
    // game. Filling comes first because the move leaves the local pointer empty. The widget is
    // given the unlock name that SpecificUnlockUnlocked compares with.
    auto profileWith = [](std::function<void(UserProfile&)> fill) {
        return [fill](ClientState& s) {
            auto profile = std::make_unique<UserProfile>();
            profile->name = "Tess";
            fill(*profile);
            s.game.setCurrentUser(std::move(profile));
            s.widget.settings.unlockName = "AwardWorldWon";
        };
    };
    // A profile with a name and nothing else: no points, no unlocks and no wins.
    auto plain = [](UserProfile&) {};
    // NewAwardUnlocked accepts either new unlock used here, while the secret row is not satisfied
    // by an ordinary award. TutorialRecommended turns false once "Adventure2" is among the
    // unlocked names.
    runCases({
        {"UserLoaded", profileWith(plain), true},
        {"UserPoints", profileWith(plain), false},
        {"UserPoints", profileWith([](UserProfile& p) { p.stats.set(StatSkillPointsLeft, 1); }), true},
        {"TutorialRecommended", profileWith(plain), true},
        {"TutorialRecommended", profileWith([](UserProfile& p) { p.unlocked.push_back("Adventure2"); }), false},
        {"NewAwardUnlocked", profileWith(plain), false},
        {"NewAwardUnlocked", profileWith([](UserProfile& p) { p.newUnlocks.push_back("AwardWorldWon"); }), true},
        {"NewAwardUnlocked", profileWith([](UserProfile& p) { p.newUnlocks.push_back("SuperSecretRoute"); }), true},
        {"NewSuperSecretUnlocked", profileWith([](UserProfile& p) { p.newUnlocks.push_back("AwardWorldWon"); }),
         false},
        {"SpecificUnlockUnlocked", profileWith([](UserProfile& p) { p.newUnlocks.push_back("AwardWorldWon"); }),
         true},
        // Exactly the name: another case is another unlock.
        {"SpecificUnlockUnlocked", profileWith([](UserProfile& p) { p.newUnlocks.push_back("awardworldwon"); }),
         false},
        // No adventure won at all.
        {"ClassWonAdventure", profileWith(plain), false},
        {"BestTrophyGold", profileWith(plain), false},
    });
}

TEST_F(WidgetConditionsTest, ProfileInterfaceAndItems)
{
    // Item sets are counted from zero inside the player and from one in the names, so itemSet 1
    // answers to ItemSet2.
    runCases({
        // No user profile ever becomes current.
        {"UserLoaded", nothing, false},
        {"TutorialRecommended", nothing, false},
        {"IsWindows", nothing, false},
        {"IsMac", nothing, false},
        {"MiniMapOn",
         [&](ClientState&) {
             // The map counts as on only if the interface is drawn as well; the next case switches
             // just that off.
             setVar("drawUI", "1");
             setVar("miniMapOn", "1");
         },
         true},
        {"MiniMapOn",
         [&](ClientState&) {
             setVar("drawUI", "0");
             setVar("miniMapOn", "1");
         },
         false},
        {"ItemSet2", [](ClientState& s) { s.addPlayer().itemSet = 1; }, true},
        {"ItemSet1", [](ClientState& s) { s.addPlayer().itemSet = 1; }, false},
        {"NothingEquipped", [](ClientState& s) { s.addPlayer(); }, true},
        {"NothingEquipped", nothing, false},
        {"TradeFinalized",
         [](ClientState& s) {
             // Equal ids mean that the player has finalized the current trade.
             s.addPlayer().tradeId = 4;
             s.player->finalizedTradeId = 4;
         },
         true},
        {"TradeFinalizedOtherSide",
         [](ClientState& s) {
             // The same state says nothing about the partner, who has a separate answer.
             s.addPlayer().tradeId = 4;
             s.player->finalizedTradeId = 4;
         },
         false},
        {"HasTradeWait", [](ClientState& s) { s.addPlayer().tradeTimer = 0.5f; }, true},
        {"RequestingTrade", [](ClientState& s) { s.addPlayer().tradeRequestPending = true; }, true},
        {"NotEnoughPowerLoad",
         [](ClientState& s) {
             // 11 exceeds the maximum of 10, so the load is too high.
             s.addPlayer().stats.set(StatPowerLoad, 11);
             s.player->stats.set(StatMaxPowerLoad, 10);
         },
         true},
        {"AlmostNotEnoughPowerLoad",
         [](ClientState& s) {
             // The warning starts strictly above nine tenths: 91 of 100 gives it, and 90 of 100 in
             // the next case does not.
             s.addPlayer().stats.set(StatPowerLoad, 91);
             s.player->stats.set(StatMaxPowerLoad, 100);
         },
         true},
        {"AlmostNotEnoughPowerLoad",
         [](ClientState& s) {
             s.addPlayer().stats.set(StatPowerLoad, 90);
             s.player->stats.set(StatMaxPowerLoad, 100);
         },
         false},
        {"ParentSkillIsPassive", [](ClientState& s) { s.widget.settings.parentWidget = &s.widget; }, false},
        {"HavePets", [](ClientState& s) { s.addPlayer(); }, false},
    });
}

// The save name is made a plain file name before the path is built.
TEST_F(WidgetConditionsTest, AnAdventureSaveIsLookedForOnlyInTheCharactersFolder)
{
    // Each row gives the save name, the file that really exists and whether the condition finds
    // it. "../Vega" is reduced to "Vega" and found in the folder, whereas "../x" must not reach
    // the x.wld lying one level higher.
    const struct {
        const char* name;
        const char* file;
        bool found;
    } cases[] = {
        {"Vega", "Chars/Vega.wld", true},
        {"../Vega", "Chars/Vega.wld", true},
        {"..", "Chars/Vega.wld", false},
        {"Other", "Chars/Vega.wld", false},
        {"../x", "x.wld", false},
    };
    for (const auto& c : cases) {
        const String path = FileSystem::makeFilePath("Chars", c.name, "wld", true);
        // A name that cannot be made into a file name may yield an empty path, which has no folder
        // to check.
        if (!path.empty()) {
            EXPECT_EQ(path.compare(0, 6, "Chars/"), 0) << c.name;
        }
        EXPECT_EQ(path.find(".."), String::npos) << c.name;
        std::filesystem::path folder = std::filesystem::path(engine.userFolder().c_str());
        std::filesystem::create_directories(folder / "Chars");
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the condition looks for it.
        std::ofstream(folder / c.file) << "world";
        ClientState s;
        s.game.setAdventureSaveName(c.name);
        EXPECT_EQ(s.evaluate("HaveUserAdventureSave"), c.found) << c.name;
        // Removed again so that the next row sees only the file it creates itself.
        std::filesystem::remove(folder / c.file);
    }
}

} // namespace widgetconditionstest
