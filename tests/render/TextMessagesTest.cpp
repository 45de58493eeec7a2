// The on-screen messages on a clock the test moves: replacing by kind,
// expiry and the log's counters and cap, browsing, and the log saved and
// loaded as the character file holds it (hostile counts included).
#include <gtest/gtest.h>

#include "core/CommandSystem.h"
#include "core/PackedData.h"
#include "core/UserVarSystem.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/TextMessages.h"
#include "render/TextOrientation.h"

namespace textmessagestest {

// Each test runs on a clock that stands still until advance moves it, so expiry never depends on
// how fast the test runs. The window has no real display behind it.
class TextMessagesTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The members window and renderer already exist when this runs. Their commands are
        // registered only after createCommandSystem, because there is nothing to register them
        // with before it.
        UserVarSystemBase::setInstance(new UserVarSystemBase);
        createCommandSystem();
        window.registerCommands();
        renderer.registerCommands();
        // The lambda reads the member anew at each call, so changing clock is enough to move the
        // messages' time.
        messages().setClock([this] { return clock; });
    }
    void TearDown() override
    {
        // The fixture's members are destroyed after this, so the window and the renderer outlive
        // both systems.
        destroyCommandSystem();
        destroyUserVarSystem();
    }
    TextMessages& messages() { return renderer.textMessages(); }
    // Time moves in one jump and expiry then runs once. A step of 0 still runs the expiry pass, at
    // an unchanged time.
    void advance(float seconds)
    {
        clock = clock + seconds;
        messages().expireTextMessages();
    }
    // The last argument marks the entry as stacked, so that a new entry stands beside the earlier
    // ones instead of replacing them.
    void addLog(const String& text, float duration = 30.0f)
    {
        messages().addTextMessage(text, 10, 400, duration, TextMessages::LogKind, TextBottomLeft, true);
    }
    // Lists the texts from the oldest message to the newest, hidden ones included; check visible
    // or getLogVisible for what is on screen.
    std::vector<String> texts()
    {
        std::vector<String> out;
        for (const auto& message : messages().getMessages())
            out.push_back(message->text);
        return out;
    }
    // Builds a log as the loader reads it: a 32-bit count, then the strings. The count is passed
    // separately from the entries so that the two can disagree.
    PackedData logFile(int count, const std::vector<String>& entries)
    {
        PackedData data;
        data.writeInt(count, 32);
        for (const String& entry : entries)
            data.writeString(entry);
        // Writing leaves the position at the end; the reader has to start at the count.
        data.resetPosition();
        return data;
    }

    // Declared before the renderer, which is constructed from it.
    NullGraphicsSystem window;
    GraphicsRenderer renderer{window};
    Time clock;
};

TEST_F(TextMessagesTest, KindReplacesItsMessageUnlessZeroOrStacked)
{
    struct Case {
        int kind;
        bool stacked;
        size_t shown;
    };
    // Kinds 2 and 8 without stacking leave only the second message. Kind 0 keeps both even without
    // stacking, and kind 4 keeps both because it is stacked.
    const Case cases[] = {{2, false, 1}, {0, false, 2}, {4, true, 2}, {8, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.stacked ? " stacked" : ""));
        // Without this the messages of the row before would be counted in the next size check.
        messages().clearTextMessages();
        messages().addTextMessage("first", 320, 100, 5.0f, c.kind, TextCenter, c.stacked);
        messages().addTextMessage("second", 320, 100, 5.0f, c.kind, TextCenter, c.stacked);
        EXPECT_EQ(messages().getMessages().size(), c.shown);
        EXPECT_EQ(messages().getMessages().back()->text, "second");
    }
    // Looking up kind 0 gives null; the one message left from the last row has kind 8.
    EXPECT_EQ(messages().findTextMessage(0), nullptr);
}

TEST_F(TextMessagesTest, MessagesFadeForASecondThenGoAndLogMessagesStay)
{
    // This one lasts 5 seconds and the log entry 2, each followed by a second of fading. At 2.5
    // the entry is half faded, at 3.1 it is hidden, and at 6.1 the other message has been removed.
    messages().addTextMessage("refused", 320, 100, 5.0f, 2, TextCenter, false);
    addLog("event", 2.0f);
    EXPECT_EQ(messages().getLogVisible(), 1);
    advance(2.5f);
    EXPECT_EQ(messages().getMessages().size(), 2u);
    EXPECT_EQ(messages().getLogVisible(), 1) << "fading, not gone";
    advance(0.6f);
    EXPECT_EQ(messages().getLogVisible(), 0);
    EXPECT_EQ(messages().getLogTotal(), 1);
    // The entry was added last, so it is the back; it is hidden but still in the list.
    EXPECT_FALSE(messages().getMessages().back()->visible);
    advance(3.0f);
    EXPECT_EQ(texts(), std::vector<String>{"event"});
}

TEST_F(TextMessagesTest, LogBeyondItsCapLosesTheOldest)
{
    gUserVarSystem->setVar("ui_maxTextEventsSaved", "100");
    for (int i = 0; i < 101; ++i)
        addLog(formatString("%d", i));
    // No time passes and each entry lasts 30 seconds, so the single loss among the 101 entries
    // comes from the cap.
    advance(0.0f);
    EXPECT_EQ(messages().getLogTotal(), 100);
    // The deleted message was still shown: the shown count follows.
    EXPECT_EQ(messages().getLogVisible(), 100);
    EXPECT_EQ(texts().front(), "1");
    EXPECT_EQ(texts().back(), "100");
}

