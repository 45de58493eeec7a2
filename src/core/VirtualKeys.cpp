/*
 * Maps named actions to a key or mouse button plus a joystick button, and runs command lines bound
 * to raw keys. parseCfgLine fills the mappings with key names, and resolveKeyCodes turns these
 * into codes by asking input, so input must be set and the files read before init. bind changes a
 * mapping at run time and asks for user.cfg to be rewritten, which takes its lines from
 * writeCfgLines. Raw keys and mappings share one index range, with the mappings starting at
 * rawKeyCount.
 */
#include "core/VirtualKeys.h"

#include "core/CommandSystem.h"
#include "core/SystemPointer.h"
#include "core/Tokenizer.h"

void createVirtualKeys() { replaceSystem(gVirtualKeys, new VirtualKeys); }

void destroyVirtualKeys() { destroySystem(gVirtualKeys); }

// An index below rawKeyCount is a raw key and has no mapping; rawKeyCount itself is position 0.
// Null covers both ends, so the getters below can give a neutral answer for a bad index.
VirtualKeyMapping* VirtualKeys::at(int index) const
{
    int position = index - rawKeyCount;
    if (position < 0 || position >= static_cast<int>(mappings.size()))
        return nullptr;
    return mappings[position].get();
}

const VirtualKeyMapping* VirtualKeys::getMapping(int index) const { return at(index); }

// With addOffset the result is the shared index the getters take; without it, a plain position in
// mappings.
int VirtualKeys::findByName(const String& name, bool addOffset) const
{
    for (size_t i = 0; i < mappings.size(); ++i)
        if (mappings[i]->name.compareNoCase(name) == 0)
            return static_cast<int>(i) + (addOffset ? rawKeyCount : 0);
    return -1;
}

int VirtualKeys::findByJoystickButton(int button, bool addOffset) const
{
    for (size_t i = 0; i < mappings.size(); ++i)
        if (mappings[i]->joystickButton == button)
            return static_cast<int>(i) + (addOffset ? rawKeyCount : 0);
    return -1;
}

bool VirtualKeys::matchesInput(int index, int code, int type) const
{
    const VirtualKeyMapping* mapping = at(index);
    if (!mapping)
        return false;
    // The joystick button sits beside the key in the same mapping and is compared alone. A key
    // code needs the type as well, since keyboard and mouse codes share one field.
    if (type == InputJoystickButton)
        return mapping->joystickButton == code;
    return mapping->keyCode == code && mapping->inputType == type;
}

int VirtualKeys::getKeyCode(int index) const
{
    const VirtualKeyMapping* mapping = at(index);
    return mapping ? mapping->keyCode : -1;
}

int VirtualKeys::getInputType(int index) const
{
    const VirtualKeyMapping* mapping = at(index);
    return mapping ? mapping->inputType : 0;
}

int VirtualKeys::getJoystickButton(int index) const
{
    const VirtualKeyMapping* mapping = at(index);
    return mapping ? mapping->joystickButton : -1;
}

String VirtualKeys::getKeyText(int index) const
{
    const VirtualKeyMapping* mapping = at(index);
    return mapping ? mapping->keyText : String();
}

String VirtualKeys::getJoystickButtonName(int index, bool shortName) const
{
    const VirtualKeyMapping* mapping = at(index);
    if (!mapping || !input)
        return String();
    return input->getJoystickButtonName(mapping->joystickButton, shortName);
}

VirtualKeyMapping* VirtualKeys::findOrCreate(const String& name, bool create)
{
    int position = findByName(name, false);
    if (position >= 0)
        return mappings[position].get();
    if (!create)
        return nullptr;
    // Held by unique_ptr, so mapping pointers handed out earlier survive growth of the vector.
    mappings.push_back(std::make_unique<VirtualKeyMapping>());
    mappings.back()->name = name;
    return mappings.back().get();
}

