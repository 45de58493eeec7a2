/*
 * Runs the virtual key table against cfg files in two temporary folders and checks how it reads,
 * finds, binds, writes and resets keys. The fixture makes the command system before each test, and
 * load() builds table and store anew so that the files are read as at a program start. A fake
 * input translates between names and codes, so the numbers expected below come from its small
 * tables. Callers address mappings by indices that start at 256, which keeps them apart from raw
 * key codes.
 */
#include "core/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"

#include "../support/ConfigFolders.h"
#include "../support/LogCapture.h"

namespace {

// Key names as the English key-name file gives them, and the mouse buttons.
class FakeInput : public VirtualKeyInput {
  public:
    // Code 1 is also the number of the right mouse button, so tests can tell whether the input
    // type counts. The backslash is there because it is special inside the quotes of a cfg line.
    std::map<int, String> keys = {{30, "A"}, {35, "H"}, {43, "\\"}, {44, "Z"}, {57, "Space"}, {1, "Escape"}};
    std::vector<int> cleared;

    String getKeyName(int key) const override
    {
        auto found = keys.find(key);
        return found == keys.end() ? String() : found->second;
    }
    // Scans the map in code order, ignoring case. An unknown name gives -1, or 2 with fallback; 2
    // is not in the map, so a test that meets it knows the fallback was taken.
    int getKeyFromName(const String& name, bool fallback) const override
    {
        for (const auto& key : keys)
            if (key.second.compareNoCase(name) == 0)
                return key.first;
        return fallback ? 2 : -1;
    }
    String getMouseButtonName(int button) const override
    {
        static const char* const names[] = {"LeftMouseButton", "RightMouseButton", "MouseButton3"};
        return button >= 0 && button < 3 ? String(names[button]) : String();
    }
    // Goes through getMouseButtonName(), so both directions share one table. The fallback is 0,
    // which is also the real left button; only a call without fallback can tell an unknown name,
    // by its -1.
    int getMouseButtonFromName(const String& name, bool fallback) const override
    {
        for (int i = 0; i < 3; ++i)
            if (getMouseButtonName(i).compareNoCase(name) == 0)
                return i;
        return fallback ? 0 : -1;
    }
    // Button 7 gives "joy7s" as short name and "joy7" otherwise, so a test sees which form was
    // asked for.
    String getJoystickButtonName(int button, bool shortName) const override
    {
        return formatString("joy%d%s", button, shortName ? "s" : "");
    }
    // Keeps the order of the calls, which the reload test compares with the order of its bindings.
    void clearKeyPress(int key) override { cleared.push_back(key); }
};

// The real store and table over two temporary folders: "default.cfg" beside
// the program, "user.cfg" in the player's folder.
class VirtualKeysTest : public ::testing::Test, protected ConfigFolders {
  protected:
    void SetUp() override
    {
        create();
        createCommandSystem();
    }
    // The store goes before the table it was given in load(), and the folders go last.
    void TearDown() override
    {
        destroyUserVarSystem();
        destroyVirtualKeys();
        destroyCommandSystem();
        remove();
    }

    // Creates the table, then the store (which reads the files), then
    // resolves the codes, in the engine's order.
    VirtualKeys& load()
    {
        // A second load() in one test drops the old store and command system first. Commands
        // registered before it are gone, so a test registers its own afterwards.
        destroyUserVarSystem();
        destroyCommandSystem();
        createCommandSystem();
        createVirtualKeys();
        // The input has to be in place before init(), which needs it to turn key texts into codes.
        gVirtualKeys->setInput(&input);
        auto* store = new UserVarSystem;
        store->setVirtualKeyLines(gVirtualKeys);
        UserVarSystemBase::setInstance(store);
        gVirtualKeys->init();
        return *gVirtualKeys;
    }
    // With true the first mapping comes back as 256, with false as 0. An unknown name gives -1
    // either way.
    int index(const String& name) { return gVirtualKeys->findByName(name, true); }

