// The game's first screen, the program's own start-up in this process on the
// shipped pack and a real window: the main menu over the opening screen's
// level, the software cursor on the pointer, the console, and a click on
// the quit entry ending the loop; a new game from the menu, whose ship flies
// where the player clicks. Input arrives as SDL events.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include "../support/DisplayTestSystems.h"
#include "../support/GLCallRecorder.h"
#include "../support/GoldenImage.h"
#include "../support/WindowedProgram.h"
#include "../support/LogCapture.h"
#include "../support/TestPaths.h"
#include "app/App.h"
#include "app/client/ClientSteps.h"
#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "shared/PathFinder.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/Systems.h"
#include "core/UserVarSystem.h"
#include "core/SystemInfo.h"
#include "core/DebugSystem.h"
#include "core/PlatformSystem.h"
#include "platform/Engine.h"
#include "platform/EventLoop.h"
#include "platform/posix/PosixFileSystem.h"
#include "render/GraphicsRenderer.h"
#include "sound/MoviePlayer.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

namespace firstscreentest {

void pushMotion(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

void pushButton(int x, int y, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void pushKey(SDL_Scancode code, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&event);
}

// What the last frame showed: the front buffer, read while holding the
// context the loop gives up between frames.
std::vector<uint8_t> shownRgb(int x, int y, int width, int height)
{
    gGraphicsSystem->lockContext(false);
    std::vector<uint8_t> rgb = displaytest::readRgb(x, y, width, height);
    gGraphicsSystem->unlockContext();
    return rgb;
}

displaytest::Rgba shownPixel(int x, int y)
{
    const std::vector<uint8_t> rgb = shownRgb(x, y, 1, 1);
    displaytest::Rgba pixel;
    pixel.r = rgb[0], pixel.g = rgb[1], pixel.b = rgb[2];
    return pixel;
}

// How many pixels of a rectangle pass the test.
int countPixels(int x, int y, int width, int height, const std::function<bool(int r, int g, int b)>& test)
{
    const std::vector<uint8_t> rgb = shownRgb(x, y, width, height);
    int count = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        count += test(rgb[i], rgb[i + 1], rgb[i + 2]) ? 1 : 0;
    return count;
}

// Every command line of the shipped menu files: the command names, each
// with the file that names it. A "menuCommand" line is the menu's own word,
// answered by the menu and never by the command system.
std::vector<std::pair<std::string, std::string>> shippedMenuCommands()
{
    std::vector<std::pair<std::string, std::string>> out;
    const std::regex line(R"re(\badd\w*Command\s+(?:"([^"]*)"|(\S+)))re");
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VOIDWAKE_SOURCE_DATA) + "/UI")) {
        if (entry.path().extension() != ".mnu")
            continue;
        std::ifstream file(entry.path());
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
            const std::string command = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
            if (command.compare(0, 12, "menuCommand ") == 0)
                continue;
            out.emplace_back(command.substr(0, command.find(' ')), entry.path().filename().string());
        }
    }
    return out;
}

