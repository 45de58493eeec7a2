#pragma once
// Opening a web page in the system's browser, or a new message in the
// user's mail program. The desktop program installs
// its opener at start-up (SDL_OpenURL, never a shell); a program without a
// desktop has none, and then no page opens. Tests install a recording
// opener, so no test ever starts a browser.
#include "core/String.h"
#include "platform/Systems.h"

class WebPageOpener {
  public:
    virtual ~WebPageOpener() = default;
    // Opens the address over http, or over https when it says so; leaves
    // full screen first. True when the page was handed over.
    virtual bool openWebPage(const String& address) = 0;
    // A new message in the user's mail program; false where there is none.
    virtual bool openMail(const String& address, const String& subject, const String& body)
    {
        (void)address, (void)subject, (void)body;
        return false;
    }
};

// The length of a leading "http://" or "https://" (any letter case), else 0.
int webSchemeLength(const String& address);
// Text a page may be opened from: an http or https address, or one without
// a scheme (opened over http); not empty and free of control characters.
// A scheme is whatever comes before a ':' that precedes every '/', '?' and
// '#', so "file:...", "javascript:..." or "host:80" are not web addresses.
bool isWebAddress(const String& text);
