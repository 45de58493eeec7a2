#pragma once
// CharacterExport: the local player's character sheet for the world outside
// the game: an HTML page in the user folder (light text on black), the body
// of a mail (dark text on the page's own colours) and forum text with
// bulletin-board markup; beside them the short covenant and statistics
// pages.
//
// One walk builds the sheet as a list of pieces, each either markup or
// text. Each markup is a table of its tag texts and its colour names. The
// text pieces are translated and, for a page, HTML-escaped before they
// meet the markup, so no name (a player's, a covenant's, an item's) can
// put markup or script into the page; the colour codes, which escaping
// leaves as they are, then become font tags or colour blocks.
//
// Every file goes through the safe save. The character's files are named
// after the name its files are kept under, made safe like every name-made
// path, in the user folder itself.
#include "core/String.h"

class PlayerClient;

enum class ExportResult {
    // Nothing to write: no player or covenant, or a word naming no page.
    NotWritten,
    Written,
    // The file could not be written; the error line was logged.
    Failed,
};

class CharacterExport {
  public:
    // The page for the user's own browser, or the mail's body.
    enum class Colors { Dark, Light };

    // The sheet of that player; "" without its entity or its class.
    static String buildHtml(const PlayerClient& player, Colors colors);
    static String buildForumText(const PlayerClient& player);
    // The local player's sheet; "" without a local player.
    static String buildCharacterHtml(bool light);
    static String buildCharacterForumText();

    // "Character", "Covenant" or "GlobalStats", compared exactly.
    static ExportResult exportHtmlPage(const String& what);
    // "<file name>.htm", the sheet in dark colours.
    static ExportResult exportCharacterHtml();
    // "covenant.htm", with a player covenant.
    static ExportResult exportCovenantHtml();
    static ExportResult exportGlobalStatsHtml();
    // "<file name>.txt".
    static ExportResult exportCharacterForumText();

    // name.extension in the user folder, the name made safe; "" when
    // nothing of the name is left.
    static String getExportPath(const String& name, const char* extension);
    // &, <, > and " as entities.
    static String escapeHtml(const String& text);
};