    LogCapture log;
    FakeInput input;
};

// Four lines name three different keys, so the repeated VirtualJump must change its mapping and
// not add a second one.
TEST_F(VirtualKeysTest, DefaultComesFromTheFirstLineAndTheBindingFromTheLast)
{
    writeFile("program", "default.cfg",
              "VirtualKey VirtualJump \"Space\" 3\n"
              "VirtualKey VirtualFire \"LeftMouseButton\" -1\n");
    writeFile("player", "user.cfg",
              "VirtualKey VirtualJump \"H\" 4\n"
              "VirtualKey VirtualOnlyMine \"Z\" -1\n");
    VirtualKeys& keys = load();

    ASSERT_EQ(keys.getMappingCount(), 3);
    // The lower-case name shows that the lookup ignores case.
    const VirtualKeyMapping* jump = keys.getMapping(index("virtualjump"));
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->keyText, "H");
    EXPECT_EQ(jump->keyCode, 35);
    EXPECT_EQ(jump->defaultKeyText, "Space");
    EXPECT_EQ(jump->defaultKeyCode, 57);
    EXPECT_EQ(jump->joystickButton, 4);

    // Known only to "user.cfg": its first text is its default too.
    const VirtualKeyMapping* mine = keys.getMapping(index("VirtualOnlyMine"));
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->defaultKeyText, "Z");
    EXPECT_EQ(mine->defaultKeyCode, 44);

    // A mouse button name resolves as a mouse button.
    int fire = index("VirtualFire");
    EXPECT_EQ(keys.getKeyCode(fire), 0);
    EXPECT_EQ(keys.getInputType(fire), InputMouseButton);
    EXPECT_TRUE(keys.matchesInput(fire, 0, InputMouseButton));
    // The number alone is not enough for a match: button 0 and key 0 differ by their type.
    EXPECT_FALSE(keys.matchesInput(fire, 0, InputKeyboard));
}

TEST_F(VirtualKeysTest, UnknownKeyNameLeavesTheKeyUnbound)
{
    writeFile("program", "default.cfg", "VirtualKey VirtualOdd \"NoSuchKey\" -1\n");
    VirtualKeys& keys = load();
    int odd = index("VirtualOdd");
    EXPECT_EQ(keys.getKeyText(odd), "");
    EXPECT_EQ(keys.getKeyCode(odd), -1);
    // An unbound key holds -1, and asking for -1 must still not match it.
    EXPECT_FALSE(keys.matchesInput(odd, -1, InputKeyboard));
}

// With one mapping only 256 is valid. 255 lies just below the table, 257 just beyond it, and 0 is
// the mapping's place in the table but not its index.
TEST_F(VirtualKeysTest, IndicesBelowTheTableOrBeyondItNameNothing)
{
    writeFile("program", "default.cfg", "VirtualKey VirtualJump \"Space\" 7\n");
    VirtualKeys& keys = load();
    EXPECT_EQ(keys.getKeyCode(255), -1); // a raw key code
    EXPECT_EQ(keys.getKeyCode(256), 57);
    for (int none : {-1, 0, 255, 257}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(keys.getKeyCode(none), -1);
        EXPECT_EQ(keys.getInputType(none), 0);
        EXPECT_EQ(keys.getJoystickButton(none), -1);
        EXPECT_EQ(keys.getKeyText(none), "");
        EXPECT_EQ(keys.getJoystickButtonName(none, false), "");
        // 57 is the key VirtualJump really has, so the false can come only from the index.
        EXPECT_FALSE(keys.matchesInput(none, 57, InputKeyboard));
    }
    EXPECT_EQ(keys.getJoystickButtonName(256, true), "joy7s");
    // The flag decides whether the base of 256 is added: place 0 here, index 256 for the joystick
    // search below.
    EXPECT_EQ(keys.findByName("VirtualJump", false), 0);
    EXPECT_EQ(keys.findByName("VirtualNone", true), -1);
    EXPECT_EQ(keys.findByJoystickButton(7, true), 256);
    EXPECT_EQ(keys.findByJoystickButton(8, false), -1);
    // With false an unknown name is only looked up, and the table does not grow.
    EXPECT_EQ(keys.findOrCreate("VirtualNone", false), nullptr);
}

