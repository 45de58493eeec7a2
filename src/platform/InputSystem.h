#pragma once
// The keyboard and mouse as the game sees them: what is held now, what went
// down during this frame, the mouse in the 640x480 interface space and the
// text typed this frame. Every input event also becomes a console command
// line ("keyPress 35 1 0", "buttonPress 0 1 320 240", "mouseScrollUp"...)
// run through the command system, so the client, the interface and the key
// bindings all take input the same way. A held key repeats with the
// key-repeat timings of SystemInfo; the operating system's own repeats are
// not used.
//
// Key codes are the DirectInput scan-code numbering (14 Backspace, 28 Return,
// 42 left Shift...), the same on every machine and the numbering of the
// language's key-name files, so a binding names the same key everywhere. The
// backend translates its native codes into it.
//
// This layer sits below the localization and the interface, so what it
// needs of them arrives through KeyboardLanguage and a callback installed at
// start-up. Main thread only.
#include <functional>
#include <memory>

#include "core/String.h"
#include "core/Time.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeys.h"
#include "platform/Systems.h"

// The keyboard of the current language: key names, the characters keys type
// and the mapping from the backend's key codes to the game's.
class KeyboardLanguage {
  public:
    virtual ~KeyboardLanguage() = default;
    virtual int mapKey(int rawKey) = 0;
    virtual String getKeyName(int key) const = 0;
    // -1 (or 2 with fallback) for an unknown name.
    virtual int getKeyFromName(const String& name, bool fallback) const = 0;
    // The character's byte, 0 when the key types nothing.
    virtual int getKeyChar(int key, bool shifted) const = 0;
    virtual int getNumKeyboardTypes() const = 0;
    virtual String getKeyboardTypeName(int index) const = 0;
};

// Forwards to the object behind a global pointer, read at each call (the
// pointer may be replaced or cleared); the localization is plugged in as
//   KeyboardLanguageOf<LocalizationSystem>(gLocalizationSystem).
template <class T>
class KeyboardLanguageOf : public KeyboardLanguage {
  public:
    explicit KeyboardLanguageOf(T*& system) : system(system) {}
    int mapKey(int rawKey) override { return system ? system->mapKey(rawKey) : rawKey; }
    String getKeyName(int key) const override { return system ? system->getKeyName(key) : String(); }
    int getKeyFromName(const String& name, bool fallback) const override
    {
        return system ? system->getKeyFromName(name, fallback) : (fallback ? 2 : -1);
    }
    int getKeyChar(int key, bool shifted) const override { return system ? system->getKeyChar(key, shifted) : 0; }
    int getNumKeyboardTypes() const override { return system ? system->getNumKeyboardTypes() : 0; }
    String getKeyboardTypeName(int index) const override
    {
        return system ? system->getKeyboardTypeName(index) : String();
    }

  private:
    T*& system;
};

// Where the drawing area lies, in the coordinates the backend reports mouse
// positions in. In full screen the origin is (0, 0).
struct InputScreenArea {
    int x = 0;
    int y = 0;
    int width = 640;
    int height = 480;
};

class InputSystem : public VirtualKeyInput {
  public:
    static constexpr int keyCount = 256;
    static constexpr int mouseButtonCount = 5;
    static constexpr int keyBackspace = 14;
    static constexpr int keyReturn = 28;
    static constexpr int keyLeftControl = 29;
    static constexpr int keyLeftShift = 42;
    static constexpr int keyRightShift = 54;
    static constexpr int keyLeftAlt = 56;

    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // ---- Backend operations ----
    // The operating system's cursor position; false when not reported.
    virtual bool getCursorPosition(int& x, int& y);
    // Moves the operating system's cursor to a point of the drawing area.
    virtual void setCursorPosition(int x, int y);
    virtual void onJoystickButton(int button, bool down);
    virtual bool isLeftJoystickBeingUsed() { return false; }
    virtual void getJoystickPosition(float& x, float& y);
    virtual bool isRightJoystickBeingUsed() { return false; }
    virtual void getJoystickRPosition(float& x, float& y);
    String getJoystickButtonName(int button, bool shortName) const override;
    virtual bool isJoystickButtonDown(int button);
    virtual void resetJoystickDefaults() {}
    virtual void shakeController(float strength) { (void)strength; }
    virtual void clearJoystick() {}
    virtual bool hasUsedJoystick() { return false; }
    virtual bool platformInit(void* window);
    virtual void shutdown() {}
    virtual void getJoystickState() {}
    virtual void pollDevices() {}
    virtual void getJoystickBuffer() {}
    virtual void clearSpecific() {}

