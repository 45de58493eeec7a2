#pragma once
// PlatformSystem on a desktop with SDL2: the POSIX threads and clock of the
// base, SDL's message box for fatal errors, SDL's clipboard, and minimising
// the graphics system's window to hide the application.
//
// openWebPage and openMail hand an address to the desktop's default program
// through SDL_OpenURL (never through a shell).
#include <functional>

#include "platform/WebPageOpener.h"
#include "platform/posix/PosixPlatformSystem.h"

struct SDL_Window;

class SdlPlatformSystem : public PosixPlatformSystem {
  public:
    // displayNamed: whether the environment names a display (DISPLAY or
    // WAYLAND_DISPLAY), worked out by the program's entry.
    explicit SdlPlatformSystem(bool displayNamed);

    // Always a line on stderr; an alert titled "Critical Error" when a
    // display exists and the game is not in full screen; exit status 1.
    [[noreturn]] void fatalError(const String& message) override;
    // Marks the application inactive and hidden, lets the graphics system
    // leave full screen and minimises the window. Nothing when already hidden.
    void hideApplication() override;
    // SDL has one text clipboard: HTML goes in as its text. False when the
    // clipboard cannot be reached (no video subsystem).
    bool copyToClipboard(void* window, const String& text, bool isHtml) override;
    // Leaves text unchanged when the clipboard holds no text.
    void pasteFromClipboard(void* window, String& text) override;

  protected:
    // The graphics system's window and mode, null / false when none exists.
    virtual SDL_Window* mainWindow();
    virtual bool inFullScreen();
    // True when an alert can be shown: SDL video is up, or a display is named
    // and SDL video starts on it.
    virtual bool displayAvailable();
    // Shows the modal alert; blocks until the user dismisses it.
    virtual void showAlert(const String& title, const String& message);

  private:
    bool displayNamed;
};

// Opens "http://" + address; an address that begins with "http://" or
// "https://" keeps its own scheme. Characters that may not appear in a URL
// are percent-encoded; an address with control characters is refused. True
// when the address was handed over.
bool openWebPage(const String& address);
// Opens a "mailto:" link; the address, subject and body are percent-encoded,
// so none of them can add fields of its own.
bool openMail(const String& address, const String& subject, const String& body);

// Replaces the call that opens a finished URL (tests capture it here); an
// empty function restores SDL_OpenURL. Returns the previous opener.
using UrlOpener = std::function<bool(const String& url)>;
UrlOpener setUrlOpener(UrlOpener opener);

// The desktop's web page opener (openWebPage above); the program installs
// it as gWebPageOpener.
class SdlWebPageOpener : public WebPageOpener {
  public:
    bool openWebPage(const String& address) override { return ::openWebPage(address); }
    bool openMail(const String& address, const String& subject, const String& body) override
    {
        return ::openMail(address, subject, body);
    }
};