TEST_F(VirtualKeysTest, BindingWrittenToUserCfgReloadsToTheSameKey)
{
    writeFile("program", "default.cfg",
              "VirtualKey VirtualJump \"Space\" -1\n"
              "VirtualKey VirtualSlash \"A\" -1\n");
    VirtualKeys& keys = load();
    EXPECT_TRUE(keys.bind("VirtualJump", 44, InputKeyboard));
    // The backslash key's name must survive the quotes of the file.
    EXPECT_TRUE(keys.bind("VirtualSlash", 43, InputKeyboard));
    // Each bind clears the press of the newly bound key. This is checked before the second load()
    // so that it covers the two binds alone.
    EXPECT_EQ(input.cleared, (std::vector<int>{44, 43}));
    // The file is read straight after the binds, so bind() itself must have written it. Names come
    // out quoted although "default.cfg" has them bare.
    String written = readUserCfg();
    EXPECT_NE(written.find("VirtualKey \"VirtualJump\" \"Z\" -1\n"), String::npos) << written;

    VirtualKeys& reloaded = load();
    EXPECT_EQ(reloaded.getKeyCode(index("VirtualJump")), 44);
    EXPECT_EQ(reloaded.getKeyText(index("VirtualJump")), "Z");
    EXPECT_EQ(reloaded.getKeyCode(index("VirtualSlash")), 43);
    // The binding is now 44 from "user.cfg", but the default stays 57 because "default.cfg" is
    // read first.
    EXPECT_EQ(reloaded.getMapping(index("VirtualJump"))->defaultKeyCode, 57);
}

TEST_F(VirtualKeysTest, LineWithoutJoystickNumberReadsAndWritesMinusOne)
{
    writeFile("program", "default.cfg", "VirtualKey VirtualJump \"Space\"\nVirtualKey\n");
    VirtualKeys& keys = load();
    ASSERT_EQ(keys.getMappingCount(), 1); // the nameless line makes nothing
    EXPECT_EQ(keys.getJoystickButton(256), -1);
    String out;
    keys.writeCfgLines(out);
    EXPECT_EQ(out, "VirtualKey \"VirtualJump\" \"Space\" -1\n");
}

TEST_F(VirtualKeysTest, WideKeyTextGoesThroughTheCodePage)
{
    // Neither store nor init() is used here: the line is parsed directly, and only the text and
    // the joystick number are checked, not a key code.
    createVirtualKeys();
    gVirtualKeys->setCodePageProc([](const UCString& text) {
        String out;
        for (char32_t c : text)
            out += c == U'\u00e9' ? '\xe9' : c < 128 ? static_cast<char>(c) : '?';
        return out;
    });
    // UTF-16LE with its mark: VirtualX "é\u0416" 2
    std::u16string text = u"\xfeffVirtualX \"\u00e9\u0416\" 2";
    // The store hands over the tokenizer after the word VirtualKey; here the
    // line starts with the name.
    Tokenizer line;
    // The length is in bytes: 16 units, the mark included, make 32. The V after \xfeff ends the
    // escape because it is no hex digit; a name starting with A to F would be swallowed by it.
    line.setBuffer(text.data(), static_cast<int>(text.size() * 2), true);
    gVirtualKeys->parseCfgLine(line);
    ASSERT_EQ(gVirtualKeys->getMappingCount(), 1);
    // The first letter has a byte in this code page and the second has none, so the result is two
    // bytes long.
    EXPECT_EQ(gVirtualKeys->getKeyText(256), "\xe9?");
    EXPECT_EQ(gVirtualKeys->getJoystickButton(256), 2);
}

TEST_F(VirtualKeysTest, BindingHeldByAnotherKeyFailsButStays)
{
    writeFile("program", "default.cfg",
              "VirtualKey VirtualJump \"Space\" 1\n"
              "VirtualKey VirtualFire \"A\" 2\n");
    VirtualKeys& keys = load();
    int jump = index("VirtualJump");
    int fire = index("VirtualFire");

    // False reports that VirtualJump already has key 57, yet the new binding is made and both hold
    // the key afterwards.
    EXPECT_FALSE(keys.bind("VirtualFire", 57, InputKeyboard));
    EXPECT_EQ(keys.getKeyCode(fire), 57);
    EXPECT_EQ(keys.getKeyCode(jump), 57);

    EXPECT_FALSE(keys.bind("VirtualNobody", 30, InputKeyboard));
    // The same holds for joystick buttons: VirtualFire moves from 2 to 1, which VirtualJump has
    // too.
    EXPECT_FALSE(keys.bind("VirtualFire", 1, InputJoystickButton));
    EXPECT_EQ(keys.getJoystickButton(fire), 1);
}

