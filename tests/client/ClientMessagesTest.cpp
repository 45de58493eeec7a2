// The message display: what the server's "msg" lines, the game and the
// quick tips put on the screen, and which of them the player's filters
// drop.
#include <gtest/gtest.h>

#include "GameClientTableWorld.h"
#include "client/game/MessageDisplay.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"

namespace client_messages_test {

// Every case feeds whole "msg" lines in through fromServer and reads back what the recording hooks
// collected: screen texts in w.hooks.textMessages, played sounds in sounds. No text is really
// drawn, so order, kind and count in those lists are all a case can check.
class ClientMessagesTest : public ::testing::Test, public GameClientTableWorld {
  protected:
    void SetUp() override
    {
        // A null result means the world was built. Otherwise the result is the reason, and the
        // assertion streams it only on failure, when it is not null.
        const char* why = make();
        ASSERT_EQ(why, nullptr) << why;
        ASSERT_NE(makePlayer(), nullptr);
        // Covenant 1 is allied to the player's, covenant 2 at war with it.
        game->getCovenant(1, false)->setTreaty(0, CovenantTreatyAlliance);
        game->getCovenant(2, false)->setTreaty(0, CovenantTreatyWar);
        clearFilters();
    }
    // Nothing is important or dropped unless a case says so.
    void clearFilters()
    {
        // Both the important and the ignore side are cleared, because an important flag can bring
        // back a message that an ignore flag would drop. Leaving one set would change the result
        // of a later case.
        MessageFilters& filters = game->messageFilters;
        for (int i = 0; i < MessageFilters::categoryCount; ++i) {
            filters.typeImportant[static_cast<size_t>(i)].setInt(0);
            filters.typeIgnore[static_cast<size_t>(i)].setInt(0);
        }
        for (int i = 0; i < MessageFilters::covenantCount; ++i) {
            filters.covenantImportant[static_cast<size_t>(i)].setInt(0);
            filters.covenantIgnore[static_cast<size_t>(i)].setInt(0);
        }
        filters.friendsImportant.setInt(0);
        filters.enemiesIgnored.setInt(0);
    }

    std::vector<RecordingClientHooks::TextMessage>& texts() { return w.hooks.textMessages; }
    // Counts only texts of the event kind, so a centre text shown for the same message does not
    // add to the number.
    int events() const
    {
        int n = 0;
        for (const auto& text : w.hooks.textMessages)
            n += text.kind == MessageDisplay::eventTextKind ? 1 : 0;
        return n;
    }

