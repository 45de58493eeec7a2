// The SDL desktop backend: fatal errors, web and mail links, the clipboard,
// hiding, key repeat, and the event loop's handling of window events and stop
// requests.
#include "platform/sdl/SdlPlatformSystem.h"
#include "platform/sdl/SdlSystemInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/Engine.h"
#include "platform/EventLoop.h"
#include "platform/sdl/SdlEvents.h"

namespace {

// Only reads the environment and opens no connection. An unset DISPLAY and an empty one both count
// as no display.
bool haveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// The platform with the alert written to stderr instead of shown (a modal
// box would wait for a click), and the graphics system's mode set by the test.
class AlertProbe : public SdlPlatformSystem {
  public:
    // The base class takes the test's word about the display, so the "no display" case can run on
    // a desktop machine too.
    explicit AlertProbe(bool displayNamed) : SdlPlatformSystem(displayNamed) {}
    bool fullScreen = false;

  protected:
    bool inFullScreen() override { return fullScreen; }
    void showAlert(const String& title, const String& message) override
    {
        // The angle brackets and the bar mark where title and message begin and end, so a match
        // also proves that the message's trailing newline reached the alert.
        std::fprintf(stderr, "ALERT<%s|%s>\n", title.c_str(), message.c_str());
    }
};

// Records every URL instead of opening it.
class CapturedUrls {
  public:
    CapturedUrls()
    {
        // Installing an opener returns the one it replaces, which the destructor puts back. The
        // lambda holds this object's address, so the object must stay in place while installed; a
        // copy would record into the original.
        previous = setUrlOpener([this](const String& url) {
            urls.push_back(url);
            return answer;
        });
    }
    ~CapturedUrls() { setUrlOpener(previous); }
    std::vector<String> urls;
    // What the opener reports back to openWebPage and openMail; false plays a desktop that could
    // not open the address.
    bool answer = true;

  private:
    UrlOpener previous;
};

} // namespace

TEST(SdlPlatformFatalError, AlertOnlyInAWindowOnADisplay)
{
    // The threadsafe style starts the test program afresh for the child instead of only forking,
    // so the child runs this test again up to the EXPECT_EXIT it is meant for.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* label;
        bool fullScreen;
        bool display;
        bool alert;
    } cases[] = {
        {"windowed on a display", false, true, true},
        {"full screen", true, true, false},
        {"no display", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Only rows that claim a display are skipped on a machine without one; the "no display"
        // row runs everywhere.
        if (c.display && !haveDisplay())
            continue;
        // Runs in the child process, which fatalError ends. The parent sees nothing of it but the
        // exit code and what was written to stderr.
        auto fail = [&c] {
            AlertProbe platform(c.display);
            platform.fullScreen = c.fullScreen;
            platform.fatalError("Data missing\n");
        };
        // The line on stderr comes whatever happens to the alert.
        const auto line = testing::HasSubstr("Critical Error: Data missing\n");
        const auto alert = testing::HasSubstr("ALERT<Critical Error|Data missing\n>");
        // All rows must exit with code 1 and print the line; the rows differ only in whether the
        // alert text must appear or must be absent.
        if (c.alert)
            EXPECT_EXIT(fail(), testing::ExitedWithCode(1), testing::AllOf(line, alert));
        else
            EXPECT_EXIT(fail(), testing::ExitedWithCode(1), testing::AllOf(line, testing::Not(alert)));
    }
}

