// NPC chat groups, gossip lines, personalities, activities and crimes, read
// from small packs through the game rules.
#include <algorithm>
#include <vector>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/CommandSystem.h"
#include "core/RandomGenerator.h"
#include "core/SafeClass.h"
#include "core/UserVarSystem.h"
#include "rules/Activity.h"
#include "rules/Crime.h"
#include "rules/GameRules.h"
#include "rules/NpcChat.h"
#include "rules/Personality.h"
#include "rules/PlanetType.h"

#include "RulesPackFixture.h"
#include "../support/TestPaths.h"

namespace {

using Strings = std::vector<String>;

// Supplies the game-system keys that the rules are created with. The money keys are chosen for
// round averages, and the bounds in ActivityRangesIncludeTheirBounds are worked out from them, so
// changing one means recalculating those cases.
class TownLifeTest : public RulesPackFixture {
  protected:
    // googletest constructs a new fixture for each test, so the keys are in place before a test
    // body calls createRules.
    TownLifeTest()
    {
        // Average money drop: (10 + 20) / 2 = 15 at level 1, plus (4 + 6) / 2
        // = 5 a level above it (MoneyChance 1).
        gameSystemKeys = "    Version 1.030\n"
                         "    MoneyChance 1\n"
                         "    MinMoneyBase 10\n"
                         "    MaxMoneyBase 20\n"
                         "    MinMoneyPerLevel 4\n"
                         "    MaxMoneyPerLevel 6\n"
                         "    TileSize 32\n"
                         "    GridSize 8\n"
                         "    LevelTileWidth 40\n"
                         "    LevelTileHeight 30\n"
                         "    BlockTileWidth 10\n"
                         "    BlockTileHeight 10\n";
    }
};

// ---- NPC chat groups ----

const char* const chatsText =
    "Greeting { Type NpcChat DialogType Normal MinLevel 1 MaxLevel 10 MinReputationLevel 2 MaxReputationLevel 5\n"
    "    DynamicChance 0.25 DynamicTimeLimit 90 ChanceEachChat 1.5 ChatText Hello ChatText Welcome Dynamic 1 }\n"
    "Shy { Type NpcChat DialogType normal }\n"
    "Deep { Type NpcChat DialogType Normal MinLevel -3 }\n"
    "Loud { Type NpcChat DialogType NORMAL MaxLevel 3 MaxReputationLevel 3 }\n"
    "Storm { Type NpcChat DialogType Rain MinLevel -5 MaxLevel 50 MaxReputationLevel 10 ChatText Wet }\n"
    "Downpour { Type NpcChat Base Storm ChatText Soaked }\n"
    "Template { Type NpcChat BaseOnly 1 DialogType Rain }\n";

TEST_F(TownLifeTest, ChatGroupsReadTheirKeysInDatabaseOrder)
{
    // The groups cover the special cases between them: Shy has neither limits nor lines, Deep has
    // only a minimum, Loud spells its type in capitals, Downpour inherits from Storm, and Template
    // serves only as a base.
    createRules({{"Chats.gdb", "NpcChat", chatsText}});
    Strings names;
    for (const NpcChat* chat : gGameRules->npcChats)
        names.push_back(chat->getName());
    // The list keeps the order in which the records stand in the text, so code that walks it gets
    // a repeatable sequence.
    EXPECT_EQ(names, (Strings{"Greeting", "Shy", "Deep", "Loud", "Storm", "Downpour"})); // base-only skipped

    const NpcChat* greeting = gGameRules->findNpcChat("Greeting");
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->dialogType, "Normal");
    // The stored hash equals that of the lower-case word although the record says "Normal", so
    // letter case plays no part in it.
    EXPECT_EQ(greeting->dialogTypeHash, hashStringNoCase("normal"));
    // This flag follows from the dialog type; the record has no key of its own for it.
    EXPECT_TRUE(greeting->normal);
    EXPECT_FLOAT_EQ(greeting->minLevel, 1.0f);
    EXPECT_FLOAT_EQ(greeting->maxLevel, 10.0f);
    EXPECT_FLOAT_EQ(greeting->minReputationLevel, 2.0f);
    EXPECT_FLOAT_EQ(greeting->maxReputationLevel, 5.0f);
    EXPECT_FLOAT_EQ(greeting->dynamicChance, 0.25f);
    EXPECT_FLOAT_EQ(greeting->dynamicTimeLimit, 90.0f);
    EXPECT_FLOAT_EQ(greeting->chanceEachChat, 1.5f);
    EXPECT_EQ(greeting->chatText, (Array<String>{"Hello", "Welcome"}));
    EXPECT_TRUE(greeting->dynamic);
    // The chance grows with the number of lines: 1.5 for each of the two texts makes 3.
    EXPECT_FLOAT_EQ(greeting->getChatChance(), 3.0f);

    // Lines of the Base chain come along.
    EXPECT_EQ(gGameRules->findNpcChat("Downpour")->chatText, (Array<String>{"Soaked", "Wet"}));

    // Exact names only; nothing for an empty one.
    EXPECT_EQ(gGameRules->findNpcChat("greeting"), nullptr);
    EXPECT_EQ(gGameRules->findNpcChat(""), nullptr);
    // A base-only record can't be found by name either, so it is usable through Base alone.
    EXPECT_EQ(gGameRules->findNpcChat("Template"), nullptr);
}