// False means an unknown name or an input that another mapping also uses; in the second case the
// new binding is kept all the same.
bool VirtualKeys::bind(const String& name, int code, int type)
{
    VirtualKeyMapping* mapping = findOrCreate(name, false);
    if (!mapping)
        return false;

    String text;
    if (input && type == InputKeyboard)
        text = input->getKeyName(code);
    else if (input && type == InputMouseButton)
        text = input->getMouseButtonName(code);

    // A key or button without a name is not stored: the configuration file holds only the text,
    // which could not bring the code back.
    if (!text.empty()) {
        mapping->keyText = text;
        mapping->inputType = type;
        mapping->keyCode = code;
        // The fields are set before this call because the file is built from their current values.
        if (gUserVarSystem)
            gUserVarSystem->writeUserCfg();
        // The press that chose the key must not also trigger the action.
        if (input)
            input->clearKeyPress(code);
    } else if (type == InputJoystickButton) {
        mapping->joystickButton = code;
        if (gUserVarSystem)
            gUserVarSystem->writeUserCfg();
    }

    for (const auto& other : mappings) {
        if (other.get() == mapping)
            continue;
        bool same = type == InputJoystickButton
                        ? other->joystickButton == mapping->joystickButton
                        : other->keyCode == mapping->keyCode && other->inputType == mapping->inputType;
        if (same)
            return false;
    }
    return true;
}

void VirtualKeys::resetToDefaults()
{
    for (const auto& mapping : mappings) {
        if (mapping->keyCode == mapping->defaultKeyCode)
            continue;
        mapping->keyText = input ? input->getKeyName(mapping->defaultKeyCode) : String();
        mapping->keyCode = mapping->defaultKeyCode;
    }
    // One write after the loop covers all the changes.
    if (gUserVarSystem)
        gUserVarSystem->writeUserCfg();
}

void VirtualKeys::parseCfgLine(Tokenizer& tokenizer)
{
    String name = tokenizer.readString(false);
    UCString wideText = tokenizer.readWideString(false);
    // Stays -1 when the line has no third token, since readInt then leaves the value untouched.
    int joystickButton = -1;
    tokenizer.readInt(joystickButton, false);
    // A line without a name would make a mapping nothing can find or bind.
    if (name.empty())
        return;

    String keyText;
    if (codePageProc)
        keyText = codePageProc(wideText);
    else
        keyText.setFromUCString(wideText);

    VirtualKeyMapping* mapping = findOrCreate(name, true);
    mapping->keyText = keyText;
    // The first non-empty text becomes the default, and later lines replace only the current key.
    // With SPACE in default.cfg and F in user.cfg, the key is F and the default SPACE.
    if (mapping->defaultKeyText.empty())
        mapping->defaultKeyText = keyText;
    mapping->joystickButton = joystickButton;
}

void VirtualKeys::writeCfgLines(String& out)
{
    for (const auto& mapping : mappings)
        out += "VirtualKey " + Tokenizer::quote(mapping->name) + " " + Tokenizer::quote(mapping->keyText) + " " +
               formatString("%d", mapping->joystickButton) + "\n";
}

void VirtualKeys::init()
{
    if (gCommandSystem)
        gCommandSystem->registerCommand(
            "resetVirtualKeys",
            [](const CommandArgs&) {
                if (gVirtualKeys)
                    gVirtualKeys->resetToDefaults();
            },
            "", "", "Resets the virtual keys back to their defaults", false, 0);
    resolveKeyCodes();
}

// A text is tried as a keyboard key first, then as a mouse button. If neither knows it, the code
// is -1 and the text is cleared. Without input this happens to every mapping, so input must be set
// beforehand.
void VirtualKeys::resolveKeyCodes()
{
    for (const auto& mapping : mappings) {
        mapping->keyCode = input ? input->getKeyFromName(mapping->keyText, false) : -1;
        mapping->inputType = InputKeyboard;
        if (mapping->keyCode == -1) {
            mapping->keyCode = input ? input->getMouseButtonFromName(mapping->keyText, false) : -1;
            mapping->inputType = InputMouseButton;
            if (mapping->keyCode == -1)
                mapping->keyText.clear();
        }
        if (!mapping->defaultKeyText.empty())
            mapping->defaultKeyCode = input ? input->getKeyFromName(mapping->defaultKeyText, false) : -1;
    }
}

// Only the first press of a key with a command counts; releases, repeats and codes out of range
// give false.
bool VirtualKeys::handleRawKey(int code, bool pressed, bool repeat)
{
    if (!pressed || repeat || code < 0 || code >= rawKeyCount || rawKeyCommands[code].empty())
        return false;
    if (gCommandSystem)
        gCommandSystem->execute(rawKeyCommands[code], false);
    return true;
}

// An empty line unbinds the key, since handleRawKey passes over empty commands.
void VirtualKeys::setRawKeyCommand(int code, const String& line)
{
    if (code >= 0 && code < rawKeyCount)
        rawKeyCommands[code] = line;
}
