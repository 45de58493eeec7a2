#include "platform/sdl/SdlPlatformSystem.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/LogSystem.h"
#include "core/SystemInfo.h"
#include "platform/GraphicsSystem.h"

SdlPlatformSystem::SdlPlatformSystem(bool displayNamed) : displayNamed(displayNamed)
{
    // SIGINT and SIGTERM belong to the engine (StopSignals.h), which turns
    // them into a normal shutdown even while start-up still runs; SDL must
    // not take them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

SDL_Window* SdlPlatformSystem::mainWindow()
{
    if (!gGraphicsSystem || !SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    return static_cast<SDL_Window*>(gGraphicsSystem->getWindow());
}

bool SdlPlatformSystem::inFullScreen()
{
    return gGraphicsSystem && gGraphicsSystem->isFullScreen();
}

bool SdlPlatformSystem::displayAvailable()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    // Without a display SDL would fail anyway; asking first keeps a headless
    // run from waiting on a connection.
    if (!displayNamed)
        return false;
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void SdlPlatformSystem::showAlert(const String& title, const String& message)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), mainWindow());
}

void SdlPlatformSystem::fatalError(const String& message)
{
    std::fputs("Critical Error: ", stderr);
    std::fwrite(message.data(), 1, message.size(), stderr);
    if (message.empty() || message.back() != '\n')
        std::fputc('\n', stderr);
    std::fflush(stderr);
    // An alert over a full-screen game would sit behind it with no way to
    // reach it.
    if (!inFullScreen() && displayAvailable())
        showAlert("Critical Error", message);
    exitProcess(1);
}

void SdlPlatformSystem::hideApplication()
{
    if (!gSystemInfo || gSystemInfo->hidden)
        return;
    PosixPlatformSystem::hideApplication();
    if (gGraphicsSystem)
        gGraphicsSystem->applyActivation();
    if (SDL_Window* window = mainWindow())
        SDL_MinimizeWindow(window);
}

bool SdlPlatformSystem::copyToClipboard(void* /*window*/, const String& text, bool /*isHtml*/)
{
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        logWarning(formatString("Could not copy to the clipboard: %s\n", SDL_GetError()));
        return false;
    }
    return true;
}

void SdlPlatformSystem::pasteFromClipboard(void* /*window*/, String& text)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
        return;
    char* pasted = SDL_GetClipboardText();
    if (!pasted)
        return;
    if (*pasted)
        text = String(pasted);
    SDL_free(pasted);
}

namespace {

UrlOpener& urlOpener()
{
    static UrlOpener opener;
    return opener;
}

bool openUrl(const String& url)
{
    if (url.empty())
        return false;
    // A full-screen game would cover the program that shows the link.
    if (gGraphicsSystem && gGraphicsSystem->isFullScreen() && gPlatformSystem)
        gPlatformSystem->hideApplication();
    if (urlOpener())
        return urlOpener()(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        logWarning(formatString("Could not open %s: %s\n", url.c_str(), SDL_GetError()));
        return false;
    }
    return true;
}

bool isUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

void appendEscaped(String& out, unsigned char c)
{
    static const char digits[] = "0123456789abcdef";
    out += '%';
    out += digits[c >> 4];
    out += digits[c & 15];
}

// Every byte but the unreserved ones (and those of keep) as %xx.
String percentEncode(const String& text, const char* keep)
{
    String out;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (isUnreserved(c) || (c != 0 && std::strchr(keep, c)))
            out += ch;
        else
            appendEscaped(out, c);
    }
    return out;
}

bool hasControlCharacter(const String& text)
{
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F)
            return true;
    }
    return false;
}

} // namespace

UrlOpener setUrlOpener(UrlOpener opener)
{
    UrlOpener previous = std::move(urlOpener());
    urlOpener() = std::move(opener);
    return previous;
}

bool openWebPage(const String& address)
{
    if (address.empty() || hasControlCharacter(address)) {
        logWarning(formatString("Not a web address: %s\n", address.c_str()));
        return false;
    }
    // The scheme is always http or https, so the address cannot name a local
    // file or another program. The URL's own punctuation stays as written.
    const int schemeLength = webSchemeLength(address);
    const String scheme = schemeLength > 0 ? String(address, 0, schemeLength) : String("http://");
    return openUrl(scheme + percentEncode(address.substringFrom(schemeLength), ":/?#[]@!$&'()*+,;=%"));
}

bool openMail(const String& address, const String& subject, const String& body)
{
    String url = "mailto:" + percentEncode(address, "@");
    if (!subject.empty() || !body.empty())
        url += "?";
    if (!subject.empty())
        url += "subject=" + percentEncode(subject, "");
    if (!body.empty())
        url += "&body=" + percentEncode(body, "");
    return openUrl(url);
}
