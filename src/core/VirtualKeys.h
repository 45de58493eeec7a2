#pragma once
// Game actions are bound to named virtual keys ("VirtualTakeScreenshot")
// rather than to fixed keys. Each remembers the keyboard key or mouse button
// it is bound to, its default binding and an optional joystick button. The
// bindings live in the configuration files as lines
//   VirtualKey "<name>" "<key name>" <joystick button>
// the defaults in "default.cfg", the player's changes in "user.cfg".
//
// One integer names either a raw key code (0..255) or a virtual key (256 plus
// the mapping's position), so code can store "the key for this action" in
// one field. Operations on an index that names no mapping answer -1, 0 or
// the empty text.
//
// Key names come from the input system, which lives in a layer above; it
// plugs itself in through VirtualKeyInput. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "core/String.h"
#include "core/Systems.h"
#include "core/UserVarSystem.h"

class Tokenizer;

// What the table needs of the input system.
class VirtualKeyInput {
  public:
    virtual ~VirtualKeyInput() = default;
    virtual String getKeyName(int key) const = 0;
    virtual int getKeyFromName(const String& name, bool fallback) const = 0;
    virtual String getMouseButtonName(int button) const = 0;
    virtual int getMouseButtonFromName(const String& name, bool fallback) const = 0;
    virtual String getJoystickButtonName(int button, bool shortName) const = 0;
    virtual void clearKeyPress(int key) = 0;
};

enum VirtualKeyInputType { InputKeyboard = 0, InputMouseButton = 1, InputJoystickButton = 2 };

struct VirtualKeyMapping {
    String name;
    String keyText; // empty when unbound
    int inputType = InputKeyboard;
    int keyCode = -1;
    String defaultKeyText; // the first key text ever read for this name
    int defaultKeyCode = -1;
    int joystickButton = -1;
};

class VirtualKeys : public VirtualKeyCfgLines {
  public:
    static constexpr int rawKeyCount = 256;

    VirtualKeys() = default;
    VirtualKeys(const VirtualKeys&) = delete;
    VirtualKeys& operator=(const VirtualKeys&) = delete;

    // Position of the mapping (plus 256 with addOffset); -1 when absent.
    int findByName(const String& name, bool addOffset) const;
    int findByJoystickButton(int button, bool addOffset) const;
    bool matchesInput(int index, int code, int type) const;

    int getKeyCode(int index) const;
    int getInputType(int index) const;
    int getJoystickButton(int index) const;
    String getKeyText(int index) const;
    String getJoystickButtonName(int index, bool shortName) const;

    VirtualKeyMapping* findOrCreate(const String& name, bool create);
    const VirtualKeyMapping* getMapping(int index) const;
    int getMappingCount() const { return static_cast<int>(mappings.size()); }

    // Binds a key (type 0), mouse button (1) or joystick button (2) and
    // rewrites "user.cfg". False when no mapping has that name, or when
    // another mapping holds the same binding too (the new one stays).
    bool bind(const String& name, int code, int type);
    // Puts every moved keyboard binding back on its default key.
    void resetToDefaults();

    void parseCfgLine(Tokenizer& tokenizer) override;
    void writeCfgLines(String& out) override;

    // After the input system and all configuration files: registers
    // resetVirtualKeys and resolves the key names into codes.
    void init();
    void resolveKeyCodes();

    // Runs the raw command line of a key that just went down; true when one
    // ran.
    bool handleRawKey(int code, bool pressed, bool repeat);
    void setRawKeyCommand(int code, const String& line);

    // Not owned. The input system installs itself (setInputSystem).
    void setInput(VirtualKeyInput* source) { input = source; }
    VirtualKeyInput* getInput() const { return input; }
    // Converts a key text read from a file (possibly UTF-16) to the 8-bit
    // code page; the localization installs it. Without it each character
    // keeps its low byte.
    void setCodePageProc(std::function<String(const UCString&)> proc) { codePageProc = std::move(proc); }

  private:
    VirtualKeyMapping* at(int index) const;

    String rawKeyCommands[rawKeyCount];
    std::vector<std::unique_ptr<VirtualKeyMapping>> mappings;
    VirtualKeyInput* input = nullptr;
    std::function<String(const UCString&)> codePageProc;
};

void createVirtualKeys();
void destroyVirtualKeys();