TEST(FirstScreenDisplayTest, TheMainMenuStandsOverTheOpeningScreenAndQuitEndsTheLoop)
{
    if (!displaytest::hasDisplay())
        GTEST_SKIP() << "needs a display";
    // No sound card here: OpenAL Soft's null device.
    setenv("ALSOFT_DRIVERS", "null", 0);
    TemporaryUserFolder user;
    ASSERT_FALSE(user.path.empty());
    // The window is the interface's 640 x 480, so its units are pixels.
    std::ofstream(user.path + "/user.cfg")
        << "r_width 640\nr_height 480\nmonitorSync 0\nui_hardwareCursor 0\nui_enableConsole 1\n";
    WindowedProgram program(user.path);
    ASSERT_TRUE(program.started);
    ASSERT_NE(gUISystem, nullptr);
    ASSERT_TRUE(gUISystem->isMenuVisible("Main"));
    EXPECT_TRUE(gUISystem->isMenuVisible("Help"));

    // The shipped intro plays first; a key press once it has begun skips
    // it, and only it.
    ASSERT_NE(gMoviePlayer, nullptr);
    ASSERT_TRUE(gMoviePlayer->isPlaying());
    // The tick does not idle in the background while it plays.
    EXPECT_TRUE(frameHooks().moviePlaying && frameHooks().moviePlaying());
    ASSERT_TRUE(program.turnUntil([] { return gMoviePlayer->getFrameTime() > 0.0; }, 300)) << program.loud();
    pushKey(SDL_SCANCODE_ESCAPE, true);
    pushKey(SDL_SCANCODE_ESCAPE, false);
    ASSERT_TRUE(program.turnUntil([] { return !gMoviePlayer->isPlaying(); }, 10));
    EXPECT_TRUE(gUISystem->isMenuVisible("Main"));

    // The opening screen's game comes up behind the menu.
    ASSERT_TRUE(program.turnUntil([] { return gClient && gClient->isGameStarted(); }, 1200)) << program.loud();
    for (int i = 0; i < 10; ++i)
        program.turn();
    // The pointer away from the menu, where only the level is.
    pushMotion(400, 400);
    program.turn();
    // The cursor's image loads in the background behind the level's: on a
    // loaded machine that may take many frames, so wait by the clock.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    for (;;) {
        const displaytest::Rgba at = shownPixel(402, 408);
        if ((at.r > 200 && at.g > 200) || std::chrono::steady_clock::now() > until || !program.turn())
            break;
    }

    // The level's pictures load in the background too: on a loaded machine
    // the frames so far may have drawn without them.
    gResourceSystem->waitForEmptyLoadQueue();
    program.turn();

    // A whole frame, the level and the menu over it, sets no GL state that
    // GL already holds.
    {
        GLCallRecorder recorder(graphicsRenderer()->getGLApi());
        program.turn();
        EXPECT_GT(recorder.drawCalls, 0);
        std::string repeated;
        for (const auto& [name, count] : recorder.redundantCalls)
            repeated += name + " x" + std::to_string(count) + " ";
        EXPECT_EQ(recorder.redundantChanges, 0) << repeated;
    }

    // The title's letters, the new-game entry's face and frame.
    EXPECT_GT(countPixels(200, 45, 240, 50, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; }), 100);
    // The button's face is blue whatever its shading.
    const displaytest::Rgba face = shownPixel(66, 226);
    EXPECT_GT(face.b, 80);
    EXPECT_GT(face.b, face.r + 40);
    const displaytest::Rgba frame = shownPixel(60, 210);
    EXPECT_GT(frame.b, 180);
    // The two entries, face and label, as stored (the level behind them
    // changes with each opening world, so only their insides).
    auto crop = [](int x, int y, int width, int height) {
        goldenimage::Image image;
        image.width = width;
        image.height = height;
        image.rgb = shownRgb(x, y, width, height);
        return image;
    };
    goldenimage::expectMatches("first_screen_new_game_entry", crop(70, 196, 160, 26));
    goldenimage::expectMatches("first_screen_quit_entry", crop(70, 276, 160, 26));
    // Right of the menu: the drawn level and its backdrop, not the cleared
    // screen.
    // (The backdrop is a dark starfield: most of it is only just above black.)
    EXPECT_GT(countPixels(320, 120, 320, 360, [](int r, int g, int b) { return r + g + b > 5; }), 20000);

    // The software cursor hangs from the pointer: its arrow's inside just
    // below and right of it, nothing of it left of it. The tests share one
    // virtual screen, and another's window may have moved the real pointer
    // over this one since: put it back before looking, a few times at most.
    displaytest::Rgba inside{};
    for (int tries = 0; tries < 5; ++tries) {
        pushMotion(400, 400);
        program.turn();
        inside = shownPixel(402, 408);
        if (inside.r > 200 && inside.g > 200)
            break;
    }
    EXPECT_GT(inside.r, 200);
    EXPECT_GT(inside.g, 200);
    const displaytest::Rgba left = shownPixel(396, 408);
    EXPECT_FALSE(left.r > 200 && left.g > 200 && left.b > 200);
    // Between frames the cursor's image (whichever kind is shown) stays
    // held, so it is not unloaded and read from disk again for the next.
    int cursorReferences = 0;
    for (int i = 0; i < gResourceSystem->getSlotCount(); ++i) {
        const String name = gResourceSystem->getSlotName(i);
        if (name.find("Textures/cursors/") == 0 && FileSystem::getExtension(name) == "sdr")
            cursorReferences = std::max(cursorReferences, gResourceSystem->getReferenceCount(i));
    }
    EXPECT_GE(cursorReferences, 1);

    // The console opens on its key and draws over the top half.
    const std::vector<uint8_t> before = shownRgb(0, 0, 640, 240);
    pushKey(SDL_SCANCODE_GRAVE, true);
    pushKey(SDL_SCANCODE_GRAVE, false);
    ASSERT_TRUE(program.turnUntil([] { return gDebugSystem && gDebugSystem->isOpen(); }, 10));
    program.turn();
    const std::vector<uint8_t> open = shownRgb(0, 0, 640, 240);
    size_t changed = 0;
    for (size_t i = 0; i < open.size(); i += 3)
        changed += open[i] != before[i] || open[i + 1] != before[i + 1] || open[i + 2] != before[i + 2] ? 1 : 0;
    EXPECT_GT(changed, open.size() / 3 / 2);
    pushKey(SDL_SCANCODE_GRAVE, true);
    pushKey(SDL_SCANCODE_GRAVE, false);
    ASSERT_TRUE(program.turnUntil([] { return !gDebugSystem->isOpen(); }, 10));

    // Every command the shipped menus run may be run from a menu.
    const auto commands = shippedMenuCommands();
    EXPECT_FALSE(commands.empty());
    for (const auto& [name, file] : commands) {
        // A menu runs its own "menuCommand" lines; they never reach the
        // command system.
        if (name == "menuCommand")
            continue;
        const CommandInfo* info = gCommandSystem->findCommand(name.c_str());
        ASSERT_NE(info, nullptr) << name << " in " << file;
        EXPECT_TRUE(info->flags & CommandInterface) << name << " in " << file;
    }

    // A click on the quit entry ends the loop.
    pushMotion(150, 290);
    pushButton(150, 290, true);
    pushButton(150, 290, false);
    for (int i = 0; i < 30 && program.turn(); ++i) {
    }
    EXPECT_FALSE(gPlatformSystem->keepRunning());

    EXPECT_EQ(program.log->count(LogErrorLevel), 0) << program.loud();
    EXPECT_EQ(program.log->countContaining("Could not find"), 0) << program.loud();
    EXPECT_EQ(program.log->countContaining("Couldn't find"), 0) << program.loud();
}