    // ---- State ----
    // key > 255 (or negative) is never down.
    bool isKeyDown(int key, bool justPressed) const;
    void clearKeyPress(int key) override;
    bool isMouseButtonDown(int button, bool justPressed) const;
    void getMousePosition(int& x, int& y) const;
    bool isMouseInScreen() const;
    // What was typed this frame: characters, "\n" for Return, "\b" for
    // Backspace.
    const String& getTypedText() const { return typedText; }

    // ---- Names ----
    // The key's character (0 when it types nothing), shifted when asked or
    // while a Shift key is held.
    int getKeyChar(int key, bool shifted) const;
    String getKeyName(int key) const override;
    int getKeyFromName(const String& name, bool fallback) const override;
    String getMouseButtonName(int button) const override;
    // -1 (0 with fallback) for a name that is not in the table.
    int getMouseButtonFromName(const String& name, bool fallback) const override;

    // ---- Events ----
    void onKeyDown(int key);
    void onKeyDownIfUp(int key);
    void onKeyUp(int key);
    void onKeyUpIfHeld(int key);
    void onMouseButton(int button, bool down, bool updateState);
    void onMouseWheel(int delta);
    // x, y in the coordinates of InputScreenArea.
    void setMousePositionFromWindow(int x, int y);

    // ---- Frame ----
    // Once per frame, before the client receives: clears the typed text,
    // polls the devices and repeats the held key.
    void update();
    // At the end of the client's frame.
    void clearFramePresses();

    // ---- Life ----
    // The backend's init; false when it failed (start-up cannot go on).
    bool init(void* window);
    // The user variables, the list of keyboard types and
    // resetJoystickDefaults.
    void registerSettings();
    // Shuts down, clears every table and inits again without a window.
    void restart();
    bool isInitialised() const { return initialised; }

    // ---- Seams to the layers above ----
    void setKeyboardLanguage(std::unique_ptr<KeyboardLanguage> language);
    KeyboardLanguage* getKeyboardLanguage() const { return language.get(); }
    // The drawing area: by default the graphics system's window position and
    // screen size (640x480 at (0, 0) while there is none); the proc
    // replaces that.
    void setScreenAreaProc(std::function<InputScreenArea()> proc);
    InputScreenArea getScreenArea() const;
    // Whether the interface is centred on a wide screen (UISystem).
    void setWidescreenCenteredProc(std::function<bool()> proc);

  protected:
    void runLine(const String& line) const;
    Time now() const;
    void reset();

    UserVarRef keyboardTypeVar;
    UserVarRef debugVar;
    UserVarRef joystickEnabledVar;
    UserVarRef joystickRumbleVar;
    UserVarRef joystickMouseMoveMultVar;
    UserVarRef joystickDeadZoneVar;

    bool keyHeld[keyCount];
    bool keyPressed[keyCount];
    bool mouseHeld[mouseButtonCount];
    bool mousePressed[mouseButtonCount];
    int mouseX = 0;
    int mouseY = 0;
    String typedText;
    int repeatKey = -1;
    Time repeatTime;
    int repeatJoystickButton = -1;
    Time repeatJoystickTime;
    float joystickMoveTime = 0.0f;
    bool initialised = false;

    std::unique_ptr<KeyboardLanguage> language;
    std::function<InputScreenArea()> screenAreaProc;
    std::function<bool()> widescreenCenteredProc;
};

// Installs system (deleting the previous one) and hands it to the virtual
// keys as their source of key names.
void setInputSystem(InputSystem* system);
void destroyInputSystem();