    RecordingSoundHooks sounds;
};

TEST_F(ClientMessagesTest, TheFiltersKeepOrDropEachEventLine)
{
    struct Case {
        const char* why;
        // The variables are set by name after the filters are cleared. A number in a covenant
        // variable is the covenant's index: ui_textIgnoreRace3 drops messages that carry covenant
        // 3.
        std::vector<std::pair<const char*, int>> vars;
        // After the display type and the text come the log flag, the category and two covenant
        // indices, with -1 for no covenant. In "msg 3 \"a\" 0 1 4 3" the type is 3, nothing is
        // logged, the category is 1 and the covenants are 4 and 3.
        const char* line;
        bool shown;
    } cases[] = {
        {"a category of 8 or more is filtered as category 0",
         {{"ui_textIgnoreNormal", 1}},
         "msg 3 \"a\" 0 9 -1 -1",
         false},
        {"category 9 shown while category 0 is not dropped", {}, "msg 3 \"a\" 0 9 -1 -1", true},
        {"the second covenant is ignored", {{"ui_textIgnoreRace3", 1}}, "msg 3 \"a\" 0 1 4 3", false},
        {"the first covenant is ignored", {{"ui_textIgnoreRace3", 1}}, "msg 3 \"a\" 0 1 3 4", false},
        {"an ignored covenant's message made important by the other covenant",
         {{"ui_textIgnoreRace3", 1}, {"ui_textImportantRace4", 1}},
         "msg 3 \"a\" 0 1 4 3",
         true},
        {"an ignored covenant's message made important by its category",
         {{"ui_textIgnoreRace3", 1}, {"ui_textImportantAttack", 1}},
         "msg 3 \"a\" 0 1 4 3",
         true},
        {"an ignored covenant's message concerning the player's own covenant",
         {{"ui_textIgnoreRace3", 1}},
         "msg 3 \"a\" 0 1 3 0",
         true},
        {"chat from an ignored covenant", {{"ui_textIgnoreRace3", 1}}, "msg 7 \"hi\" 0 0 3 -1", false},
        {"chat from the player's own covenant, every covenant ignored",
         {{"ui_textIgnoreRace0", 1}, {"ui_textIgnoreNormal", 1}},
         "msg 7 \"hi\" 0 0 0 -1",
         true},
        {"an ignored category", {{"ui_textIgnoreRumor", 1}}, "msg 3 \"a\" 0 3 -1 -1", false},
        {"a category outside the filters below 0",
         {{"ui_textIgnoreNormal", 1}},
         "msg 3 \"a\" 0 -2 -1 -1",
         true},
        {"an enemy's message while enemies are dropped",
         {{"ui_textIgnoreEnemies", 1}},
         "msg 3 \"a\" 0 1 -1 2",
         false},
        {"a friend's message is important while friends are",
         {{"ui_textImportantFriends", 1}, {"ui_textIgnoreRace1", 1}},
         "msg 3 \"a\" 0 1 1 -1",
         true},
        {"a covenant index beyond the mirrors and the filters",
         {{"ui_textIgnoreEnemies", 1}},
         "msg 3 \"a\" 0 1 40 -7",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The variables outlive a pass of the loop, so each case has to start again from cleared
        // filters and an emptied text list.
        clearFilters();
        for (const auto& var : c.vars)
            gUserVarSystem->setIntVar(var.first, var.second);
        texts().clear();
        fromServer(c.line);
        // With the list emptied just before the line was sent, a shown message gives exactly one
        // event text and a dropped one gives none.
        EXPECT_EQ(events(), c.shown ? 1 : 0);
    }
}

TEST_F(ClientMessagesTest, EachDisplayTypeHasItsPlaceKindAndSound)
{
    w.hooks.textMessages.clear();
    fromServer("msg 3 \"event\" 0 0 -1 -1");
    fromServer("msg 7 \"chat\" 0 0 -1 -1");
    ASSERT_EQ(texts().size(), 2u);
    // The event text arrives unchanged, while the chat text gets the prefix "^c002" in front of
    // the words sent.
    EXPECT_EQ(texts()[0].text, "event");
    EXPECT_EQ(texts()[1].text, "^c002chat");
    for (const auto& text : texts()) {
        EXPECT_EQ(text.kind, MessageDisplay::eventTextKind);
        EXPECT_TRUE(text.stacked);
        EXPECT_FALSE(text.centred);
        EXPECT_EQ(text.seconds, 5.0f) << "the events' time while the interface gives none";
    }
    ASSERT_EQ(sounds.plays.size(), 2u);
    const ResourceHandle& alert = game->interfaceSounds.getHandle(InterfaceSounds::MessageAlert);
    const ResourceHandle& chat = game->interfaceSounds.getHandle(InterfaceSounds::ChatAlert);
    // Sounds are compared by position: the first belongs to the type 3 line and the second to the
    // type 7 line, so the order of the two sends above matters.
    EXPECT_EQ(sounds.plays[0].name, sounds.nameOf(alert));
    EXPECT_EQ(sounds.plays[1].name, sounds.nameOf(chat));

    // The refused-action types: the centre text, with and without a sound.
    texts().clear();
    sounds.plays.clear();
    fromServer("msg 4 \"no\" 0 0 -1 -1");
    fromServer("msg 5 \"no\" 0 0 -1 -1");
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts()[0].kind, InterfaceSounds::centreTextKind);
    // The count covers both lines together: two texts but one sound means that just one of types 4
    // and 5 is heard.
    EXPECT_EQ(sounds.plays.size(), 1u);
}

TEST_F(ClientMessagesTest, ACentreTextEntersTheEventsSilentlyUnlessOnlyChatIsSent)
{
    for (bool onlyChat : {false, true}) {
        SCOPED_TRACE(onlyChat ? "only chat sent" : "all sent");
        // The rule is replaced for this pass of the loop only, so that the next pass and later
        // tests do not inherit it.
        ScopedValue<bool> rule(gGameRules->sendOnlyChatMessages, onlyChat);
        texts().clear();
        sounds.plays.clear();
        fromServer("msg 2 \"Centre\" 0 0 -1 -1");
        // Normally the message appears twice, first as the centre text and then as a stacked event
        // line. With only chat sent, the event copy is left out and the centre text stays.
        ASSERT_EQ(texts().size(), onlyChat ? 1u : 2u);
        EXPECT_EQ(texts()[0].text, "Centre");
        EXPECT_EQ(texts()[0].kind, MessageDisplay::centreTextKind);
        EXPECT_TRUE(texts()[0].centred);
        EXPECT_FALSE(texts()[0].stacked) << "it replaces the last centre text";
        EXPECT_EQ(texts()[0].seconds, 1.0f);
        if (!onlyChat) {
            EXPECT_EQ(texts()[1].text, "Centre");
            EXPECT_EQ(texts()[1].kind, MessageDisplay::eventTextKind);
            EXPECT_TRUE(texts()[1].stacked);
        }
        EXPECT_TRUE(sounds.plays.empty());

        texts().clear();
        fromServer("msg 6 \"Relation\" 0 0 -1 -1");
        ASSERT_EQ(texts().size(), onlyChat ? 1u : 2u);
        EXPECT_EQ(texts()[0].kind, MessageDisplay::relationChangeTextKind);
    }
}

TEST_F(ClientMessagesTest, LocksTeachTheHintLogsKeepTheTextAndAFakeGameShowsNothing)
{
    fromServer("msg 4 \"$$DoorLocked$$\" 0 0 -1 -1");
    fromServer("msg 3 \"$$chestlocked$$\" 0 0 -1 -1");
    // The two keys differ in letter case and come with different display types, yet each line adds
    // one "Locks" hint, which makes two.
    EXPECT_EQ(std::count(w.hooks.hints.begin(), w.hooks.hints.end(), String("Locks")), 2);

    fromServer("msg 7 \"logged chat\" 1 0 -1 -1");
    fromServer("msg 3 \"not logged\" 0 0 -1 -1");
    ASSERT_EQ(player()->logLines.size(), 1u);
    // The text is searched for inside the log line rather than compared with it, so the line may
    // hold more than the message itself.
    EXPECT_NE(player()->logLines.back().findFirst("logged chat"), -1);

    game->fakeGame = true;
    texts().clear();
    sounds.plays.clear();
    // The hints from the first half are still in the list, so the fake game is checked by the
    // count staying the same, not by an empty list.
    const size_t hints = w.hooks.hints.size();
    fromServer("msg 4 \"$$DoorLocked$$\" 0 0 -1 -1");
    fromServer("msg 2 \"x\" 1 0 -1 -1");
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(sounds.plays.empty());
    EXPECT_EQ(w.hooks.hints.size(), hints);
}

TEST_F(ClientMessagesTest, TheNextQuickTipIsASilentEventLine)
{
    w.hooks.quickTip = "Press F1 for help";
    EXPECT_TRUE(fromMenu("nextQuickTip"));
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts()[0].text, "Press F1 for help");
    EXPECT_EQ(texts()[0].kind, MessageDisplay::eventTextKind);
    EXPECT_TRUE(sounds.plays.empty());

    w.hooks.quickTip.clear();
    fromMenu("nextQuickTip");
    // An empty tip adds no line: the one text still counted is the tip from the first call, since
    // the list was not cleared.
    EXPECT_EQ(texts().size(), 1u);
}

} // namespace client_messages_test