TEST(SdlLinks, MailAddressSubjectAndBodyAreEncoded)
{
    // Escapes use lower-case hex, and a space becomes %20, not a plus. The address keeps its "@"
    // while the subject's turns into %40. In the first row "x&y\nz" gives x%26y%0az, so the body's
    // own ampersand cannot be taken for a separator.
    struct Case {
        const char* address;
        const char* subject;
        const char* body;
        const char* url;
    } cases[] = {
        // An empty subject leaves the body's ampersand right after the "?".
        {"help@voidwake.example", "", "x&y\nz", "mailto:help@voidwake.example?&body=x%26y%0az"},
        {"help@voidwake.example", "Hi", "", "mailto:help@voidwake.example?subject=Hi"},
        {"help@voidwake.example", "", "", "mailto:help@voidwake.example"},
        {"", "Hi", "b", "mailto:?subject=Hi&body=b"},
        {"first.last+tag@mail.example", "Bug report", "one\r\ntwo",
         "mailto:first.last%2btag@mail.example?subject=Bug%20report&body=one%0d%0atwo"},
        // No part can add header fields of its own.
        {"a@b.example?cc=c@d.example", "s&bcc=e@f.example", "100%",
         "mailto:a@b.example%3fcc%3dc@d.example?subject=s%26bcc%3de%40f.example&body=100%25"},
        {"a@b.example", "Gr\xc3\xbc\xc3\x9f\x65", "", "mailto:a@b.example?subject=Gr%c3%bc%c3%9fe"},
    };
    CapturedUrls captured;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // One recorder serves all rows. Emptied here, it must then hold exactly one URL, which
        // also shows that the opener was called once and not twice.
        captured.urls.clear();
        EXPECT_TRUE(openMail(c.address, c.subject, c.body));
        EXPECT_EQ(captured.urls, std::vector<String>{c.url});
    }
}

TEST(SdlLinks, WebPagesOpenOnlyOverHttpOrHttps)
{
    // The characters that give a URL its structure (? & = #) pass unchanged, while spaces, quotes
    // and angle brackets are escaped. A newline or tab refuses the whole address instead of being
    // escaped, and so does an empty one. "https:/" with a single slash is not taken as a scheme.
    struct Case {
        const char* address;
        const char* url; // null: refused, nothing opened
    } cases[] = {
        {"www.voidwake.example/forum", "http://www.voidwake.example/forum"},
        {"voidwake.example/find?q=1&page=2#top", "http://voidwake.example/find?q=1&page=2#top"},
        {"voidwake.example/a b\"<x>", "http://voidwake.example/a%20b%22%3cx%3e"},
        // An http or https address keeps its scheme; any other becomes part
        // of an http address.
        {"https://voidwake.example/a b", "https://voidwake.example/a%20b"},
        {"http://voidwake.example/", "http://voidwake.example/"},
        {"file:///etc/passwd", "http://file:///etc/passwd"},
        {"https:/voidwake.example", "http://https:/voidwake.example"},
        {"", nullptr},
        {"voidwake.example/\nx", nullptr},
        {"voidwake.example/\tx", nullptr},
    };
    CapturedUrls captured;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        captured.urls.clear();
        // The return value has to agree with the recorder: true with one URL opened, false with
        // none.
        EXPECT_EQ(openWebPage(c.address), c.url != nullptr);
        if (c.url)
            EXPECT_EQ(captured.urls, std::vector<String>{c.url});
        else
            EXPECT_TRUE(captured.urls.empty());
    }
}

TEST(SdlLinks, FailureToOpenIsReported)
{
    // Both addresses are acceptable, so the false results can come only from the opener's answer.
    // The two recorded URLs confirm that it was asked each time.
    CapturedUrls captured;
    captured.answer = false;
    EXPECT_FALSE(openWebPage("voidwake.example"));
    EXPECT_FALSE(openMail("a@b.example", "", ""));
    EXPECT_EQ(captured.urls.size(), 2u);
}

TEST(SdlClipboard, NeedsTheVideoSubsystem)
{
    // A precondition on the whole process: a test that starts the video subsystem must shut it
    // down again, or the checks below would run against a working clipboard.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    SdlPlatformSystem platform(haveDisplay());
    EXPECT_FALSE(platform.copyToClipboard(nullptr, "text", false));
    // A paste that cannot happen must leave the caller's string as it was, not empty it; a known
    // starting text makes the difference visible.
    String text = "unchanged";
    platform.pasteFromClipboard(nullptr, text);
    EXPECT_EQ(text, "unchanged");
}

