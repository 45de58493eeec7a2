// The controls screen's binding capture: Escape cancels on both widgets,
// Backspace unbinds a joystick button and binds on the keyboard widget, the
// console key is ignored, a binding another key holds opens the duplicate
// menu, a left click binds the left mouse button, a name no virtual key has
// binds nothing and warns once, and the bind rewrites "user.cfg".
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "UiTestSupport.h"
#include "core/LogSystem.h"
#include "core/Systems.h"
#include "core/VirtualKeys.h"
#include "support/ScopedValue.h"
#include "ui/WidgetKinds.h"
#include "ui/widgets/UIVirtualKeyInput.h"

namespace uivirtualkeyinputtest {

using uitest::UiTest;

// Key names as the input system gives them, and the presses it forgot.
class NamedKeys : public VirtualKeyInput {
  public:
    // Codes outside this list, such as 31 and 41, have an empty name. The cases below use 41 as
    // the console key.
    String getKeyName(int key) const override
    {
        switch (key) {
        case 1: return "Escape";
        case 2: return "1";
        case 3: return "2";
        case 14: return "Backspace";
        case 30: return "A";
        case 211: return "Delete";
        default: return "";
        }
    }
    int getKeyFromName(const String&, bool) const override { return -1; }
    String getMouseButtonName(int button) const override
    {
        // Buttons after the first are named counting from one, so button 1 is "MouseButton2".
        return button == 0 ? "LeftMouseButton" : formatString("MouseButton%d", button + 1);
    }
    int getMouseButtonFromName(const String&, bool) const override { return -1; }
    String getJoystickButtonName(int, bool) const override { return ""; }
    void clearKeyPress(int key) override { cleared.push_back(key); }
    std::vector<int> cleared;
};

// Each test starts with three mappings, one of which, VirtualMap, holds key 30 and joystick button
// 5 to provoke collisions. A test captures a binding, feeds the widget one input, then reads the
// mapping, the "capturing" variable and the Warning menu.
class UIVirtualKeyInputTest : public UiTest {
  protected:
    void SetUp() override
    {
        UiTest::SetUp();
        keys.setInput(&names);
        add("VirtualUseSlot1", 2, -1);
        add("VirtualUseSlot2", 3, 4);
        add("VirtualMap", 30, 5);
        gUserVarSystem->setReady(true);
        // This is the menu that a duplicate binding opens. Its name has to match DuplicateMenuName
        // in capture() and the name that warned() asks for.
        readMenu("name Warning\n");
    }
    void add(const char* name, int key, int joystickButton)
    {
        // An existing name is found and overwritten, so tests call add() again to put a mapping
        // back. It leaves inputType as it was.
        VirtualKeyMapping* mapping = keys.findOrCreate(name, true);
        mapping->keyCode = key;
        mapping->keyText = names.getKeyName(key);
        mapping->joystickButton = joystickButton;
    }
    // A capture of the named key, shown through "capturing" = 1.
    std::unique_ptr<UIVirtualKeyInput> capture(const char* keyName, bool joystick)
    {
        const std::string block = std::string("{ ShowUserVar capturing\n VirtualKeyUserVar keyName\n") +
                                  "DuplicateMenuName Warning\n Joystick " + (joystick ? "1" : "0") + " }";
        texts.push_back(block);
        auto widget = std::make_unique<UIVirtualKeyInput>();
        Tokenizer tokens;
        // setBuffer gets a bare pointer and length, so the tokenizer reads the copy kept in texts
        // and not the local string.
        tokens.setBuffer(texts.back().data(), static_cast<int>(texts.back().size()), false);
        widget->parseBlock(tokens);
        // Setting "1" again for each capture matters because a finished capture leaves the
        // variable at "0".
        gUserVarSystem->setVar("capturing", "1");
        gUserVarSystem->setVar("keyName", keyName);
        return widget;
    }
    String capturing() { return gUserVarSystem->getStringVar("capturing"); }
    // Passing false asks for no new mapping and the result is dereferenced at once, so the name
    // must already have been added.
    const VirtualKeyMapping& mapping(const char* name) { return *keys.findOrCreate(name, false); }
    bool warned() { return ui->isMenuVisible("Warning"); }