TEST_F(TextMessagesTest, SavedLogLoadsAsEntriesThatFadeWithinASecond)
{
    addLog("one");
    // Saving has to skip this message: it stands between log entries in the list but is missing
    // from the loaded texts.
    messages().addTextMessage("not in the log", 320, 240, 1.0f, 0, TextCenter, false);
    addLog("two");
    addLog("three");
    PackedData saved;
    messages().saveTextEvents(saved);
    saved.resetPosition();

    // Four messages are still in the list here. Loading replaces them all, or the texts would
    // appear twice.
    messages().loadTextEvents(saved);
    EXPECT_FALSE(saved.hasFailed());
    EXPECT_EQ(texts(), (std::vector<String>{"one", "two", "three"}));
    EXPECT_EQ(messages().getLogTotal(), 3);
    EXPECT_EQ(messages().getLogVisible(), 3);
    // The 30 seconds given by addLog do not come back with the log: just over one second hides all
    // three entries.
    advance(1.01f);
    EXPECT_EQ(messages().getLogTotal(), 3);
    EXPECT_EQ(messages().getLogVisible(), 0);
    // They stay for browsing back.
    messages().prevTextEvent();
    EXPECT_TRUE(messages().isBrowsingTextEvents());
}

TEST_F(TextMessagesTest, LoadingTrustsNoCountFromTheFile)
{
    struct Case {
        const char* what;
        int count;
        std::vector<String> entries;
        const char* cap;
        std::vector<String> kept;
        bool failed;
    };
    // When the strings run out early, the three that were read are kept and the data is marked as
    // failed. A cap of 2 keeps the newest two. A count of -4 reads no entry and is no failure.
    const Case cases[] = {
        {"a count beyond the strings", 1000000, {"a", "b", "c"}, "100", {"a", "b", "c"}, true},
        {"more than the log keeps", 3, {"a", "b", "c"}, "2", {"b", "c"}, false},
        {"a negative count", -4, {"a"}, "100", {}, false},
        {"nothing after the count", 0, {}, "100", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gUserVarSystem->setVar("ui_maxTextEventsSaved", c.cap);
        // Gives each load something to replace, so a file without entries must still empty the
        // log.
        addLog("old");
        PackedData data = logFile(c.count, c.entries);
        messages().loadTextEvents(data);
        EXPECT_EQ(texts(), c.kept);
        EXPECT_EQ(messages().getLogTotal(), int(c.kept.size()));
        EXPECT_EQ(data.hasFailed(), c.failed);
    }
    // Here even the count is missing, and the log still ends up empty.
    PackedData empty;
    messages().loadTextEvents(empty);
    EXPECT_TRUE(texts().empty());
}

TEST_F(TextMessagesTest, BrowsingStaysWithinTheHiddenLogAndDismissesAtTheNewest)
{
    addLog("old 1", 1.0f);
    addLog("old 2", 1.0f);
    // Puts the first two entries past their second of display and second of fading, so they are
    // hidden before the new ones arrive.
    advance(2.5f);
    addLog("new 1");
    addLog("new 2");
    ASSERT_EQ(messages().getLogTotal(), 4);
    ASSERT_EQ(messages().getLogVisible(), 2);
    // Five steps are asked for but only 4 - 2 = 2 entries are hidden, so the offset stops at 2.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(gCommandSystem->execute("prevTextEvent", false));
    EXPECT_EQ(messages().getBrowseOffset(), 2) << "no further back than the hidden messages";
    gCommandSystem->execute("nextTextEvent", false);
    EXPECT_EQ(messages().getBrowseOffset(), 1);
    gCommandSystem->execute("resetTextEvent", false);
    EXPECT_FALSE(messages().isBrowsingTextEvents());
    // At the newest, the next step dismisses the oldest shown message.
    gCommandSystem->execute("nextTextEvent", false);
    EXPECT_EQ(messages().getBrowseOffset(), 0);
    EXPECT_EQ(messages().getLogVisible(), 1);
    // The list keeps the hidden entries in front, so index 2 is the older of the two that were
    // shown.
    auto third = std::next(messages().getMessages().begin(), 2);
    EXPECT_EQ((*third)->text, "new 1");
    EXPECT_FALSE((*third)->visible);
    EXPECT_TRUE(messages().getMessages().back()->visible);
    gCommandSystem->execute("hideTextEvents", false);
    EXPECT_EQ(messages().getLogVisible(), 0);
    EXPECT_EQ(messages().getLogTotal(), 4);
}

TEST_F(TextMessagesTest, ClearingEmptiesTheLogAndItsCounters)
{
    // Hidden by 1.5 seconds while "b" still shows, so the step back below has an entry to reach
    // and clearing has both counters and the offset to reset.
    addLog("a", 0.0f);
    addLog("b");
    advance(1.5f);
    messages().prevTextEvent();
    messages().clearTextMessages();
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(messages().getLogTotal(), 0);
    EXPECT_EQ(messages().getLogVisible(), 0);
    EXPECT_EQ(messages().getBrowseOffset(), 0);
}

} // namespace textmessagestest