TEST_F(TownLifeTest, ChatGroupsMatchByDialogTypeLevelAndReputation)
{
    createRules({{"Chats.gdb", "NpcChat", chatsText}});
    // One row is one question to a group: whether any greeting will do, the dialog type wanted,
    // and the level and reputation of the listener. Both ranges include their bounds, so the rows
    // sit on a bound or one step outside it.
    struct Case {
        const char* chat;
        bool anyNormal;
        const char* type;
        int level;
        int reputation;
        bool matches;
    } cases[] = {
        // Normal groups answer the greeting flag; the type text is ignored then.
        {"Greeting", true, "", 1, 2, true},
        {"Greeting", true, "Rain", 10, 5, true},
        {"Greeting", true, "", 0, 3, false},
        {"Greeting", true, "", 11, 3, false},
        {"Greeting", true, "", 5, 1, false},
        {"Greeting", true, "", 5, 6, false},
        // "normal" in any letter case is still a greeting.
        {"Shy", true, "", 0, 0, true},
        {"Loud", true, "", 3, 3, true},
        // Without MaxLevel the maximum is 0: only levels of 0 or below.
        {"Shy", true, "", 1, 0, false},
        {"Shy", true, "", -1, 0, false}, // MinLevel is 0 too
        {"Deep", true, "", -3, 0, true},
        {"Deep", true, "", 0, 0, true},
        {"Deep", true, "", 1, 0, false},
        {"Storm", true, "", 1, 0, false}, // not a greeting
        // By dialog type, ignoring case.
        {"Storm", false, "Rain", 1, 0, true},
        {"Storm", false, "RAIN", -5, 10, true},
        {"Storm", false, "Snow", 1, 0, false},
        {"Storm", false, "Rain", -6, 0, false},
        {"Storm", false, "Rain", 1, 11, false},
        {"Greeting", false, "normal", 5, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chat << " " << c.anyNormal << " " << c.type << " " << c.level
                                        << " " << c.reputation);
        // The group is looked up afresh in each row and checked with ASSERT, because a misspelt
        // name in the table would otherwise lead to a null dereference.
        const NpcChat* chat = gGameRules->findNpcChat(c.chat);
        ASSERT_NE(chat, nullptr);
        // The hash is computed from the same text that is passed, as the two arguments have to
        // belong together. For greetings neither counts, which is why "Rain" still matches
        // Greeting above.
        EXPECT_EQ(chat->matches(c.anyNormal, c.type, hashStringNoCase(c.type), c.level, c.reputation), c.matches);
    }

    // The hash is compared first: a hash that belongs to another type fails
    // even when the text matches.
    const NpcChat* storm = gGameRules->findNpcChat("Storm");
    // Level 1 and reputation 0 lie within Storm's ranges and the text fits, so the hash is the
    // only thing that can refuse here.
    EXPECT_FALSE(storm->matches(false, "Rain", hashStringNoCase("Snow"), 1, 0));
}

TEST_F(TownLifeTest, RandomChatTextDrawsEveryLineAndNothingFromAnEmptyGroup)
{
    createRules({{"Chats.gdb", "NpcChat", chatsText}});
    // A group without lines returns an empty text instead of drawing from an empty list, and its
    // chance is 0 because the chance is multiplied by the number of lines.
    EXPECT_EQ(gGameRules->findNpcChat("Shy")->getRandomText(), "");
    EXPECT_FLOAT_EQ(gGameRules->findNpcChat("Shy")->getChatChance(), 0.0f);

    const NpcChat* greeting = gGameRules->findNpcChat("Greeting");
    // The fixed seed makes the 200 draws the same in every run. An even draw gives about 100 of
    // each line, so the limit of 50 leaves plenty of room.
    setRandomSeed(0, 1234);
    int hello = 0;
    int welcome = 0;
    for (int i = 0; i < 200; ++i) {
        String text = greeting->getRandomText();
        // The comparison counts as 0 or 1, so each sum is the number of times its line was drawn.
        hello += text == "Hello";
        welcome += text == "Welcome";
    }
    // A sum of exactly 200 shows that no draw returned an empty or foreign text.
    EXPECT_EQ(hello + welcome, 200);
    EXPECT_GT(hello, 50);
    EXPECT_GT(welcome, 50);

    // The draw is on stream 0: the same seed gives the same line.
    setRandomSeed(0, 77);
    String first = greeting->getRandomText();
    setRandomSeed(0, 77);
    EXPECT_EQ(greeting->getRandomText(), first);
}

// ---- Gossip lines ----