    VirtualKeys keys;
    // Declared after keys, so it is destroyed first, while the object it put in the global still
    // exists.
    ScopedValue<VirtualKeys*> installed{gVirtualKeys, &keys};
    NamedKeys names;
};

TEST_F(UIVirtualKeyInputTest, KeysOnBothWidgets)
{
    const struct {
        const char* name;
        bool joystick;
        int key;
        // taken is the return value for the press, and ended says whether "capturing" went back to
        // "0". In these rows the two agree: an ignored key also leaves the capture open.
        bool taken;
        bool ended;
        int keyCode;        // VirtualUseSlot1's afterwards
        int joystickButton; // its joystick button afterwards
    } cases[] = {
        {"keyboard Escape cancels", false, 1, true, true, 2, -1},
        {"joystick Escape cancels", true, 1, true, true, 2, -1},
        {"keyboard Backspace binds", false, 14, true, true, 14, -1},
        {"keyboard Delete binds", false, 211, true, true, 211, -1},
        {"keyboard A binds", false, 30, true, true, 30, -1},
        {"console key on the keyboard", false, 41, false, false, 2, -1},
        {"console key on the joystick", true, 41, false, false, 2, -1},
        {"joystick ignores another key", true, 30, false, false, 2, -1},
    };
    for (const auto& c : cases) {
        // Earlier rows may have rebound this key, so each row starts again from key 2 and no
        // joystick button.
        add("VirtualUseSlot1", 2, -1);
        // VirtualMap moves from key 30 to 31, which leaves 30 free. Otherwise the row that binds A
        // would collide and open the warning.
        add("VirtualMap", 31, 5);
        auto widget = capture("VirtualUseSlot1", c.joystick);
        EXPECT_EQ(widget->keyButton(c.key, true, false), c.taken) << c.name;
        // The release is refused even for the ignored keys, where the capture is still open after
        // the press.
        EXPECT_FALSE(widget->keyButton(c.key, false, false)) << c.name << ": a release";
        EXPECT_EQ(capturing(), c.ended ? "0" : "1") << c.name;
        EXPECT_EQ(mapping("VirtualUseSlot1").keyCode, c.keyCode) << c.name;
        EXPECT_EQ(mapping("VirtualUseSlot1").joystickButton, c.joystickButton) << c.name;
        EXPECT_FALSE(warned()) << c.name;
    }
}

TEST_F(UIVirtualKeyInputTest, BackspaceAndDeleteUnbindTheJoystickButton)
{
    for (int key : {14, 211}) {
        // The first pass unbinds the button, so button 4 has to be restored before the second key
        // is tried.
        add("VirtualUseSlot2", 3, 4);
        auto widget = capture("VirtualUseSlot2", true);
        EXPECT_TRUE(widget->keyButton(key, true, false)) << key;
        EXPECT_EQ(mapping("VirtualUseSlot2").joystickButton, -1) << key;
        EXPECT_EQ(mapping("VirtualUseSlot2").keyCode, 3) << key;
        EXPECT_EQ(capturing(), "0") << key;
        // VirtualUseSlot1 has button -1 from SetUp, so after the unbinding two mappings hold -1.
        // That value means no button and must not count as a duplicate.
        EXPECT_FALSE(warned()) << key << ": every unbound key shares no button";
    }
}

TEST_F(UIVirtualKeyInputTest, AKeyAnotherVirtualKeyUsesIsStoredAndWarned)
{
    auto widget = capture("VirtualUseSlot1", false);
    // Key 30 belongs to VirtualMap. The new binding is stored all the same, and the menu only
    // reports the clash.
    EXPECT_TRUE(widget->keyButton(30, true, false));
    EXPECT_EQ(mapping("VirtualUseSlot1").keyCode, 30);
    EXPECT_EQ(mapping("VirtualUseSlot1").keyText, "A");
    EXPECT_TRUE(warned());
    EXPECT_EQ(capturing(), "0");
    EXPECT_EQ(names.cleared, std::vector<int>{30}) << "the choosing press does not act too";

    // The same for a joystick button that VirtualMap holds.
    ui->popMenuByName("Warning");
    // Button 5 is VirtualMap's as well. The first warning was closed beforehand, so the last check
    // can only pass if this press opens the menu again.
    auto pad = capture("VirtualUseSlot1", true);
    EXPECT_TRUE(pad->joystickButton(5, true, false));
    EXPECT_EQ(mapping("VirtualUseSlot1").joystickButton, 5);
    EXPECT_TRUE(warned());
}

TEST_F(UIVirtualKeyInputTest, MouseButtonsBindOnTheKeyboardWidgetOnly)
{
    auto widget = capture("VirtualUseSlot1", false);
    EXPECT_FALSE(widget->mouseButton(0, false, 1, 1)) << "a release";
    // The block gives the widget no position or size, so accepting 600, 400 shows that a capture
    // doesn't test the pointer against its own rectangle.
    EXPECT_TRUE(widget->mouseButton(0, true, 600, 400)) << "anywhere on the screen";
    EXPECT_EQ(mapping("VirtualUseSlot1").inputType, InputMouseButton);
    // A mouse button's number goes into keyCode too, and inputType tells the two apart. Here 0
    // means the left button, not an empty binding.
    EXPECT_EQ(mapping("VirtualUseSlot1").keyCode, 0);
    EXPECT_EQ(mapping("VirtualUseSlot1").keyText, "LeftMouseButton");
    EXPECT_EQ(capturing(), "0");
    EXPECT_FALSE(warned());

    // This capture sets "capturing" back to "1" for the older keyboard widget too, since both read
    // the same variables. Its refusal of the joystick button below is therefore due to its mode,
    // not to an ended capture.
    auto pad = capture("VirtualUseSlot2", true);
    EXPECT_FALSE(pad->mouseButton(1, true, 1, 1));
    EXPECT_FALSE(widget->joystickButton(7, true, false)) << "the keyboard widget takes no joystick button";
    widget->shown = false;
    EXPECT_FALSE(widget->mouseButton(1, true, 1, 1)) << "hidden";
    EXPECT_EQ(mapping("VirtualUseSlot2").keyCode, 3);
}

TEST_F(UIVirtualKeyInputTest, ANameNoVirtualKeyHasBindsNothingAndWarnsOnce)
{
    // The log may already hold warnings, so the test compares against this count instead of
    // expecting exactly two.
    const int before = engine.log().count(LogWarningLevel);
    // Both inputs, button 5 and key 30, are VirtualMap's. With no mapping to bind there must be no
    // duplicate warning either, although the press is taken and the capture ends.
    for (bool joystick : {false, true}) {
        auto widget = capture("VirtualNoSuchKey", joystick);
        if (joystick)
            EXPECT_TRUE(widget->joystickButton(5, true, false));
        else
            EXPECT_TRUE(widget->keyButton(30, true, false));
        EXPECT_EQ(capturing(), "0");
        EXPECT_FALSE(warned()) << "no collision to report";
    }
    EXPECT_EQ(keys.findByName("VirtualNoSuchKey", false), -1) << "none is made";
    EXPECT_EQ(engine.log().count(LogWarningLevel), before + 2) << "one line per capture";
    EXPECT_EQ(mapping("VirtualMap").keyCode, 30);
}

TEST_F(UIVirtualKeyInputTest, TheBindRewritesUserCfg)
{
    // The configuration store that writes the virtual keys too.
    auto* store = new UserVarSystem;
    UserVarSystemBase::setInstance(store);
    store->setVirtualKeyLines(&keys);
    store->setReady(true);
    auto widget = capture("VirtualUseSlot2", false);
    ASSERT_TRUE(widget->keyButton(211, true, false));
    // The test never asks for a save. The file is opened straight after the key press, so the bind
    // itself must have finished writing it.
    std::ifstream file(std::string(engine.userFolder().c_str()) + "/user.cfg");
    std::stringstream text;
    text << file.rdbuf();
    // The line holds the name, the key's text and the joystick button. The press changed the text
    // to "Delete", while 4 is still the button from SetUp.
    EXPECT_NE(text.str().find("VirtualKey \"VirtualUseSlot2\" \"Delete\" 4"), std::string::npos) << text.str();
    // keys is a fixture member and dies with the test, so the store must let go of its pointer
    // here.
    store->setVirtualKeyLines(nullptr);
}

TEST_F(UIVirtualKeyInputTest, ItIsTheVirtualKeyInputRowAndCopiesItsFields)
{
    std::unique_ptr<UIWidget> made(ui->createWidget("VirtualKeyInput"));
    EXPECT_NE(dynamic_cast<UIVirtualKeyInput*>(made.get()), nullptr);
    EXPECT_TRUE(made->haveFocus());
    auto widget = capture("VirtualUseSlot1", true);
    // The copy is made through a base pointer, so the cast below proves that the derived type
    // survived, and the three field checks that its own settings came along.
    std::unique_ptr<UIWidget> copy(cloneWidgetByKind(widget.get()));
    auto* typed = dynamic_cast<UIVirtualKeyInput*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(typed->joystick);
    EXPECT_EQ(typed->duplicateMenuName, "Warning");
    EXPECT_EQ(typed->keyVar.getName(), "keyName");
}

} // namespace uivirtualkeyinputtest