// The new-game entry, through the new captain and the new world, starts the
// shipped world; the welcome page the game
// opens closes on its button, and a click on empty space beyond one path
// search's reach flies the ship there, as the program's own input reaches
// it.
TEST(FirstScreenDisplayTest, ANewGameFromTheMenuFliesItsShipWhereThePlayerClicks)
{
    if (!displaytest::hasDisplay())
        GTEST_SKIP() << "needs a display";
    setenv("ALSOFT_DRIVERS", "null", 0);
    TemporaryUserFolder user;
    ASSERT_FALSE(user.path.empty());
    std::ofstream(user.path + "/user.cfg")
        << "r_width 640\nr_height 480\nmonitorSync 0\nui_hardwareCursor 0\nui_allowBasicMouseMove 1\n"
        // Many test windows share one virtual screen and only one has the
        // focus: this game must not pause for want of it.
        << "pauseWhenInactive 0\n";
    WindowedProgram program(user.path);
    ASSERT_TRUE(program.started);
    ASSERT_TRUE(program.turnUntil([] { return gMoviePlayer->getFrameTime() > 0.0; }, 300)) << program.loud();
    pushKey(SDL_SCANCODE_ESCAPE, true);
    pushKey(SDL_SCANCODE_ESCAPE, false);
    ASSERT_TRUE(program.turnUntil([] { return gClient && gClient->isGameStarted(); }, 1200)) << program.loud();

    auto click = [&program](int x, int y) {
        pushMotion(x, y);
        pushButton(x, y, true);
        program.turn();
        pushButton(x, y, false);
        program.turn();
    };
    // The menu takes the click once it is up over the opening screen.
    const auto joined = [&program] { return program.log->countContaining("Server: Pilot is in the game") > 0; };
    // New game opens the new-captain screen; the captain is named as a
    // player types it, then Create leads to the new world and its Start.
    const auto shown = [](const char* menu) { return [menu] { return gUISystem->isMenuVisible(menu); }; };
    for (int tries = 0; tries < 20 && !gUISystem->isMenuVisible("NewCharacter"); ++tries) {
        click(150, 210);
        program.turnUntil(shown("NewCharacter"), 60);
    }
    ASSERT_TRUE(gUISystem->isMenuVisible("NewCharacter")) << program.loud();
    gUserVarSystem->setVar("PlayerName", "Pilot");
    click(544, 426);
    ASSERT_TRUE(program.turnUntil(shown("NewWorld"), 100)) << program.loud();
    for (int tries = 0; tries < 5 && !joined(); ++tries) {
        click(544, 426);
        program.turnUntil(joined, 60);
    }
    ASSERT_TRUE(joined()) << program.loud();
    const auto ownShip = [] {
        PlayerClient* own = PlayerClient::getLocal();
        return gGameClient && !gGameClient->fakeGame && own && own->getWorldEntity() ? own : nullptr;
    };
    ASSERT_TRUE(program.turnUntil([&] { return ownShip() != nullptr; }, 1200)) << program.loud();
    ASSERT_TRUE(program.turnUntil([] { return gUISystem->isMenuVisible("helpTopic"); }, 100));
    click(320, 334);
    EXPECT_FALSE(gUISystem->isMenuVisible("helpTopic"));

    // A point 45 to 110 units off on empty space, with a free way there (the
    // world and its town differ with each start).
    PlayerClient* own = ownShip();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(gPathFinder, nullptr);
    // The level's layout and the objects around come in over the first
    // frames.
    ASSERT_TRUE(
        program.turnUntil([&] { return own->isPositionFree(own->getPosition(), PlayerPath::pathMask); }, 200));
    for (int i = 0; i < 20; ++i)
        program.turn();
    Position start = own->getPosition();
    Position goal;
    int clickX = -1, clickY = -1;
    bool ordered = false;
    // The objects about may still be coming in on a loaded machine, and one
    // may drift under the chosen point before the click lands: look again
    // a few times, some frames apart.
    for (int attempt = 0; attempt < 8 && !ordered; ++attempt) {
        if (attempt > 0)
            for (int i = 0; i < 30; ++i)
                program.turn();
        start = own->getPosition();
        clickX = clickY = -1;
        for (int d = 0; d < 96 && clickX < 0; ++d) {
            const float angle = float(d % 16) * 3.14159265f / 8.0f;
            const float reach = 40.0f + 10.0f * float(d / 16);
            const int x = 320 + int(reach * std::cos(angle)), y = 240 + int(reach * std::sin(angle));
            goal = gClient->screenToWorld(float(x), float(y), false);
            goal.snapToGrid();
            Array<int> steps;
            Position nearest;
            const auto reachable = [&](const Position& from, const Position& to) {
                return own->isPositionFree(to, PlayerPath::pathMask) &&
                       gPathFinder->findPath(own, from, to, nullptr, PlayerPath::pathMask, &steps, &nearest);
            };
            // A free way in pieces of at most 20 units, each within one
            // search, as the flight's legs take it.
            const auto reachableInPieces = [&](const Position& from, const Position& to) {
                const int pieces = std::max(1, int(std::ceil(from.getDistanceTo(to) / 20.0f)));
                Position at = from;
                for (int k = 1; k <= pieces; ++k) {
                    Position next = from;
                    next += (to - from) * (float(k) / float(pieces));
                    next.snapToGrid();
                    if (!reachable(at, next))
                        return false;
                    at = next;
                }
                return true;
            };
            if (goal.level == start.level && goal.getDistanceTo(start) > 30.0f &&
                !gClient->pickEntityAt(float(x), float(y), nullptr, true) && reachableInPieces(start, goal))
                clickX = x, clickY = y;
        }
        if (clickX < 0)
            continue;
        click(clickX, clickY);
        ordered = program.turnUntil([&] { return own->pathPlan.moving; }, 5);
    }
    // The town is random: now and then it hems every point in reach in.
    if (clickX < 0)
        GTEST_SKIP() << "no empty point with a free way around the ship at " << start.x << ", " << start.y;
    ASSERT_TRUE(ordered) << "a click at " << clickX << ", " << clickY << " gave the ship no flight";
    // Tests share one virtual screen, and its focus goes to one window of
    // many; an inactive window idles a tenth of a second each turn, under
    // which the ship's flight stalls (left open), so the window counts as
    // the active one here.
    program.turnUntil(
        [&] {
            gSystemInfo->active = true;
            gSystemInfo->hidden = false;
            return !own->pathPlan.moving;
        },
        600);
    EXPECT_TRUE(own->getPosition().isWithinSquare(goal, 1.5f))
        << own->getPosition().x << ", " << own->getPosition().y << " short of " << goal.x << ", " << goal.y;
    EXPECT_EQ(program.log->count(LogErrorLevel), 0) << program.loud();
}

} // namespace firstscreentest