TEST_F(TownLifeTest, DynamicChatCountsDownAndMatchesItsListeners)
{
    // A default line is inactive because its time is 0, so it needs timeLeft set before it counts
    // as gossip.
    DynamicNpcChat fresh;
    EXPECT_EQ(fresh.npcType, NpcTypeNone);
    EXPECT_EQ(fresh.text, "");
    EXPECT_FLOAT_EQ(fresh.timeLeft, 0.0f);
    EXPECT_FALSE(fresh.subject);
    EXPECT_EQ(fresh.covenant, nullptr);
    EXPECT_FALSE(fresh.isActive());

    DynamicNpcChat chat;
    chat.timeLeft = 1.0f;
    EXPECT_TRUE(chat.isActive());
    // 0.75 and 0.25 are exact in binary, so the time left reaches exactly 0 after the second
    // update. Steps such as 0.7 and 0.3 could leave a tiny remainder and make the last check
    // unreliable.
    chat.update(0.75f);
    EXPECT_TRUE(chat.isActive());
    chat.update(0.25f);
    EXPECT_FALSE(chat.isActive());

    // The covenants serve only as two distinct database entries to compare; they need no keys
    // beyond their type.
    createRules({{"Covenants.gdb", "Covenant", "Rebels { Type Covenant }\nLoyalists { Type Covenant }\n"}});
    DatabaseEntry* rebels = entry("Rebels");
    DatabaseEntry* loyalists = entry("Loyalists");
    ASSERT_NE(rebels, nullptr);
    ASSERT_NE(loyalists, nullptr);
    // Plain SafeClass objects are enough as subject and listener, since the match asks only
    // whether they are the same object.
    SafeClass hero;
    SafeClass stranger;
    // The rows start from a line that matches and change one condition at a time, so a failing row
    // points at its rule. A subject or covenant left null on the line puts no condition on the
    // listener, while one that is set has to be met.
    struct Case {
        const char* what;
        SafeClass* subject;
        DatabaseEntry* covenant;
        SafeClass* entity;
        DatabaseEntry* givenCovenant;
        int npcKind;
        // The line is refused if it contains this text. "xyz" does not occur in it and so leaves
        // the decision to the other fields; an empty text is contained in every string and
        // therefore always refuses.
        const char* excluded;
        bool matches;
    } cases[] = {
        {"about anybody", nullptr, nullptr, &stranger, nullptr, NpcTypeNormal, "xyz", true},
        {"about anybody, no entity given", nullptr, nullptr, nullptr, nullptr, NpcTypeNormal, "xyz", true},
        {"about the entity", &hero, nullptr, &hero, nullptr, NpcTypeNormal, "xyz", true},
        {"about someone else", &hero, nullptr, &stranger, nullptr, NpcTypeNormal, "xyz", false},
        {"other NPC kind", nullptr, nullptr, &hero, nullptr, NpcTypeGambler, "xyz", false},
        {"empty excluded text", nullptr, nullptr, &hero, nullptr, NpcTypeNormal, "", false},
        {"excluded text inside", nullptr, nullptr, &hero, nullptr, NpcTypeNormal, "dragon", false},
        {"excluded text is case-sensitive", nullptr, nullptr, &hero, nullptr, NpcTypeNormal, "DRAGON", true},
        {"about a covenant, none given", nullptr, rebels, &hero, nullptr, NpcTypeNormal, "xyz", false},
        {"about that covenant", nullptr, rebels, &hero, rebels, NpcTypeNormal, "xyz", true},
        {"about another covenant", nullptr, rebels, &hero, loyalists, NpcTypeNormal, "xyz", false},
        {"about no covenant, one given", nullptr, nullptr, &hero, loyalists, NpcTypeNormal, "xyz", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row builds its own line, so a subject or covenant from one row can't carry over
        // into the next.
        DynamicNpcChat gossip;
        gossip.npcType = NpcTypeNormal;
        // The word "dragon" has to stay in this text in lower case, because two rows of the table
        // depend on it.
        gossip.text = "Someone saw a dragon";
        gossip.timeLeft = 5.0f;
        gossip.setSubject(c.subject);
        gossip.setCovenant(c.covenant);
        EXPECT_EQ(gossip.matches(c.entity, c.givenCovenant, c.npcKind, c.excluded), c.matches);
    }
}

TEST_F(TownLifeTest, DynamicChatForgetsASubjectThatIsGoneAndCopiesItsFields)
{
    DynamicNpcChat gossip;
    gossip.npcType = NpcTypeNormal;
    gossip.text = "news";
    gossip.timeLeft = 3.0f;
    // The bystander is declared outside the inner block because it has to outlive the victim: it
    // is the listener both before and after the victim is gone.
    SafeClass bystander;
    {
        // The victim's lifetime ends with this block, and that destruction is the event under
        // test. The subject is a reference that empties itself when its object goes, not a bare
        // pointer that would be left dangling.
        SafeClass victim;
        gossip.setSubject(&victim);
        // The copy refers to the same victim rather than to a duplicate of it. Being declared
        // later, it is destroyed before the victim.
        DynamicNpcChat copy = gossip;
        EXPECT_EQ(copy.subject.get(), &victim);
        EXPECT_EQ(copy.text, "news");
        EXPECT_FLOAT_EQ(copy.timeLeft, 3.0f);
        // While the victim lives, the line is about someone else than the bystander and is
        // refused. The same call succeeds after the block.
        EXPECT_FALSE(gossip.matches(&bystander, nullptr, NpcTypeNormal, "xyz"));
    }
    // The subject's end leaves a line about nobody in particular.
    EXPECT_FALSE(gossip.subject);
    // With the subject emptied the line counts as one about anybody. Code that relies on a line
    // staying private to its subject has to allow for this change.
    EXPECT_TRUE(gossip.matches(&bystander, nullptr, NpcTypeNormal, "xyz"));
}

// ---- Personalities ----

const char* const personalityActivities = "Gossip { Type Activity }\n"
                                          "Steal { Type Activity }\n"
                                          "Pickpocket { Type Activity Base Steal }\n"
                                          "Dance { Type Activity }\n";

TEST_F(TownLifeTest, PersonalitiesResolveChatsAndActivitiesAndCheckTheirLists)
{
    // Chatty mixes names that resolve with names that don't: "Nobody" is no chat, "Greeting" is a
    // chat but no activity, and "Unknown" is nothing at all. Fickle names two activities but gives
    // one multiplier.
    createRules({{"Chats.gdb", "NpcChat", chatsText},
               {"Acts.gdb", "Activity", personalityActivities},
               {"People.gdb", "Personality",
                "Chatty { Type Personality SpawnChance 2.5 NpcChat Greeting NpcChat Nobody NpcChat Storm\n"
                "    IncompatiblePersonality Quiet IncompatiblePersonality Shy\n"
                "    ModifiedActivityName Gossip ModifiedActivityChanceMult 1\n"
                "    ModifiedActivityName Greeting ModifiedActivityChanceMult 2\n"
                "    ModifiedActivityName Unknown ModifiedActivityChanceMult 3 }\n"
                "Fickle { Type Personality SpawnChance 1 NpcChat Shy\n"
                "    ModifiedActivityName Gossip ModifiedActivityName Dance ModifiedActivityChanceMult 1 }\n"
                "Blank { Type Personality }\n"}});

    const Personality* chatty = record(gGameRules->personalities, "Chatty");
    ASSERT_NE(chatty, nullptr);
    EXPECT_FLOAT_EQ(chatty->spawnChance, 2.5f);
    // Unresolved chats are dropped, so positions in this list need not agree with the order of the
    // NpcChat keys. The activities below are treated differently.
    ASSERT_EQ(chatty->chats.size(), 2u); // "Nobody" is left out
    EXPECT_EQ(chatty->chats[0], gGameRules->findNpcChat("Greeting"));
    EXPECT_EQ(chatty->chats[1], gGameRules->findNpcChat("Storm"));
    // Incompatible personalities stay as names and are not resolved on loading. Neither of these
    // two is a personality in this pack, and both are kept.
    EXPECT_EQ(chatty->incompatiblePersonality, (Array<String>{"Quiet", "Shy"}));
    // One element per name: an NpcChat entry is not an activity, and an
    // unknown name gives null.
    EXPECT_EQ(chatty->activities, (Array<DatabaseEntry*>{entry("Gossip"), nullptr, nullptr}));
    // The bonuses are matched to the activities by position. The null entries above hold their
    // places, so 2 still belongs to the second name and 3 to the third; dropping them would shift
    // the later bonuses.
    EXPECT_EQ(chatty->activityChanceBonuses, (Array<float>{1.0f, 2.0f, 3.0f}));

    // Two activities, one bonus: both lists go, with a plain line.
    const Personality* fickle = record(gGameRules->personalities, "Fickle");
    ASSERT_NE(fickle, nullptr);
    // With counts that differ there is no telling which bonus belongs to which name, so no part of
    // the two lists is used.
    EXPECT_TRUE(fickle->activities.empty());
    EXPECT_TRUE(fickle->activityChanceBonuses.empty());
    EXPECT_EQ(fickle->chats.size(), 1u); // the rest of the record is kept
    EXPECT_EQ(log.countContaining("Activity name count doesn't match activity chance mult in Fickle"), 1);
    // The search in the plain texts compares whole lines, so it also fails if anything is added
    // around the message. The count above accepts the text inside a longer line.
    Strings printed = log.texts(LogPlain);
    EXPECT_NE(std::find(printed.begin(), printed.end(),
                        String("Activity name count doesn't match activity chance mult in Fickle")),
              printed.end());
    // The unknown names in Chatty are passed over without any log line that mentions the record.
    EXPECT_EQ(log.countContaining("Chatty"), 0);

    const Personality* blank = record(gGameRules->personalities, "Blank");
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(blank->chats.empty());
    EXPECT_FLOAT_EQ(blank->spawnChance, 0.0f);
    // The total adds the spawn chances of the whole list: 2.5 + 1 + 0 = 3.5. Blank has no
    // SpawnChance key and adds nothing.
    EXPECT_FLOAT_EQ(gGameRules->totalPersonalitySpawnChance, 3.5f);
}

TEST_F(TownLifeTest, IncompatibilityHoldsBothWaysIgnoringCase)
{
    // Only Brave names the other, and in lower case, so one entry has to serve for both directions
    // and any letter case. Calm names a personality that doesn't exist, which must harm nothing.
    createRules({{"People.gdb", "Personality",
                "Brave { Type Personality IncompatiblePersonality coward }\n"
                "Coward { Type Personality }\n"
                "Calm { Type Personality IncompatiblePersonality Nobody }\n"}});
    const Personality* brave = record(gGameRules->personalities, "Brave");
    const Personality* coward = record(gGameRules->personalities, "Coward");
    const Personality* calm = record(gGameRules->personalities, "Calm");
    // The rows ask each pair in both orders where it matters. A personality is compatible with
    // itself unless it lists itself, and a null on either side counts as compatible, so callers
    // may pass someone without a personality.
    struct Case {
        const Personality* a;
        const Personality* b;
        bool incompatible;
    } cases[] = {
        {brave, coward, true}, {coward, brave, true}, {brave, calm, false}, {calm, coward, false},
        {brave, brave, false}, {brave, nullptr, false}, {nullptr, coward, false}, {nullptr, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Personality::areIncompatible(c.a, c.b), c.incompatible)
            << (c.a ? c.a->getName() : "null") << " / " << (c.b ? c.b->getName() : "null");
}

TEST_F(TownLifeTest, PersonalityScalesTheChanceOfListedActivitiesAndTheirDescendants)
{
    // Pickpocket derives from Steal, so the two personalities try the link from both ends: Thief
    // lists the parent, Sneak lists the child, and lists it twice.
    createRules({{"Acts.gdb", "Activity", personalityActivities},
               {"People.gdb", "Personality",
                "Thief { Type Personality ModifiedActivityName Steal ModifiedActivityChanceMult 0.5\n"
                "    ModifiedActivityName Gossip ModifiedActivityChanceMult -1\n"
                "    ModifiedActivityName Missing ModifiedActivityChanceMult 9 }\n"
                "Sneak { Type Personality ModifiedActivityName Pickpocket ModifiedActivityChanceMult 1\n"
                "    ModifiedActivityName Pickpocket ModifiedActivityChanceMult 1 }\n"}});
    const Personality* thief = record(gGameRules->personalities, "Thief");
    const Personality* sneak = record(gGameRules->personalities, "Sneak");
    // A bonus of 0 or more multiplies by 1 + bonus, a negative one divides by 1 - bonus, so the
    // chance shrinks without reaching zero or below. Sneak's two entries compound: 2 x 2 x 2 = 8.
    struct Case {
        const Personality* personality;
        const char* activity;
        float chance;
    } cases[] = {
        {thief, "Steal", 3.0f},      // 2 x (1 + 0.5)
        {thief, "Gossip", 1.0f},     // 2 / (1 - (-1))
        {thief, "Dance", 2.0f},      // not listed
        {thief, "Pickpocket", 2.0f}, // derives from a listed one, but is not listed
        {sneak, "Steal", 8.0f},      // the listed Pickpocket derives from Steal; twice listed, twice applied
        {sneak, "Pickpocket", 8.0f},
        {sneak, "Dance", 2.0f},
    };
    for (const Case& c : cases) {
        // The chance is changed in place, so it has to be set back to 2 for every row.
        float chance = 2.0f;
        c.personality->modifyActivityChance(entry(c.activity), chance);
        EXPECT_FLOAT_EQ(chance, c.chance) << c.personality->getName() << " " << c.activity;
    }
    float chance = 2.0f;
    // Thief's list holds a null for "Missing", with a bonus of 9. A null activity must not be
    // taken as equal to that entry, or the chance would become 2 x (1 + 9) = 20.
    thief->modifyActivityChance(nullptr, chance);
    EXPECT_FLOAT_EQ(chance, 2.0f);
}

// ---- Activities and crimes ----

const char* const crimesText = "Theft { Type Crime Text \"$$CrimeTheft$$\" VictimReputationChange -30\n"
                               "    TownReputationChange -10 CaughtHappinessChange -15 FineMult 2.5 }\n"
                               "Loitering { Type Crime }\n";

TEST_F(TownLifeTest, ActivityReadsEveryKeyAndLinksItsCrime)
{
    // Heist gives the keys values that differ within each group, so two fields read from each
    // other's key would show up. Idle names an activity as its crime and Mischief a name that
    // doesn't exist.
    createRules({{"Acts.gdb", "Activity",
                "Heist { Type Activity MinHappiness 5 MaxHappiness 60 MinMoneyMult 0.5 MaxMoneyMult 2\n"
                "    RequiresNoHappyMarriage 1 UseWeight 3 HappinessChange 4 TargetHappinessChange -6\n"
                "    ThirdPartyHappinessChange -1 ChanceToContinue 0.3 ContinueTime 12\n"
                "    StatusEffectName Nervous StatusEffectChance 0.2 QuestName QuestA QuestName QuestB\n"
                "    TraitorQuestName Betrayal SolveQuest 1 QuestSuccessMult 1.5 QuestFailureMult 0.5\n"
                "    QuestNothingMult 0.75 QuestMinTimeNeeded 30 RandomTargetNpc 1 RandomThirdPartyNpc 1\n"
                "    RandomTargetPlayer 1 LeaveTown 1 Gamble 1 GambleWinHappinessChange 7\n"
                "    GambleLoseHappinessChange -7 GambleWinMoneyChangeMult 0.4 GambleLoseMoneyChangeMult -0.4\n"
                "    Marriage 1 Divorce 1 Steal 1 StealSuccessChance 0.6 StealNormalMult 0.2 StealMinMult 0.05\n"
                "    WalkToTarget 1 NeedNpcType gambler MoneyChangeMinMult -0.3 MoneyChangeMaxMult 0.3\n"
                "    ReputationChange 1 ReputationChangeTarget 2 ReputationChangeTargetForThirdParty 3\n"
                "    ReputationChangeThirdParty 4 ReputationChangeThirdPartyForTarget 5\n"
                "    ReputationChangeForThirdParty 6 ReputationChangeGambleLose 7 PrintText \"robs a vault\"\n"
                "    PickTargetMultMoreMoney 1.1 PickTargetMultGoodReputation 1.2 PickTargetMultBadReputation 1.3\n"
                "    PickTargetMultCloseDistance 1.4 PickTargetOppositeGender 1 PickThirdPartyMultMoreMoney 2.1\n"
                "    PickThirdPartyMultGoodReputation 2.2 PickThirdPartyMultBadReputation 2.3\n"
                "    PickThirdPartyMultCloseDistance 2.4 PickThirdPartyOppositeGender 1\n"
                "    ReputationChangeTargetSuitor 8 ReputationChangeTargetSpouse 9 Crime Theft }\n"
                "Idle { Type Activity Crime Idle }\n"
                "Mischief { Type Activity Crime Nothing }\n"},
               {"Crimes.gdb", "Crime", crimesText}});

    const Activity* heist = record(gGameRules->activities, "Heist");
    ASSERT_NE(heist, nullptr);
    EXPECT_EQ(heist->minHappiness, 5);
    EXPECT_EQ(heist->maxHappiness, 60);
    EXPECT_FLOAT_EQ(heist->minMoneyMult, 0.5f);
    EXPECT_FLOAT_EQ(heist->maxMoneyMult, 2.0f);
    EXPECT_TRUE(heist->requiresNoHappyMarriage);
    EXPECT_FLOAT_EQ(heist->useWeight, 3.0f);
    EXPECT_FLOAT_EQ(heist->happinessChange, 4.0f);
    EXPECT_FLOAT_EQ(heist->targetHappinessChange, -6.0f);
    EXPECT_FLOAT_EQ(heist->thirdPartyHappinessChange, -1.0f);
    EXPECT_FLOAT_EQ(heist->chanceToContinue, 0.3f);
    EXPECT_FLOAT_EQ(heist->continueTime, 12.0f);
    EXPECT_EQ(heist->statusEffectName, "Nervous");
    EXPECT_FLOAT_EQ(heist->statusEffectChance, 0.2f);
    // A key that appears several times is read as a list, in the order of the text.
    EXPECT_EQ(heist->questName, (Array<String>{"QuestA", "QuestB"}));
    EXPECT_EQ(heist->traitorQuestName, "Betrayal");
    EXPECT_TRUE(heist->solveQuest);
    EXPECT_FLOAT_EQ(heist->questSuccessMult, 1.5f);
    EXPECT_FLOAT_EQ(heist->questFailureMult, 0.5f);
    EXPECT_FLOAT_EQ(heist->questNothingMult, 0.75f);
    EXPECT_FLOAT_EQ(heist->questMinTimeNeeded, 30.0f);
    // These flags are checked together, so a failure here says only that at least one of the three
    // was not read.
    EXPECT_TRUE(heist->randomTargetNpc && heist->randomThirdPartyNpc && heist->randomTargetPlayer);
    EXPECT_TRUE(heist->leaveTown && heist->gamble);
    EXPECT_FLOAT_EQ(heist->gambleWinHappinessChange, 7.0f);
    EXPECT_FLOAT_EQ(heist->gambleLoseHappinessChange, -7.0f);
    EXPECT_FLOAT_EQ(heist->gambleWinMoneyChangeMult, 0.4f);
    EXPECT_FLOAT_EQ(heist->gambleLoseMoneyChangeMult, -0.4f);
    EXPECT_TRUE(heist->marriage && heist->divorce && heist->steal);
    EXPECT_FLOAT_EQ(heist->stealSuccessChance, 0.6f);
    EXPECT_FLOAT_EQ(heist->stealNormalMult, 0.2f);
    EXPECT_FLOAT_EQ(heist->stealMinMult, 0.05f);
    EXPECT_TRUE(heist->walkToTarget);
    // The word is written in lower case in the record and still finds its NPC kind.
    EXPECT_EQ(heist->needNpcType, NpcTypeGambler);
    EXPECT_FLOAT_EQ(heist->moneyChangeMinMult, -0.3f);
    EXPECT_FLOAT_EQ(heist->moneyChangeMaxMult, 0.3f);
    // The nine reputation changes carry the numbers 1 to 9, because their names are easily
    // mistaken for one another. The last two are checked further down, after the picking weights.
    EXPECT_FLOAT_EQ(heist->reputationChange, 1.0f);
    EXPECT_FLOAT_EQ(heist->reputationChangeTarget, 2.0f);
    EXPECT_FLOAT_EQ(heist->reputationChangeTargetForThirdParty, 3.0f);
    EXPECT_FLOAT_EQ(heist->reputationChangeThirdParty, 4.0f);
    EXPECT_FLOAT_EQ(heist->reputationChangeThirdPartyForTarget, 5.0f);
    EXPECT_FLOAT_EQ(heist->reputationChangeForThirdParty, 6.0f);
    EXPECT_FLOAT_EQ(heist->reputationChangeGambleLose, 7.0f);
    EXPECT_EQ(heist->printText, "robs a vault");
    // The weights for the target start with 1 and those for the third party with 2, so a mix-up of
    // the two sides would be visible in the number.
    EXPECT_FLOAT_EQ(heist->pickTargetMultMoreMoney, 1.1f);
    EXPECT_FLOAT_EQ(heist->pickTargetMultGoodReputation, 1.2f);
    EXPECT_FLOAT_EQ(heist->pickTargetMultBadReputation, 1.3f);
    EXPECT_FLOAT_EQ(heist->pickTargetMultCloseDistance, 1.4f);
    EXPECT_TRUE(heist->pickTargetOppositeGender);
    EXPECT_FLOAT_EQ(heist->pickThirdPartyMultMoreMoney, 2.1f);
    EXPECT_FLOAT_EQ(heist->pickThirdPartyMultGoodReputation, 2.2f);
    EXPECT_FLOAT_EQ(heist->pickThirdPartyMultBadReputation, 2.3f);
    EXPECT_FLOAT_EQ(heist->pickThirdPartyMultCloseDistance, 2.4f);
    EXPECT_TRUE(heist->pickThirdPartyOppositeGender);
    EXPECT_FLOAT_EQ(heist->reputationChangeTargetSuitor, 8.0f);
    EXPECT_FLOAT_EQ(heist->reputationChangeTargetSpouse, 9.0f);
    // The crime is named before the Crime file is read.
    EXPECT_EQ(heist->crime, entry("Theft"));

    // A name of another entry type, or of nothing, gives no crime; an
    // activity without keys reads zeros.
    EXPECT_EQ(record(gGameRules->activities, "Idle")->crime, nullptr);
    // A record without the key and a record with an unknown crime both end with a null crime, so
    // code that uses the field has to test it first.
    const Activity* mischief = record(gGameRules->activities, "Mischief");
    EXPECT_EQ(mischief->crime, nullptr);
    EXPECT_EQ(mischief->needNpcType, NpcTypeNone);
    EXPECT_TRUE(mischief->questName.empty());
    EXPECT_FALSE(mischief->steal);
    // The loop turns each logged error into a test failure that shows its text. The two bad crime
    // names above are therefore expected to pass without an error.
    for (const String& line : log.texts(LogErrorLevel))
        ADD_FAILURE() << line;

    const Crime* theft = record(gGameRules->crimes, "Theft");
    ASSERT_NE(theft, nullptr);
    // The record keeps the $$ markers around the key; they have to be taken off before the key is
    // looked up among the translations.
    EXPECT_EQ(theft->text, "$$CrimeTheft$$");
    EXPECT_FLOAT_EQ(theft->victimReputationChange, -30.0f);
    EXPECT_FLOAT_EQ(theft->townReputationChange, -10.0f);
    EXPECT_FLOAT_EQ(theft->caughtHappinessChange, -15.0f);
    EXPECT_FLOAT_EQ(theft->fineMult, 2.5f);
    const Crime* loitering = record(gGameRules->crimes, "Loitering");
    // Keys that are left out read as an empty text and 0, so a crime without FineMult has a
    // multiplier of 0, not 1.
    EXPECT_EQ(loitering->text, "");
    EXPECT_FLOAT_EQ(loitering->fineMult, 0.0f);
}

TEST_F(TownLifeTest, UnknownNeedNpcTypeIsReportedAndReadsAsNone)
{
    createRules({{"Acts.gdb", "Activity", "Odd { Type Activity NeedNpcType Juggler }\n"}});
    // A word that is no NPC kind leaves the activity with the same value as one that has no
    // NeedNpcType key.
    EXPECT_EQ(record(gGameRules->activities, "Odd")->needNpcType, NpcTypeNone);
    // The message has to name the word itself, and to appear once only.
    EXPECT_EQ(log.countContaining("Juggler"), 1);
}

TEST_F(TownLifeTest, ActivityRangesIncludeTheirBounds)
{
    // Stroll has its bounds well away from whole numbers (7.5, 16.5, 12.5, 27.5), so a small float
    // error in 0.5 or 1.1 can't move a rounded bound. Broke covers money below zero.
    createRules({{"Acts.gdb", "Activity",
                "Stroll { Type Activity MinHappiness 20 MaxHappiness 40 MinMoneyMult 0.5 MaxMoneyMult 1.1 }\n"
                "Broke { Type Activity MinMoneyMult -1 MaxMoneyMult 0 }\n"}});
    const Activity* stroll = record(gGameRules->activities, "Stroll");
    const Activity* broke = record(gGameRules->activities, "Broke");
    for (auto c : std::vector<std::pair<int, bool>>{{19, false}, {20, true}, {30, true}, {40, true}, {41, false}})
        EXPECT_EQ(stroll->isHappinessInRange(c.first), c.second) << c.first;

    // The multipliers apply to the average drop at the level asked for, which at level 3 is 15 + 2
    // x 5 = 25. Rounding both bounds down lets 7 in at level 1 though it is below 7.5, and keeps
    // 17 out.
    struct Case {
        const Activity* activity;
        int money;
        int level;
        bool inRange;
    } cases[] = {
        // Level 1: average 15; floor(7.5) = 7 .. floor(16.5) = 16.
        {stroll, 6, 1, false},
        {stroll, 7, 1, true},
        {stroll, 16, 1, true},
        {stroll, 17, 1, false},
        // Level 3: average 25; floor(12.5) = 12 .. floor(27.5) = 27.
        {stroll, 11, 3, false},
        {stroll, 12, 3, true},
        {stroll, 27, 3, true},
        {stroll, 28, 3, false},
        // Debts: floor(-15) .. 0.
        {broke, -15, 1, true},
        {broke, -16, 1, false},
        {broke, 0, 1, true},
        {broke, 1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.activity->isMoneyInRange(c.money, c.level), c.inRange)
            << c.activity->getName() << " " << c.money << " at level " << c.level;
}

TEST_F(TownLifeTest, ActivityDrawsStayInTheirRanges)
{
    createRules({{"Acts.gdb", "Activity",
                "Work { Type Activity ContinueTime 10 MoneyChangeMinMult -0.5 MoneyChangeMaxMult 0.25 }\n"
                "Nap { Type Activity }\n"}});
    const Activity* work = record(gGameRules->activities, "Work");
    setRandomSeed(0, 4242);
    // Both start values lie outside the possible draws, so the first draw replaces them.
    float lowest = 100.0f;
    float highest = -100.0f;
    for (int i = 0; i < 500; ++i) {
        // The time is spread by a tenth to either side of ContinueTime: a base of 10 gives 9 up
        // to, but not including, 11.
        float time = work->getContinueTime();
        EXPECT_GE(time, 9.0f);
        EXPECT_LT(time, 11.0f);
        lowest = std::min(lowest, time);
        highest = std::max(highest, time);
        // The multiplier is drawn between the two keys, so with these values an activity may
        // either cost money or bring it in.
        float mult = work->getMoneyChangeMult();
        EXPECT_GE(mult, -0.5f);
        EXPECT_LT(mult, 0.25f);
    }
    // Both sides of the base time are reached.
    EXPECT_LT(lowest, 9.5f);
    // Without these two checks a function that returned the base time of 10 each time would pass
    // all the range checks in the loop.
    EXPECT_GT(highest, 10.5f);

    // Where both ends of a range are equal the draw has only one result, and no spread is added to
    // a base time of 0.
    const Activity* nap = record(gGameRules->activities, "Nap");
    EXPECT_FLOAT_EQ(nap->getContinueTime(), 0.0f);
    EXPECT_FLOAT_EQ(nap->getMoneyChangeMult(), 0.0f);
}

TEST_F(TownLifeTest, TargetAndThirdPartyWeightsCountOnlyMoneyAndReputation)
{
    // Rich shows that a weight as small as 0.1 is enough, and Negative that one below 0 is not.
    // Near has only distance weights, which both queries leave out.
    createRules({{"Acts.gdb", "Activity",
                "None { Type Activity }\n"
                "Rich { Type Activity PickTargetMultMoreMoney 0.1 }\n"
                "Liked { Type Activity PickTargetMultGoodReputation 1 }\n"
                "Disliked { Type Activity PickThirdPartyMultBadReputation 1 }\n"
                "Near { Type Activity PickTargetMultCloseDistance 5 PickThirdPartyMultCloseDistance 5 }\n"
                "Negative { Type Activity PickTargetMultMoreMoney -1 PickThirdPartyMultGoodReputation -1 }\n"
                "Both { Type Activity PickTargetMultBadReputation 2 PickThirdPartyMultMoreMoney 2 }\n"}});
    // The two sides are asked separately, so a weight for the target must not switch on the third
    // party's and the reverse. Both uses one weight on each side.
    struct Case {
        const char* activity;
        bool target;
        bool thirdParty;
    } cases[] = {
        {"None", false, false},  {"Rich", true, false},      {"Liked", true, false}, {"Disliked", false, true},
        {"Near", false, false},  {"Negative", false, false}, {"Both", true, true},
    };
    for (const Case& c : cases) {
        const Activity* activity = record(gGameRules->activities, c.activity);
        // The ASSERT names no row, but it stops the test before a null record is used in the two
        // checks below.
        ASSERT_NE(activity, nullptr);
        EXPECT_EQ(activity->usesTargetWeights(), c.target) << c.activity;
        EXPECT_EQ(activity->usesThirdPartyWeights(), c.thirdParty) << c.activity;
    }
}

TEST_F(TownLifeTest, QuestNamesAreDrawnByTheirQuestsChances)
{
    // A quest weighs the sum of its two chances: Hunt has 1 + 2 = 3, and Delivery 3 + 0 = 3.
    // Rescue sets both to 0 and Escort leaves them out, which comes to the same.
    createRules({{"Quests.gdb", "Quest",
                "Rescue { Type Quest RandomQuestChance 0 RandomEventChance 0 }\n"
                "Escort { Type Quest }\n"
                "Hunt { Type Quest RandomQuestChance 1 RandomEventChance 2 }\n"
                "Delivery { Type Quest RandomQuestChance 3 }\n"},
               {"Acts.gdb", "Activity",
                "Bored { Type Activity }\n"
                "Errand { Type Activity QuestName Nowhere }\n"
                "Idle { Type Activity QuestName Rescue QuestName Escort }\n"
                "Jobs { Type Activity QuestName Nowhere QuestName Hunt QuestName Delivery }\n"}});
    EXPECT_EQ(record(gGameRules->activities, "Bored")->pickQuestName(), "");
    // A single name needs no quest behind it.
    EXPECT_EQ(record(gGameRules->activities, "Errand")->pickQuestName(), "Nowhere");

    // Nothing weighs anything: the draw is 0, reached at the first name.
    const Activity* idle = record(gGameRules->activities, "Idle");
    // No seed is set here because the result doesn't depend on the draw. Repeating it shows that
    // Escort is never reached.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(idle->pickQuestName(), "Rescue");

    // Weights 0 (no quest), 3 and 3: the unknown name only on a draw of 0.
    const Activity* jobs = record(gGameRules->activities, "Jobs");
    // Nowhere stands first with a weight of 0, so a draw of exactly 0 would pick it. The fixed
    // seed keeps the check for a full 400 below repeatable.
    setRandomSeed(0, 99);
    int hunt = 0;
    int delivery = 0;
    for (int i = 0; i < 400; ++i) {
        String name = jobs->pickQuestName();
        hunt += name == "Hunt";
        delivery += name == "Delivery";
    }
    EXPECT_EQ(hunt + delivery, 400);
    // Equal weights put each quest near 200 of the 400 draws, so 140 tolerates chance but not a
    // lopsided draw. Using only one of the two chances would give 1 to 3 or 2 to 0 and fail.
    EXPECT_GT(hunt, 140);
    EXPECT_GT(delivery, 140);
}

// ---- The shipped pack ----

TEST_F(TownLifeTest, ShippedTownLifeRecordsLoadCleanlyAndLinkUp)
{
    // The database has to be loaded before the rules are created, because the rules build their
    // records from its entries.
    loadDatabase(VOIDWAKE_SOURCE_DATA);
    GameRules::create();
    ASSERT_NE(gGameRules, nullptr);
    for (const auto& line : log.lines())
        EXPECT_LT(line.first, LogWarningLevel) << line.second;
    // The message about differing counts is logged as a plain line, so it is looked for by its
    // text and not left to the level check above.
    EXPECT_EQ(log.countContaining("doesn't match"), 0);

    // The loops below would pass without checking anything if a list were empty, so that case ends
    // the test here.
    ASSERT_FALSE(gGameRules->npcChats.empty());
    ASSERT_FALSE(gGameRules->personalities.empty());
    ASSERT_FALSE(gGameRules->activities.empty());
    ASSERT_FALSE(gGameRules->crimes.empty());

    bool greeting = false;
    for (const NpcChat* chat : gGameRules->npcChats) {
        SCOPED_TRACE(chat->getName());
        // Level 1 and reputation 0 stand for the new player. The empty type and the hash of 0 have
        // no effect, as any greeting will do.
        greeting = greeting || chat->matches(true, "", 0, 1, 0);
        EXPECT_FALSE(chat->chatText.empty());
        EXPECT_GT(chat->getChatChance(), 0.0f);
    }
    EXPECT_TRUE(greeting); // a new player is greeted

    // Every name a record gives leads somewhere.
    for (const Personality* personality : gGameRules->personalities) {
        SCOPED_TRACE(personality->getName());
        Array<String> chatNames;
        personality->getDatabaseEntry()->getStringList("NpcChat", chatNames, true);
        // Unknown chat names are dropped on loading, so equal counts prove that each name given
        // was found.
        EXPECT_EQ(personality->chats.size(), chatNames.size());
        // Unknown activities leave a null in the list instead, so here the search for null does
        // the same job.
        EXPECT_EQ(personality->activities.find(nullptr), -1);
        EXPECT_GT(personality->spawnChance, 0.0f);
        // These names are never resolved on loading, so a misspelt one would go unnoticed unless
        // it is looked up here.
        for (const String& name : personality->incompatiblePersonality)
            EXPECT_NE(gGameRules->findPersonality(name), nullptr) << name;
    }
    for (const Activity* activity : gGameRules->activities) {
        SCOPED_TRACE(activity->getName());
        // The name is read from the raw entry because a null crime alone doesn't tell an activity
        // without the key from one with a wrong name.
        String crime = activity->getDatabaseEntry()->getString("Crime");
        if (!crime.empty()) {
            EXPECT_NE(gGameRules->findCrime(activity->crime), nullptr) << crime;
        }
        // With the bounds reversed no happiness could be in range, and the activity could never
        // fit anyone.
        EXPECT_LE(activity->minHappiness, activity->maxHappiness);
        EXPECT_GT(activity->useWeight, 0.0f);
    }
}

// The English texts of every line, activity, crime and planet name shipped.
TEST_F(TownLifeTest, ShippedTextsAreTranslated)
{
    loadDatabase(VOIDWAKE_SOURCE_DATA);
    GameRules::create();
    ASSERT_NE(gGameRules, nullptr);
    // The translations are started on their own here; without them gLocalizationSystem could not
    // be used below, so a failed start ends the test.
    ASSERT_TRUE(engine.start(TestSystem::Localization));

    // The keys are gathered from all records first and checked in one loop, so a single run lists
    // every text without a translation.
    Strings keys;
    // Chat lines are plain keys and go in as they stand. The texts of activities, crimes and
    // planet types pass through removeKeyMarkers first, since they may be wrapped in markers like
    // $$CrimeTheft$$.
    for (const NpcChat* chat : gGameRules->npcChats)
        for (const String& line : chat->chatText)
            keys.push_back(line);
    for (const Activity* activity : gGameRules->activities)
        keys.push_back(LocalizationSystem::removeKeyMarkers(activity->printText));
    for (const Crime* crime : gGameRules->crimes)
        keys.push_back(LocalizationSystem::removeKeyMarkers(crime->text));
    for (const PlanetType* type : gGameRules->planetTypes)
        keys.push_back(LocalizationSystem::removeKeyMarkers(type->name));
    // The planet size keys are put together from a number and stand in no record, so they are
    // added by hand: the pattern that joins size and type, and the names of sizes 1 to 5.
    keys.push_back("PlanetSizeTypeName");
    for (int size = 1; size <= 5; ++size)
        keys.push_back(formatString("PlanetSizeName%d", size));
    for (const String& key : keys)
        EXPECT_TRUE(gLocalizationSystem->hasTranslation(key)) << key;

    // This follows one name all the way: size 4 supplies "Large", the planet type its own name,
    // and the pattern joins them. A key that exists but is filled in wrongly would pass the loop
    // above and fail here.
    const PlanetType* terran = gGameRules->findPlanetType("PlanetTerran");
    ASSERT_NE(terran, nullptr);
    UCString expected;
    expected.setFromString("Large Terran World");
    EXPECT_EQ(gLocalizationSystem->translateText(terran->getSizeTypeName(4)), expected);
}

} // namespace
