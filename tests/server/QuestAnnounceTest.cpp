// The start announcement of a new quest: the key chosen for a quest started
// by another, the conditions that keep a line back while the start's
// consequences still run, the sound that follows only a sent line, and the
// arguments each quest type's line carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "assets/LocalizationSystem.h"
#include "rules/QuestDefinition.h"

#include "PlayerTestHelpers.h"
#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_announce_test {

namespace {

// Raw entry text for the pack copy's Quest database, one entry per announcement rule.
// DuplicatesAllowed lets a test make an entry again while earlier quests of it are still listed.
// AnnounceParent and AnnounceFollow carry no Announce key, so the lines counted below belong to
// the quest under test. OnStartQuestChance 1 makes the follow-on certain, which lets the tests
// expect exact counts.
const char* const questEntries = R"(
AnnounceParent
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
}
AnnounceChild
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    Announce                 1
    AnnounceText             AnnounceChildText
}
AnnounceStarter
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    Announce                 1
    AnnounceText             AnnounceStarterText
    AnnounceSound            Sounds/announce.wav
    OnStartQuestName         AnnounceFollow
    OnStartQuestChance       1
}
AnnounceHiddenShown
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    Announce                 1
    AnnounceEvenWhenHidden   1
    AnnounceText             AnnounceStarterText
}
AnnounceOnPlanets
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    Announce                 1
    AnnounceText             AnnounceStarterText
    StartQuestOnAllPlanets   AnnounceFollow
    DontAnnounceIfNoStartedQuests 1
}
AnnounceFollow
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
}
AnnounceCentred
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    Announce                 1
    AnnounceText             AnnounceStarterText
    CenterAnnouncement       1
    AnnounceCovenant         1
}
AnnounceTyped
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    Announce                 1
    AnnounceText             AnnounceTypedText
}
)";

// Both "From" forms of the child's key are localized; the pack copy gets
// them beside its own texts before the systems start.
const char* const extraTexts = "AnnounceChildTextFromAnnounceParent \"From the parent definition\"\n"
                               "AnnounceChildTextFromKillMonsters \"From the parent's type\"\n";

class QuestAnnounceTest : public QuestTestWorld {
  protected:
    // The order matters: the pack copy is written in full first, then the world is made from it,
    // then localization starts from the same folder. A failed ASSERT here ends the set-up, and
    // gtest then skips the test body, so the tests need not check player or players for null.
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("quest-announce", "Quests.gdb", "Quest", questEntries);
        ASSERT_FALSE(pack.empty());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any system opens the folder.
        std::ofstream(std::filesystem::path(pack.c_str()) / "Loc" / "English" / "AnnounceTest.trn")
            << extraTexts;
        ASSERT_TRUE(world.make(pack));
        ASSERT_TRUE(world.engine.start(TestSystem::Localization, pack));
        // Follow-on quests are made through the board's own attempts. Several tries keep one
        // failed set-up from upsetting the exact counts.
        settingsOf(game()).createQuestTries = 20;
        player = world.addPlayer(Position(1, Vector2(200.0f, 200.0f)), 5);
        ASSERT_NE(player, nullptr);
        // The player joins a covenant marked as player controlled, because the treaties between
        // this covenant and the giver's decide in the tests below whether a line arrives.
        players = addCovenant();
        players->playerControlled = true;
        player->setCovenantIndex(players->covenantIndex);
    }

    // A quest of the entry not yet in the list, without its kind's start.
    Quest* make(const char* name, QuestType type = QuestTypeNone)
    {
        Quest* quest = world.makeQuest(name, 2);
        // QuestTypeNone means keep the type of the entry, which is KillMonsters for all of them.
        if (type != QuestTypeNone)
            quest->questType = type;
        // The quest is on no list, so the caller owns it and has to delete it.
        return quest;
    }
    // Unlike make, this hands the quest to the board, so the test must not delete it.
    Quest* place(const char* name)
    {
        Quest* quest = make(name);
        game().getQuestBoard().addQuest(quest, nullptr);
        return quest;
    }
    int questsOf(const char* name)
    {
        // Quests are matched by the address of their database entry, and empty places in the list
        // are skipped.
        DatabaseEntry* wanted = entry(name);
        return static_cast<int>(
            std::count_if(game().getQuestBoard().quests.begin(), game().getQuestBoard().quests.end(),
                          [&](const Quest* q) { return q && q->definitionEntry == wanted; }));
    }
    // Counts the player's lines that contain the text, so a short text also matches every longer
    // key that begins with it.
    int linesWith(const char* text) { return world.connection.linesWith(player, text); }
    int announceSounds() const
    {
        const auto& sounds = world.connection.sounds;
        // The sound is compared by its full name, which AnnounceStarter alone among the entries
        // sets.
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), String("Sounds/announce.wav")));
    }

    TestPlayer* player = nullptr;
    Covenant* players = nullptr;
};