TEST(SdlClipboard, TextAndHtmlRoundTrip)
{
    if (!haveDisplay())
        GTEST_SKIP() << "needs a display";
    // SDL counts these initialisations, so the SDL_QuitSubSystem at the end must match this one.
    // The checks in between are EXPECTs, which let a failing test still reach it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SdlPlatformSystem platform(haveDisplay());
    struct Case {
        const char* text;
        bool html;
    } cases[] = {{"plain words", false}, {"<b>bold</b> & more", true}, {"two\nlines", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The middle row is copied as HTML, yet pasting must return the very same string, tags and
        // ampersand included.
        EXPECT_TRUE(platform.copyToClipboard(nullptr, c.text, c.html));
        String pasted;
        platform.pasteFromClipboard(nullptr, pasted);
        EXPECT_EQ(pasted, c.text);
    }
    // An empty clipboard leaves the text alone.
    EXPECT_TRUE(platform.copyToClipboard(nullptr, "", false));
    // Starts non-empty because an empty string would look the same whether the paste skipped it or
    // overwrote it.
    String kept = "kept";
    platform.pasteFromClipboard(nullptr, kept);
    EXPECT_EQ(kept, "kept");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(SdlPlatform, HidingTwiceChangesNothingTheSecondTime)
{
    setSystemInfo(new SdlSystemInfo);
    SdlPlatformSystem platform(haveDisplay());
    platform.hideApplication();
    EXPECT_FALSE(gSystemInfo->active);
    EXPECT_TRUE(gSystemInfo->hidden);
    gSystemInfo->active = true; // something else marked it active meanwhile
    // The second call finds the record already hidden and leaves it alone. Had it done its work
    // again, active would have dropped back to false.
    platform.hideApplication();
    EXPECT_TRUE(gSystemInfo->active);
    EXPECT_TRUE(gSystemInfo->hidden);
    destroySystemInfo();
    // Without the record there is nothing to mark.
    platform.hideApplication();
}

TEST(SdlSystemInfo, KeyRepeatIsFixedAndFlagsAreLeftAlone)
{
    SdlSystemInfo info;
    // Both start far from the expected values, so only an actual write by readSettings can satisfy
    // the checks on them.
    info.keyRepeatDelay = 2.0f;
    info.keyRepeatInterval = 2.0f;
    info.active = false;
    info.hidden = true;
    info.readSettings();
    EXPECT_EQ(info.keyRepeatDelay, 0.5f);
    // About thirty repeats a second, just under 1/30 s apart.
    EXPECT_LT(info.keyRepeatInterval, 1.0f / 30.0f);
    // Together with the strict bound above, this puts the rate above 30 and at most 30.01 repeats
    // a second.
    EXPECT_NEAR(1.0f / info.keyRepeatInterval, 30.0f, 0.01f);
    EXPECT_FALSE(info.active);
    EXPECT_TRUE(info.hidden);
}

namespace {

// A platform whose tick does not sleep.
class QuickPlatform : public SdlPlatformSystem {
  public:
    QuickPlatform() : SdlPlatformSystem(haveDisplay()) {}
    void sleep(int) override {}
};

class EventLoopTest : public testing::Test {
  protected:
    void SetUp() override
    {
        clearEngineBindings();
        platform = new QuickPlatform;
        setPlatformSystem(platform);
        setSystemInfo(new SdlSystemInfo);
        setEventPump(pumpSdlEvents);
        // The profiler's frame hook serves as the tick counter. The count goes up before onTick is
        // called, so the first tick passes 1.
        frameHooks().profilerBeginFrame = [this] {
            ++ticks;
            if (onTick)
                onTick(ticks);
        };
    }
    // An event handler may refer to local variables of the finished test, so it is taken out here.
    // The stop signals regain their default action so that an interrupt ends the test program
    // again.
    void TearDown() override
    {
        setEventHandler(SdlEventHandler());
        setEventPump(EventPump());
        clearEngineBindings();
        destroySystemInfo();
        destroyPlatformSystem();
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
    }

    static SDL_Event windowEvent(SDL_WindowEventID id)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = id;
        // A made-up id: these tests hand events straight to processEvent and create no window.
        event.window.windowID = 1;
        return event;
    }

    // Names the platform currently installed. A test that installs another must assign it here in
    // the same step, or its checks would look at the old one.
    QuickPlatform* platform = nullptr;
    int ticks = 0;
    std::function<void(int)> onTick;
};

} // namespace

TEST_F(EventLoopTest, WindowEventsSetActivationAndEndTheLoop)
{
    struct Step {
        const char* label;
        SDL_Event event;
        bool active;
        bool hidden;
        bool running;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The rows build on one another and cannot be reordered. "Restored" clears hidden but keeps
    // active false from the minimise before it; focus gained sets active and clears hidden even
    // without a restore; "moved" leaves both flags as they were; closing stops the platform
    // without touching either.
    const Step steps[] = {
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), false, false, true},
        {"focus gained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), true, false, true},
        {"minimised", windowEvent(SDL_WINDOWEVENT_MINIMIZED), false, true, true},
        {"restored, not yet focused", windowEvent(SDL_WINDOWEVENT_RESTORED), false, false, true},
        {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN), false, true, true},
        {"focus gained while hidden", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), true, false, true},
        {"moved", windowEvent(SDL_WINDOWEVENT_MOVED), true, false, true},
        {"closed", windowEvent(SDL_WINDOWEVENT_CLOSE), true, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        processEvent(step.event);
        EXPECT_EQ(gSystemInfo->active, step.active);
        EXPECT_EQ(gSystemInfo->hidden, step.hidden);
        EXPECT_EQ(platform->keepRunning(), step.running);
    }

    // The close event has already stopped the first platform, so only a new one can show that
    // SDL_QUIT ends the run by itself.
    setPlatformSystem(platform = new QuickPlatform);
    processEvent(quit);
    EXPECT_FALSE(platform->keepRunning());
}

