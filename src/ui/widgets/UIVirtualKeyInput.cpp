/*
 * Waits for one key or button and binds it to the virtual key whose name keyVar holds. The three
 * input methods filter by joystick mode, then pass the code to bindCaptured and finish with
 * endCapture, which sets showVar to "0". Binding and ending are separate steps, so a cancelled or
 * failed binding still ends the capture.
 */
#include "ui/widgets/UIVirtualKeyInput.h"

#include <map>

#include "core/LogSystem.h"
#include "core/Systems.h"
#include "core/Tokenizer.h"
#include "core/VirtualKeys.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

namespace {

using Reader = void (*)(UIVirtualKeyInput& w, Tokenizer& t);

const struct {
    const char* keyword;
    Reader read;
} keyInputKeywords[] = {
    {"ShowUserVar", [](UIVirtualKeyInput& w, Tokenizer& t) { w.showVar.setup(t.readString(false), ""); }},
    {"VirtualKeyUserVar", [](UIVirtualKeyInput& w, Tokenizer& t) { w.keyVar.setup(t.readString(false), ""); }},
    {"DuplicateMenuName", [](UIVirtualKeyInput& w, Tokenizer& t) { w.duplicateMenuName = t.readString(false); }},
    {"Joystick", [](UIVirtualKeyInput& w, Tokenizer& t) { w.joystick = t.readBool(false); }},
};

Reader findReader(const String& keyword)
{
    // Built on the first call and kept. If two rows had the same keyword apart from case, emplace
    // would keep the earlier one.
    static const std::map<String, Reader, NonCaseStringCompare> byKeyword = [] {
        std::map<String, Reader, NonCaseStringCompare> made;
        for (const auto& row : keyInputKeywords)
            made.emplace(row.keyword, row.read);
        return made;
    }();
    auto found = byKeyword.find(keyword);
    return found == byKeyword.end() ? nullptr : found->second;
}

} // namespace

UIVirtualKeyInput::UIVirtualKeyInput()
{
    settings.canClick = true;
}

void UIVirtualKeyInput::copyVirtualKeyInputFrom(const UIVirtualKeyInput& other)
{
    copyBaseFrom(other);
    showVar = other.showVar;
    keyVar = other.keyVar;
    duplicateMenuName = other.duplicateMenuName;
    joystick = other.joystick;
}

bool UIVirtualKeyInput::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (Reader read = findReader(keyword)) {
        read(*this, tokens);
        return false;
    }
    return parseBaseParm(keyword, tokens);
}

void UIVirtualKeyInput::endCapture()
{
    if (showVar.isValid(false))
        showVar.setString("0");
}

void UIVirtualKeyInput::bindCaptured(int code, int inputType, bool warnOnDuplicate)
{
    const String name = keyVar.getString();
    // An unknown name is logged and nothing is bound, but the callers end the capture all the
    // same.
    if (!gVirtualKeys || gVirtualKeys->findByName(name, false) == -1) {
        logWarning(formatString("No virtual key named \"%s\" to bind\n", name.c_str()));
        return;
    }
    // bind stands first in the condition so that it runs in every case; the later tests only
    // decide whether its failure opens the duplicate menu.
    if (!gVirtualKeys->bind(name, code, inputType) && warnOnDuplicate && !duplicateMenuName.empty() && gUISystem)
        gUISystem->pushMenuByName(duplicateMenuName);
}

bool UIVirtualKeyInput::keyInput(int key, bool pressed)
{
    // Releases and the console key are passed on with false, and the capture stays open.
    if (!pressed || key == keyConsole)
        return false;
    // In joystick mode the keyboard can only cancel or clear; other keys return false and the wait
    // goes on.
    if (joystick) {
        if (key == keyEscape) {
            endCapture();
            return true;
        }
        if (key == keyBackspace || key == keyDelete) {
            // Clearing leaves every unbound key sharing "no button": no warning.
            bindCaptured(-1, InputJoystickButton, false);
            endCapture();
            return true;
        }
        return false;
    }
    // Escape ends the capture without changing the binding. Backspace and Delete have no special
    // role in this mode and are bound like other keys.
    if (key != keyEscape)
        bindCaptured(key, InputKeyboard, true);
    endCapture();
    return true;
}

bool UIVirtualKeyInput::mouseButton(int button, bool pressed, int, int)
{
    // Both button methods act on presses alone and only while the widget is visible, each in the
    // mode the other refuses.
    if (joystick || !isVisible(false) || !pressed)
        return false;
    bindCaptured(button, InputMouseButton, true);
    endCapture();
    return true;
}

bool UIVirtualKeyInput::joystickButton(int button, bool pressed, bool)
{
    if (!joystick || !isVisible(false) || !pressed)
        return false;
    bindCaptured(button, InputJoystickButton, true);
    endCapture();
    return true;
}