TEST_F(QuestAnnounceTest, AQuestStartedByAnotherTakesTheParentDefinitionsKey)
{
    Quest* parent = place("AnnounceParent");
    world.connection.clear();
    // Both "From" keys have a text, so the counts below show which one wins: the key naming the
    // parent's definition goes before the key naming the parent's type.
    Quest* child = make("AnnounceChild");
    child->announceStart(parent, false);
    EXPECT_EQ(linesWith("AnnounceChildTextFromAnnounceParent"), 1);
    EXPECT_EQ(linesWith("AnnounceChildTextFromKillMonsters"), 0);
    world.connection.clear();
    child->announceStart(nullptr, false);
    // The plain key is also the beginning of both "From" keys, so this count alone would accept
    // them too. The next check rules that out.
    EXPECT_EQ(linesWith("$$AnnounceChildText"), 1) << "no parent: the plain key";
    EXPECT_EQ(linesWith("AnnounceChildTextFrom"), 0);
    // The child never joined the board, so nothing else frees it.
    delete child;
}

TEST_F(QuestAnnounceTest, AHiddenQuestStartsItsFollowOnsButIsAnnouncedOnlyWhenAllowed)
{
    struct Case {
        const char* entry;
        bool announced;
        int followOns;
    };
    // The starter lacks AnnounceEvenWhenHidden: it stays silent yet still starts its one
    // AnnounceFollow. The second entry has the key but names no follow-on, so it sends a line and
    // starts nothing.
    const Case cases[] = {{"AnnounceStarter", false, 1}, {"AnnounceHiddenShown", true, 0}};
    for (const Case& c : cases) {
        world.connection.clear();
        // Follow-ons stay on the board after their starter is deleted, so only the difference to
        // this count belongs to the case.
        const int before = questsOf("AnnounceFollow");
        Quest* quest = make(c.entry);
        quest->hidden = true;
        // The true in the second argument does not lift the hidden rule: the starter still expects
        // no line.
        quest->announceStart(nullptr, true);
        EXPECT_EQ(linesWith("AnnounceStarterText"), c.announced ? 1 : 0) << c.entry;
        EXPECT_EQ(questsOf("AnnounceFollow") - before, c.followOns) << c.entry;
        delete quest;
    }
}

TEST_F(QuestAnnounceTest, NoStartedQuestOnTheGiversPlanetsKeepsTheLineBackEvenWhenForced)
{
    // The two rounds differ only in the planet. Each makes a fresh covenant, so a planet from one
    // round cannot count in the other.
    for (bool withPlanet : {false, true}) {
        world.connection.clear();
        Covenant* giverSide = addCovenant();
        // Peace is set from both sides, so the players know the giver's covenant. A missing line
        // can then come only from the lack of started quests, not from an unknown giver.
        giverSide->setTreaty(players->covenantIndex, CovenantTreatyPeace);
        players->setTreaty(giverSide->covenantIndex, CovenantTreatyPeace);
        Actor* giver = addActor();
        giver->setCovenantIndex(giverSide->covenantIndex);
        if (withPlanet)
            giverSide->addMember(addPlanet(giverSide));
        const int before = questsOf("AnnounceFollow");
        Quest* quest = make("AnnounceOnPlanets");
        // The giver's covenant is the one whose planets get the follow-on: with one planet one
        // quest starts and the line goes out, with none both counts stay at 0.
        quest->npc1 = giver;
        quest->announceStart(nullptr, true);
        EXPECT_EQ(questsOf("AnnounceFollow") - before, withPlanet ? 1 : 0);
        EXPECT_EQ(linesWith("AnnounceStarterText"), withPlanet ? 1 : 0)
            << (withPlanet ? "started" : "none started");
        delete quest;
    }
}

TEST_F(QuestAnnounceTest, TheSoundFollowsOnlyALineThatWasSent)
{
    // No treaty is ever set for this covenant, which is what makes it unknown to the players.
    Covenant* stranger = addCovenant();
    Covenant* known = addCovenant();
    known->setTreaty(players->covenantIndex, CovenantTreatyPeace);
    players->setTreaty(known->covenantIndex, CovenantTreatyPeace);
    struct Case {
        const char* what;
        Covenant* giverSide;
        int lines;
    };
    const Case cases[] = {{"a covenant the players never met", stranger, 0},
                          {"a covenant they know", known, 1}};
    for (const Case& c : cases) {
        world.connection.clear();
        Quest* quest = make("AnnounceStarter");
        // A planet serves as giver here, and the covenant it was added to decides whether the
        // players may hear of the quest.
        quest->npc1 = addPlanet(c.giverSide);
        quest->announceStart(nullptr, false);
        EXPECT_EQ(linesWith("AnnounceStarterText"), c.lines) << c.what;
        // The same number is expected for lines and sounds, so a sound without its line fails the
        // first case.
        EXPECT_EQ(announceSounds(), c.lines) << c.what;
        delete quest;
    }
}

