// Typing quit into the console ends the program the normal way: the key
// events go from the input system through its "keyPress" lines to the
// console, the frame tick toggles it open, and the shell's quit asks the
// platform to stop the loop.
#include <gtest/gtest.h>

#include <cctype>
#include <map>

#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/UserVarSystem.h"
#include "platform/Engine.h"
#include "platform/InputSystem.h"
#include "platform/ShellCommands.h"
#include "platform/posix/PosixPlatformSystem.h"

namespace {

const std::map<int, char> charOfKey = {{16, 'q'}, {22, 'u'}, {23, 'i'}, {20, 't'}};

class QuitKeyboard : public KeyboardLanguage {
  public:
    int mapKey(int rawKey) override { return rawKey; }
    String getKeyName(int) const override { return String(); }
    int getKeyFromName(const String&, bool fallback) const override { return fallback ? 2 : -1; }
    // Key 22 gives 'u', or 'U' when shifted. Key 41 gives a backquote whether shifted or not, and
    // a key outside the table gives 0, meaning no character.
    int getKeyChar(int key, bool shifted) const override
    {
        auto it = charOfKey.find(key);
        if (it == charOfKey.end())
            return key == 41 ? '`' : 0;
        return shifted ? std::toupper(it->second) : it->second;
    }
    int getNumKeyboardTypes() const override { return 1; }
    String getKeyboardTypeName(int) const override { return "US"; }
};

class DebugConsoleQuitTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        setPlatformSystem(new PosixPlatformSystem);
        UserVarSystemBase::setInstance(new UserVarSystemBase);
        gUserVarSystem->setReady(true);
        createCommandSystem();
        createDebugSystem();
        gDebugSystem->init();
        setInputSystem(new InputSystem);
        gInputSystem->setKeyboardLanguage(std::make_unique<QuitKeyboard>());
        // The adapter is handed the current input system pointer, so this must follow
        // setInputSystem.
        gDebugSystem->setConsoleInput(std::make_unique<ConsoleInputOf<InputSystem>>(gInputSystem));
        clearEngineBindings();
        frameHooks().consoleUpdate = [](float dt) { gDebugSystem->update(dt); };
        // The client's keyPress: the open console sees every key first.
        gCommandSystem->registerCommand(
            "keyPress",
            [](const CommandArgs& args) {
                // The command declares three integers, but only key and down are used; repeat is
                // ignored.
                gDebugSystem->handleKey(std::atoi(args[0].c_str()), std::atoi(args[1].c_str()) != 0);
            },
            "iii", "key down repeat", "", true);
        registerShellCommands();
        gUserVarSystem->setVar("ui_enableConsole", "1");
    }

    void TearDown() override
    {
        // Teardown runs in the reverse order of creation, and bindings are cleared while the input
        // system still exists.
        clearEngineBindings();
        destroyInputSystem();
        destroyDebugSystem();
        destroyCommandSystem();
        destroyUserVarSystem();
        destroyPlatformSystem();
    }

    void tap(int key)
    {
        gInputSystem->onKeyDown(key);
        gInputSystem->onKeyUp(key);
    }
};

TEST_F(DebugConsoleQuitTest, TypingQuitEndsTheProgramThroughTheNormalShutdown)
{
    tap(41);
    tickFrame();
    gInputSystem->clearFramePresses();
    ASSERT_TRUE(gDebugSystem->isOpen());
    ASSERT_TRUE(gPlatformSystem->keepRunning());

    for (int key : {16, 22, 23, 20})
        tap(key);
    // No frame has ticked since the console opened, so letters are taken as their events arrive.
    // The exact match also shows that the opening backquote left nothing in the input.
    EXPECT_EQ(gDebugSystem->getInput(), "quit");
    // Typing the word alone must not stop the loop; only Return submits it.
    EXPECT_TRUE(gPlatformSystem->keepRunning());
    tap(InputSystem::keyReturn);
    EXPECT_FALSE(gPlatformSystem->keepRunning());
}

} // namespace
