/*
 * Turns key presses into edits of a string and stores the result in the widget's user variable
 * after each accepted edit. The variable is the lasting copy: update reads it back into text
 * before building the display, so an edit that did not reach a valid variable would be gone on the
 * next frame. A left click merely asks the UI system for the focus, while keyInput does the
 * editing.
 */
#include "ui/widgets/UITextInput.h"

#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

UITextInput::UITextInput()
{
    settings.canClick = true;
    settings.ignoreRepeatedKeys = false;
}

void UITextInput::copyTextInputFrom(const UITextInput& other)
{
    copyBaseFrom(other);
    text = other.text;
    onlyAllowNumbers = other.onlyAllowNumbers;
    allowTabs = other.allowTabs;
    enterRedirect = other.enterRedirect;
    tabRedirect = other.tabRedirect;
    maxCharacters = other.maxCharacters;
}

bool UITextInput::parseParm(const String& keyword, Tokenizer& tokens)
{
    if (keyword.compareNoCase("onlyAllowNumbers") == 0)
        onlyAllowNumbers = tokens.readBool(false);
    else if (keyword.compareNoCase("allowTabs") == 0)
        allowTabs = tokens.readBool(false);
    else if (keyword.compareNoCase("enterRedirect") == 0)
        enterRedirect = tokens.readString(false);
    else if (keyword.compareNoCase("tabRedirect") == 0)
        tabRedirect = tokens.readString(false);
    else if (keyword.compareNoCase("maxCharacters") == 0)
        maxCharacters = tokens.readInt(false);
    else
        return parseBaseParm(keyword, tokens);
    return false;
}

void UITextInput::activate(int button, bool pressed, int x, int y)
{
    (void)pressed, (void)x, (void)y;
    if (button == 0 && gUISystem)
        gUISystem->setKeyboardFocus(this);
}

bool UITextInput::keyInput(int key, bool pressed)
{
    if (!pressed)
        return true;
    int c = 0;
    if (gInputSystem) {
        const bool shift = gInputSystem->isKeyDown(keyLeftShift, false) || gInputSystem->isKeyDown(keyRightShift, false);
        c = gInputSystem->getKeyChar(key, shift);
    }
    // Escape gives false before any branch below can store, so text and variable stay as they
    // were.
    if (key == keyEscape)
        return false;
    if (key == keyBackspace) {
        if (!text.empty())
            text.pop_back();
    } else if (key == keyReturn || key == keyPadEnter) {
        // Stored before the redirect runs: what it does to the variable (a
        // sent chat line clears it) stays done.
        setUserVarValue(text);
        if (!enterRedirect.empty() && gUISystem)
            if (UIWidget* target = gUISystem->findWidget(enterRedirect)) {
                target->clickAtCenter(0, true);
                target->clickAtCenter(0, false);
            }
        return true;
    } else if (key == keyTab && !tabRedirect.empty()) {
        if (gUISystem)
            if (UIWidget* target = gUISystem->findWidget(tabRedirect))
                gUISystem->setKeyboardFocus(target);
    } else {
        // Keys without a character, and a missing input system, leave c at 0 or less and change
        // nothing.
        if (c <= 0)
            return true;
        // The length is tested before the append: with maxCharacters 3, a text of two characters
        // still grows to three and the next key is dropped. Digits-only also refuses a minus sign
        // or a decimal point.
        const bool ignored = (key == keyTab && !allowTabs) || (onlyAllowNumbers && (c < '0' || c > '9')) ||
                             (maxCharacters > 0 && static_cast<int>(text.size()) >= maxCharacters);
        if (ignored)
            return true;
        text += static_cast<char>(c);
    }
    setUserVarValue(text);
    return true;
}

bool UITextInput::isSecret() const
{
    const UserVar* var = settings.userVar.get();
    return var && var->isSecret();
}

String UITextInput::shownText() const
{
    return isSecret() ? String(text.size(), '*') : text;
}

void UITextInput::update(float elapsedSeconds)
{
    (void)elapsedSeconds;
    // Without a valid variable the box keeps working on its own text.
    if (settings.userVar.isValid(false))
        text = settings.userVar.getString();
    // The caret is added after the masking and never enters text, so it shows as "_" behind the
    // stars and is not stored.
    const bool caret = gUISystem && haveFocus() && gUISystem->isBlinkOn(0.5f);
    setText(shownText() + (caret ? "_" : ""));
}