TEST_F(QuestAnnounceTest, ACentredLineNamesTheGiversCovenantAndReachesEveryone)
{
    // The players never met this covenant: a centred line goes out anyway.
    Covenant* giverSide = addCovenant();
    Quest* quest = make("AnnounceCentred");
    quest->npc1 = addPlanet(giverSide);
    quest->announceStart(nullptr, false);
    const String covenantName = game().getCovenantName(giverSide->covenantIndex);
    // The quest has no names, so both arguments of the KillMonsters line are empty. The giver's
    // covenant follows in brackets after the key, not as a further argument.
    const String text = LocalizationSystem::makeKey("AnnounceStarterText", "%s %s", "", "") +
                        formatString(" (%s)", covenantName.c_str());
    // The expected text is built by the function that formats news lines, so a wrong message kind,
    // centring flag or covenant index fails the test as well as a wrong text.
    const String line = WorldNews::makeMessageLine(text, WorldNews::MessageOwnNews, true, 7, giverSide->covenantIndex, -1);
    EXPECT_EQ(linesWith(line.c_str()), 1) << line;
    delete quest;
}

TEST_F(QuestAnnounceTest, EachTypeSendsItsOwnArguments)
{
    Covenant* giverSide = addCovenant();
    Covenant* targetSide = addCovenant();
    // Both covenants must be known to the players, or the line would be held back before its
    // arguments could be compared.
    for (Covenant* c : {giverSide, targetSide}) {
        c->setTreaty(players->covenantIndex, CovenantTreatyPeace);
        players->setTreaty(c->covenantIndex, CovenantTreatyPeace);
    }
    const String first = "Ann";
    const String second = "Bo";
    const String cov1 = game().getCovenantName(giverSide->covenantIndex);
    const String cov2 = game().getCovenantName(targetSide->covenantIndex);
    struct Case {
        QuestType type;
        const char* format;
        // The number of arguments also picks the makeKey call below, so it has to agree with the
        // placeholders in format.
        Array<String> arguments;
    };
    // Rows list the arguments in the order they are sent. Delivery, for example, sends names[1],
    // names[0], the giver's covenant and the target's, giving "Bo", "Ann", cov1, cov2. A null
    // format stands for a key without arguments.
    const Case cases[] = {
        {QuestTypeSiege, "%s", {"7"}},
        {QuestTypeRenegadeAttack, "%s", {first}},
        {QuestTypeDelivery, "%s %s %s %s", {second, first, cov1, cov2}},
        {QuestTypeSabotage, "%s %s %s %s", {second, first, cov1, cov2}},
        {QuestTypeStartWar, "%s %s", {cov1, cov2}},
        {QuestTypeKillCovenantMember, "%s %s", {cov1, cov2}},
        {QuestTypeDestroyPlanet, "%s %s", {cov1, second}},
        {QuestTypeDestroyCovenant, "%s", {cov2}},
        {QuestTypeMostPowerfulCovenant, "%s", {cov2}},
        {QuestTypeTechnologyKnowledge, "%s %s %s", {cov1, "", cov2}},
        {QuestTypePreventWinType, nullptr, {}},
        {QuestTypeActivateAllGates, nullptr, {}},
        {QuestTypeKillMonsters, "%s %s", {"", first}},
    };
    for (const Case& c : cases) {
        world.connection.clear();
        Quest* quest = make("AnnounceTyped", c.type);
        // Every quest gets the same full set of values, so a type that sends one too many is
        // caught. This 7 is the "7" expected in the siege row.
        quest->required = 7;
        quest->giverCovenant = giverSide->covenantIndex;
        quest->targetCovenant = targetSide->covenantIndex;
        // The two names differ, so arguments in swapped order cannot pass.
        quest->names[0] = first;
        quest->names[1] = second;
        quest->announceStart(nullptr, false);
        String expected;
        const Array<String>& a = c.arguments;
        // makeKey takes its arguments in printf style, so their number is fixed where the call is
        // written and each count needs its own call.
        switch (a.size()) {
        case 0:
            expected = LocalizationSystem::makeKey("AnnounceTypedText");
            break;
        case 1:
            expected = LocalizationSystem::makeKey("AnnounceTypedText", c.format, a[0].c_str());
            break;
        case 2:
            expected = LocalizationSystem::makeKey("AnnounceTypedText", c.format, a[0].c_str(), a[1].c_str());
            break;
        case 3:
            expected = LocalizationSystem::makeKey("AnnounceTypedText", c.format, a[0].c_str(), a[1].c_str(),
                                                   a[2].c_str());
            break;
        // Four arguments, the longest row in the table. A row with five would need a further case
        // here.
        default:
            expected = LocalizationSystem::makeKey("AnnounceTypedText", c.format, a[0].c_str(), a[1].c_str(),
                                                   a[2].c_str(), a[3].c_str());
            break;
        }
        EXPECT_EQ(linesWith(expected.c_str()), 1) << gQuestTypeNames.numToName(c.type) << ": " << expected;
        delete quest;
    }
}

} // namespace

}  // namespace quest_announce_test