TEST_F(EventLoopTest, HandlerSeesEveryEventFirst)
{
    std::vector<bool> runningWhenSeen;
    setEventHandler([&](const SDL_Event& event) {
        EXPECT_EQ(event.type, static_cast<Uint32>(SDL_QUIT));
        // Notes the platform's state at the moment of the call. True means the handler ran before
        // the quit took effect; a later call would have noted false.
        runningWhenSeen.push_back(gPlatformSystem->keepRunning());
    });
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    processEvent(quit);
    EXPECT_EQ(runningWhenSeen, std::vector<bool>{true});
}

TEST_F(EventLoopTest, TicksOnlyWhileTheLoopRuns)
{
    // Asked to stop before the loop starts: not one tick.
    platform->quit();
    // Zero ticks means the loop tests keepRunning before its first tick, not after it.
    runEventLoop();
    EXPECT_EQ(ticks, 0);

    setPlatformSystem(platform = new QuickPlatform);
    onTick = [](int tick) {
        // The quit comes in the middle of the third tick, which is still counted; the loop then
        // ends without a fourth.
        if (tick == 3)
            gPlatformSystem->quit();
    };
    runEventLoop();
    EXPECT_EQ(ticks, 3);
}

TEST_F(EventLoopTest, StopSignalsQuitForANormalShutdown)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // A platform that was told to quit stays stopped, so the second signal needs a new one.
        setPlatformSystem(platform = new QuickPlatform);
        installStopSignals();
        ticks = 0;
        // raise returns only after the signal handler has run, so the request is already pending
        // when tick 2 goes on. The loop must act on it before tick 3.
        onTick = [signal](int tick) {
            if (tick == 2)
                std::raise(signal);
        };
        runEventLoop();
        EXPECT_EQ(ticks, 2);
        EXPECT_FALSE(platform->keepRunning());
        // The request was used up: the next run is not stopped by it.
        EXPECT_FALSE(stopRequested());
    }
}

TEST_F(EventLoopTest, QueuedQuitEndsTheLoopBeforeTheNextTick)
{
    // Pushing events needs only the event subsystem, so no display is required here.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    onTick = [](int tick) {
        if (tick == 1) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    };
    runEventLoop();
    // The event queued during tick 1 travels through pumpSdlEvents. A count of 1 shows that the
    // queue is emptied and the platform asked again before tick 2 could begin.
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(platform->keepRunning());
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
