#pragma once
// The character's exports as the screens' commands reach them. Stand-ins
// until the HTML and forum-text exports exist: nothing is written, so the
// commands confirm nothing, and the mailed page is empty.
#include "core/String.h"

namespace order_exports {

// True when the file was written.
bool exportCharacterHtml();
bool exportCovenantHtml();
bool exportGlobalStatsHtml();
bool exportCharacterForumText();
// The character's page without page colours, as text.
String buildCharacterHtmlPage();

} // namespace order_exports