TEST_F(VirtualKeysTest, JoystickAndKeyboardBindingsAreIndependent)
{
    writeFile("program", "default.cfg", "VirtualKey VirtualJump \"Space\" 1\n");
    VirtualKeys& keys = load();
    int jump = index("VirtualJump");

    EXPECT_TRUE(keys.bind("VirtualJump", 9, InputJoystickButton));
    EXPECT_EQ(keys.getJoystickButton(jump), 9);
    EXPECT_EQ(keys.getKeyCode(jump), 57);
    EXPECT_EQ(keys.getInputType(jump), InputKeyboard);
    EXPECT_TRUE(keys.matchesInput(jump, 9, InputJoystickButton));

    // Keyboard and mouse share one slot, so button 1 replaces key 57, while joystick button 9 has
    // its own and stays.
    EXPECT_TRUE(keys.bind("VirtualJump", 1, InputMouseButton));
    EXPECT_EQ(keys.getKeyText(jump), "RightMouseButton");
    EXPECT_EQ(keys.getJoystickButton(jump), 9);
    EXPECT_TRUE(keys.matchesInput(jump, 1, InputMouseButton));
    // A key with no name binds nothing.
    EXPECT_TRUE(keys.bind("VirtualJump", 99, InputKeyboard));
    // Still the 1 of the right mouse button. The true from bind() above therefore doesn't prove
    // that a binding changed.
    EXPECT_EQ(keys.getKeyCode(jump), 1);
}

TEST_F(VirtualKeysTest, ResetPutsMovedKeysBackAndRewritesUserCfg)
{
    writeFile("program", "default.cfg",
              "VirtualKey VirtualJump \"Space\" -1\n"
              "VirtualKey VirtualMenu \"Escape\" -1\n");
    VirtualKeys& keys = load();
    int jump = index("VirtualJump");
    int menu = index("VirtualMenu");
    // Moves the key from 57 to 35, so that its code differs from the default and the reset has
    // something to put back.
    keys.bind("VirtualJump", 35, InputKeyboard);
    // Escape is code 1, the same number as the right mouse button.
    keys.bind("VirtualMenu", 1, InputMouseButton);

    EXPECT_TRUE(gCommandSystem->execute("resetVirtualKeys", false));
    EXPECT_EQ(keys.getKeyCode(jump), 57);
    EXPECT_EQ(keys.getKeyText(jump), "Space");
    // Its code equals the default code, so nothing is reset.
    EXPECT_EQ(keys.getKeyText(menu), "RightMouseButton");
    EXPECT_EQ(keys.getInputType(menu), InputMouseButton);
    // The reset must reach the file as well, or the next load would bring H back.
    EXPECT_NE(readUserCfg().find("VirtualKey \"VirtualJump\" \"Space\" -1\n"), String::npos);
}

TEST_F(VirtualKeysTest, RawKeyRunsItsLineOnlyOnAFreshPress)
{
    load();
    int ran = 0;
    // Registered after load(), because load() replaces the command system.
    gCommandSystem->registerCommand("rawThing", [&](const CommandArgs&) { ++ran; }, "", "", "");
    EXPECT_FALSE(gVirtualKeys->handleRawKey(35, true, false)); // no line for the key
    gVirtualKeys->setRawKeyCommand(35, "rawThing");
    // A repeat of a held key and then a release: both are turned down although the key has a line
    // by now.
    EXPECT_FALSE(gVirtualKeys->handleRawKey(35, true, true));
    EXPECT_FALSE(gVirtualKeys->handleRawKey(35, false, false));
    EXPECT_TRUE(gVirtualKeys->handleRawKey(35, true, false));
    EXPECT_FALSE(gVirtualKeys->handleRawKey(300, true, false));
    // Of the five calls only the fresh press of key 35 with its line set ran the command.
    EXPECT_EQ(ran, 1);
}

} // namespace
