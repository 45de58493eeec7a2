/*
 * Judges by its text alone whether an address may open as a web page.
 */
#include "platform/WebPageOpener.h"

#include <cstring>

int webSchemeLength(const String& address)
{
    for (const char* scheme : {"http://", "https://"}) {
        const size_t length = std::strlen(scheme);
        if (address.size() >= length && String(address, 0, length).compareNoCase(scheme) == 0)
            return static_cast<int>(length);
    }
    return 0;
}

bool isWebAddress(const String& text)
{
    for (char ch : text) {
        // Where char is signed, UTF-8 bytes would otherwise be negative and refused as control
        // characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    const int schemeLength = webSchemeLength(text);
    if (schemeLength > 0)
        return static_cast<int>(text.size()) > schemeLength;
    const std::string& plain = text;
    const size_t colon = plain.find(':');
    // Without '/', '?' or '#' the search gives npos, so "host:80" is refused; "a/b:c" passes, as 3
    // > 1.
    return !plain.empty() && (colon == std::string::npos || colon > plain.find_first_of("/?#"));
}
