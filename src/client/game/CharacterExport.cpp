/*
 * Turns a player's stats, skills, equipment and records into one sheet and writes it as an HTML
 * page or as forum text. The write functions push pieces into a Sheet in reading order, marking
 * each as markup or text. Sheet::finish then translates the text, escapes it for HTML, joins
 * everything and resolves the colour codes, so nothing is final before that call. The two Markup
 * tables supply what differs between the outputs. The build functions return the finished string,
 * and the export functions pass it to save, which reports the result.
 */
#include "client/game/CharacterExport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "assets/LocalizationSystem.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/SavedMonsterText.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerTooltipViewer.h"
#include "client/skills/SkillClient.h"
#include "core/Color.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Money.h"
#include "core/Time.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "rules/StatNames.h"
#include "shared/items/ItemBase.h"

namespace {

// ---- The two markups ----

enum SheetTag {
    // The values index htmlTagNames and forumTags directly, so a new tag needs a row at the same
    // position in both tables, ahead of TagCount, which sizes them.
    TagHtml,
    TagHead,
    TagTitle,
    TagBody,
    TagParagraph,
    TagHeading1,
    TagHeading2,
    TagCenter,
    TagCount,
};

const char* const htmlTagNames[TagCount] = {"html", "head", "title", "body", "p", "h1", "h2", "center"};

// The document and body tags have no forum form.
const struct {
    const char* open;
    const char* close;
} forumTags[TagCount] = {
    {"", ""},
    {"", ""},
    {"", ""},
    {"", ""},
    {"\n\n", "\n"},
    {"[SIZE=\"3\"][B]", "[/B][/SIZE]"},
    {"[SIZE=\"3\"]", "[/SIZE]"},
    {"[CENTER]", "[/CENTER]"},
};

// Forum colours by palette index; every other index is forumOtherColor.
const struct {
    // Each index appears once in this table. The lookup in forumColor walks every row and keeps
    // the last match, so a repeated index would silently override the earlier row.
    int index;
    const char* name;
} forumColors[] = {
    {1, "Red"},          {2, "Green"},        {5, "YellowGreen"}, {6, "Orange"},  {8, "Cyan"},
    {26, "Sienna"},      {32, "DeepSkyBlue"}, {35, "DimGray"},    {61, "SandyBrown"},
    {95, "Purple"},      {147, "Purple"},     {121, "Blue"},      {128, "Silver"},
};
const char* const forumOtherColor = "Gray";

// The palette index that ends a colour.
const int colorEnd = 145;
// In light colours this index's yellow would not read on white.
const int lightYellowIndex = 5;
// Through colorByte, 0.75 becomes floor(191.25 + 0.5) = 191, so this is written as #bfbf00.
const Color lightYellow(0.75f, 0.75f, 0.0f);

// A localization key, not the final wording: it is added as a text piece and translated in
// Sheet::finish like the section headings.
const char* const footerText = "$$CharacterExportFooter$$";
const char* const characterError = "Could not export character!\n";
const char* const globalStatsError = "Could not export globalStats!\n";

// What one output format supplies to Sheet. The function pointers let the same walk over the
// player serve both formats, so a difference in wording or tags belongs here and not in the write
// functions.
struct Markup {
    // Decides in Sheet whether text is escaped and whether newlines left in the joined text become
    // "<br>".
    bool html;
    const char* lineBreak;
    // attributes may be null for a plain tag. The forum version ignores them.
    String (*open)(int tag, const char* attributes);
    String (*close)(int tag);
    // The text a colour code of that palette index becomes.
    String (*color)(int index, bool light);
};

String htmlOpen(int tag, const char* attributes)
{
    // attributes goes into the tag unescaped, so it should only be given fixed text from the code,
    // never a name or translated text.
    String text = String("<") + htmlTagNames[tag];
    if (attributes)
        text += String(" ") + attributes;
    return text + ">";
}

String htmlClose(int tag)
{
    return String("</") + htmlTagNames[tag] + ">";
}

// Scales a 0 to 1 channel to 0 to 255, rounding to nearest: 0.5 gives floor(128.0) = 128. Channels
// outside the range are clamped, which keeps each one to two hex digits in htmlColor.
int colorByte(float channel)
{
    return std::min(255, std::max(0, static_cast<int>(std::floor(channel * 255.0f + 0.5f))));
}

String htmlColor(int index, bool light)
{
    // The end of a colour is written as a switch back to the page's base text colour. The dark
    // value #CCCCCC matches the body's text attribute in buildHtml, so the two must change
    // together.
    if (index == colorEnd)
        return light ? "<FONT color=#000000>" : "<FONT color=#CCCCCC>";
    const Color color = light && index == lightYellowIndex ? lightYellow : getPaletteColor(index);
    return formatString("<FONT color=#%02x%02x%02x>", colorByte(color.r), colorByte(color.g), colorByte(color.b));
}

String forumOpen(int tag, const char*)
{
    return forumTags[tag].open;
}

String forumClose(int tag)
{
    return forumTags[tag].close;
}

// The light flag has no effect here, as forum colours are fixed names. "^c001" becomes
// [COLOR="Red"], and an index without a row becomes [COLOR="Gray"].
String forumColor(int index, bool)
{
    if (index == colorEnd)
        return "[/COLOR]";
    const char* name = forumOtherColor;
    for (const auto& row : forumColors)
        if (row.index == index)
            name = row.name;
    return formatString("[COLOR=\"%s\"]", name);
}

// Both tables live as long as the program, which Sheet relies on because it keeps only a reference
// to the one it is given.
const Markup htmlMarkup = {true, "<br>", htmlOpen, htmlClose, htmlColor};
const Markup forumMarkup = {false, "\n", forumOpen, forumClose, forumColor};

// ---- The sheet ----

// The sheet as the walk builds it: markup as the markup writes it, text
// still holding its keys and codes.
class Sheet {
  public:
    explicit Sheet(const Markup& markup) : markup(markup) {}

    void open(int tag, const char* attributes = nullptr) { add(true, markup.open(tag, attributes)); }
    void close(int tag) { add(true, markup.close(tag)); }
    // Takes raw text: localization keys, colour codes and HTML special characters are all allowed,
    // since finish deals with them. Text escaped beforehand would be escaped twice on a page.
    void text(const String& text) { add(false, text); }
    void lineBreak() { add(true, markup.lineBreak); }
    void line(const String& text)
    {
        add(false, text);
        lineBreak();
    }
    // The first section closes the title's heading instead of a paragraph.
    void section(const char* heading, bool first = false)
    {
        // Each section leaves its paragraph open for the rows that follow, and the next section
        // closes it here. The last one has no successor, so writeSheet closes it.
        close(first ? TagHeading2 : TagParagraph);
        open(TagHeading2);
        text(heading);
        close(TagHeading2);
        open(TagParagraph);
    }

    // Translated, escaped for a page, joined, then the colour codes turned
    // into the markup's colours and every other code removed.
    String finish(bool light) const
    {
        String out;
        // Only text pieces are translated and escaped. Doing this per piece, before joining, is
        // what keeps the real tags intact while a "<" inside a name becomes "&lt;".
        for (const Piece& piece : pieces)
            out += piece.markup ? piece.text : prepareText(piece.text);
        // Must run before stripTextCodes, which would otherwise remove the colour codes before
        // they could be turned into markup. It also runs after escaping, so the "<FONT" tags it
        // inserts are not escaped themselves.
        replaceColorCodes(out, light);
        stripTextCodes(out);
        // Covers newlines inside the texts, such as those of a multi-line tooltip. The forum text
        // keeps them as they are.
        if (markup.html)
            out.replaceAll("\n", "<br>");
        return out;
    }

  private:
    struct Piece {
        bool markup;
        String text;
    };

    void add(bool isMarkup, const String& text) { pieces.push_back(Piece{isMarkup, text}); }

    String prepareText(const String& text) const
    {
        String translated = text;
        // Without a localization system the keys stay in the sheet as written.
        if (gLocalizationSystem)
            translated.setFromUCString(gLocalizationSystem->translateText(text));
        // Escaping follows translation, so special characters that come from a translated string
        // are covered as well.
        return markup.html ? CharacterExport::escapeHtml(translated) : translated;
    }

    // The first colour code left, every occurrence of it at once, until
    // none is left.
    void replaceColorCodes(String& text, bool light) const
    {
        // Each pass removes every copy of one code, and the replacements contain no "^c", so the
        // loop ends after as many passes as there are different codes. In forum text
        // "^c001Dead^c145" takes two: first [COLOR="Red"] replaces "^c001", then [/COLOR] replaces
        // "^c145".
        for (;;) {
            size_t at = text.find("^c");
            // Skips a "^c" that is not followed by three digits; otherwise it would be found again
            // forever. In "^cab ^c005" the match at 0 is rejected and the search goes on to the
            // one at 5.
            while (at != String::npos && !isColorCode(text, at))
                at = text.find("^c", at + 1);
            if (at == String::npos)
                return;
            // A code is five characters, "^c" and three digits. The number is read from the third
            // character on, as decimal, so "^c005" gives index 5.
            const String code = text.substr(at, 5);
            text.replaceAll(code, markup.color(std::atoi(code.c_str() + 2), light));
        }
    }

    static bool isColorCode(const String& text, size_t at)
    {
        // Keeps the digit check inside the text: a "^c12" at the very end has only four characters
        // and is not a code.
        if (at + 5 > text.size())
            return false;
        for (size_t i = at + 2; i < at + 5; ++i)
            if (text[i] < '0' || text[i] > '9')
                return false;
        return true;
    }

    const Markup& markup;
    std::vector<Piece> pieces;
};

int stat(const PlayerClient& player, int which)
{
    return player.getStat(static_cast<CharacterStat>(which));
}

int funStat(const PlayerClient& player, int which)
{
    return player.funStats.get(which);
}

String statLine(const PlayerClient& player, int which)
{
    return formatString("%s: %d", characterStatNumToName(which, true).c_str(), stat(player, which));
}

String funName(int which)
{
    return characterFunStatNumToName(which, true);
}

String funLine(const PlayerClient& player, int which)
{
    return formatString("%s: %d", funName(which).c_str(), funStat(player, which));
}

String money(int amount)
{
    return formatMoney(amount, true);
}

// A monster record occupies two neighbouring fun stats, which and which + 1, so callers pass the
// first of the pair and the two must stay adjacent in the enum.
String monsterLine(const PlayerClient& player, int which, bool withAtLevel)
{
    const String monster = savedMonsterRecordText(funStat(player, which), funStat(player, which + 1), withAtLevel);
    return formatString("%s: %s", funName(which).c_str(), monster.c_str());
}

// Must be the first section written, as it alone passes first = true to close the title heading
// that writeSheet leaves open.
void writeStats(const PlayerClient& player, const EntityClient& own, const CharacterClass& characterClass,
                Sheet& sheet)
{
    sheet.section("$$Stats$$", true);
    sheet.line(formatString("$$Shields$$: %d / %d", stat(player, StatShields), stat(player, StatMaxShields)));
    sheet.line(formatString("$$ArmorPlating$$: %d / %d", stat(player, StatArmorPlating),
                            stat(player, StatMaxArmorPlating)));
    // Health is read from the world entity, unlike the shields and armour above, which are
    // character stats. This is why the build functions need the entity.
    sheet.line(formatString("$$Health$$: %d / %d", own.getHealth(), own.getMaxHealth()));
    sheet.line(formatString("%s: %d / %d", PlayerClient::asTextKey(characterClass.powerName).c_str(),
                            stat(player, StatPower), stat(player, StatMaxPower)));
    sheet.lineBreak();
    // The stat is held in hundredths: 1234 is shown as 12.3.
    sheet.line(formatString("%s: %0.1f", characterStatNumToName(StatItemDps, true).c_str(),
                            stat(player, StatItemDps) / 100.0f));
    for (int which : {StatAttack, StatDefense})
        sheet.line(statLine(player, which));
    sheet.lineBreak();
    // Without game rules the speed cannot be computed and the row shows 0, so the sheet keeps the
    // same rows.
    const float speed =
        gGameRules ? gGameRules->getShipSpeed(stat(player, StatThrust), stat(player, StatWeight),
                                              player.getMoveSpeed(), 100.0f, true)
                   : 0.0f;
    sheet.line(formatString("$$MaxSpeed$$: %0.0f", speed));
    sheet.line(statLine(player, StatRadar));
    sheet.lineBreak();
    sheet.line(formatString("$$Money$$: %s", money(stat(player, StatMoney)).c_str()));

    sheet.section("$$Attributes$$");
    // Walks the enum from the first attribute to the last, so a stat inserted between them appears
    // in this section. The resistances below work the same way.
    for (int which = StatStrength; which <= StatCaptain; ++which)
        sheet.line(statLine(player, which));
    sheet.lineBreak();
    sheet.line(formatString("$$AttributePointsLeft$$: %d", stat(player, StatAttributePointsLeft)));

    sheet.section("$$Resistances$$");
    for (int which = StatResistanceFire; which <= StatResistanceMagic; ++which)
        sheet.line(statLine(player, which));
}

void writeSkillsAndEquipment(const PlayerClient& player, Sheet& sheet)
{
    sheet.section("$$Skills$$");
    for (int tree = 0; tree < 3; ++tree)
        for (int index = 0; index < 20; ++index) {
            // Only skills the player has are looked up. Those without a definition, basic skills
            // and skills at level zero or below are left out, so the section may be empty apart
            // from its heading.
            const SkillClient* skill = player.hasSkill(tree, index) ? player.getSkill(tree, index) : nullptr;
            const SkillDefinition* definition = skill ? skill->getDefinition() : nullptr;
            if (!definition || definition->basicSkill || skill->getSkillLevel() <= 0)
                continue;
            sheet.line(formatString("%s lvl %d", PlayerClient::asTextKey(definition->baseName).c_str(),
                                    skill->getSkillLevel()));
        }
    sheet.lineBreak();

    sheet.section("$$Equipment$$");
    PlayerTooltipViewer viewer(player);
    TooltipFlags listing;
    listing.plain = true;
    for (int slot = 0; slot <= EquipSlotNone; ++slot)
        if (const ItemBase* item = player.getItem(InventoryGroupIndexEquipment, slot)) {
            String tooltip;
            // The tooltip goes in as ordinary text, so its names are escaped and its colour codes
            // converted in finish. The two line breaks after it leave an empty line between items.
            item->buildTooltip(&viewer, nullptr, listing, tooltip);
            sheet.text(tooltip);
            sheet.lineBreak();
            sheet.lineBreak();
        }
}

void writeRecords(const PlayerClient& player, Sheet& sheet)
{
    sheet.section("$$FunStats$$");
    for (int which : {CharacterFunStatKills, CharacterFunStatDeaths, CharacterFunStatKillsPerDeath})
        sheet.line(funLine(player, which));
    sheet.lineBreak();
    sheet.line(formatString("%s: %s", funName(CharacterFunStatGoldFound).c_str(),
                            money(funStat(player, CharacterFunStatGoldFound)).c_str()));
    // Play time is spread over two fun stats, days and milliseconds, and both are needed for the
    // full duration.
    sheet.line(formatString("%s: %s", funName(CharacterFunStatTimePlayedMilliSeconds).c_str(),
                            formatDuration(funStat(player, CharacterFunStatTimePlayedDays),
                                           funStat(player, CharacterFunStatTimePlayedMilliSeconds), false)
                                .c_str()));
    for (int which : {CharacterFunStatMaxDamageDealt, CharacterFunStatMaxDamageTaken,
                      CharacterFunStatMaxDamageDealtAtOnce, CharacterFunStatEscapePodSuccess})
        sheet.line(funLine(player, which));
    sheet.lineBreak();
    sheet.line(formatString("$$EquipmentWorth$$: %s", money(player.getEquipmentWorth()).c_str()));
    sheet.line(formatString("$$InventoryWorth$$: %s", money(player.getInventoryWorth()).c_str()));
    sheet.line(funLine(player, CharacterFunStatQuestsSolved));
    sheet.line(statLine(player, StatSecretsFound));
    sheet.lineBreak();
    sheet.line(monsterLine(player, CharacterFunStatStrongestMonsterDefeated, false));
    sheet.line(monsterLine(player, CharacterFunStatToughestBattleWon, true));
    sheet.line(monsterLine(player, CharacterFunStatStrongestMonsterKilledBy, false));
    sheet.line(monsterLine(player, CharacterFunStatWeakestMonsterKilledBy, false));
    sheet.lineBreak();
    for (int which : {CharacterFunStatGamesWon, CharacterFunStatGamesLost, CharacterFunStatGamesAbandoned,
                      CharacterFunStatAlliesRisenToPower, CharacterFunStatCovenantsDestroyed,
                      CharacterFunStatPlanetsDestroyed, CharacterFunStatDoomsdayWeaponsUsed,
                      CharacterFunStatGamesWonDiplomatic, CharacterFunStatGamesWonMilitary,
                      CharacterFunStatGamesWonEconomic, CharacterFunStatGamesWonFear, CharacterFunStatGamesWonLegend})
        sheet.line(funLine(player, which));
}

// The rows both markups share: the name, the title and every section,
// the paragraph closed, then the footer.
void writeSheet(const PlayerClient& player, const EntityClient& own, const CharacterClass& characterClass,
                Sheet& sheet)
{
    sheet.open(TagHeading1);
    sheet.open(TagCenter);
    sheet.text(player.getEntityName());
    sheet.close(TagCenter);
    sheet.close(TagHeading1);
    sheet.open(TagHeading2);
    sheet.open(TagCenter);
    sheet.text(player.getTitleText());
    sheet.close(TagCenter);
    // The title's heading is still open at this point; writeStats closes it. Reordering the
    // sections means moving the first flag along with them.
    writeStats(player, own, characterClass, sheet);
    writeSkillsAndEquipment(player, sheet);
    writeRecords(player, sheet);
    sheet.close(TagParagraph);
    // The footer names the game as plain text.
    sheet.text(footerText);
}

const PlayerClient* localPlayer()
{
    return PlayerClient::getLocal();
}

// An empty path, a missing file system and a failed write all end the same way: the given error is
// logged and Failed returned. The path check comes first, so a name that sanitizing left empty
// never reaches the file system.
ExportResult save(const String& path, const String& text, const char* error)
{
    if (path.empty() || !gFileSystem || !gFileSystem->saveFileSafely(path, DirWritableUser, text)) {
        logError(error);
        return ExportResult::Failed;
    }
    return ExportResult::Written;
}

// The short page of the covenant and of the statistics. A covenant's name
// may be another player's choice: its markup codes go, and what is left is
// escaped.
String shortPage(const String& name)
{
    String plain = name;
    stripTextCodes(plain);
    const String shown = CharacterExport::escapeHtml(plain);
    return formatString("<html>\n<head>\n<title>%s</title>\n</head>\n<body>\n<h1>\n<center>%s</center>\n</h1>\n"
                        "<h2>\nBlah\n</h2>\n",
                        shown.c_str(), shown.c_str());
}

} // namespace

String CharacterExport::escapeHtml(const String& text)
{
    String out;
    out.reserve(text.size());
    for (char c : text) {
        // One pass over the input, so the "&" of an entity just written is not escaped again:
        // "a<b&c" gives "a&lt;b&amp;c". Single quotes pass unchanged, so the result suits element
        // text and double-quoted attributes.
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

String CharacterExport::getExportPath(const String& name, const char* extension)
{
    // Made in the user folder itself: the folder part is dropped.
    const String path = FileSystem::makeFilePath("", name, extension, true);
    // Drops the single leading character that the empty folder leaves in front of the name. An
    // empty path is returned as it is, having nothing to drop, and save then reports it as Failed.
    return path.empty() ? path : String(path.substr(1));
}

String CharacterExport::buildHtml(const PlayerClient& player, Colors colors)
{
    // The sheet needs both the world entity, for health, and the class, for the name of the power
    // row, so both are checked before any piece is added.
    const EntityClient* own = player.getWorldEntity();
    if (!own || !player.characterClass)
        return String();
    const bool light = colors == Colors::Light;
    Sheet sheet(htmlMarkup);
    sheet.open(TagHtml);
    sheet.open(TagHead);
    sheet.open(TagTitle);
    sheet.text(player.getEntityName());
    sheet.close(TagTitle);
    sheet.close(TagHead);
    if (!light)
        sheet.open(TagBody, "bgcolor=\"#000000\" text=\"#CCCCCC\"");
    writeSheet(player, *own, *player.characterClass, sheet);
    sheet.close(TagBody);
    sheet.close(TagHtml);
    return sheet.finish(light);
}

String CharacterExport::buildForumText(const PlayerClient& player)
{
    const EntityClient* own = player.getWorldEntity();
    if (!own || !player.characterClass)
        return String();
    // Starts directly with the shared rows, as the document tags have no forum form. The false
    // given to finish has no influence, because forumColor ignores it.
    Sheet sheet(forumMarkup);
    writeSheet(player, *own, *player.characterClass, sheet);
    return sheet.finish(false);
}

String CharacterExport::buildCharacterHtml(bool light)
{
    const PlayerClient* player = localPlayer();
    return player ? buildHtml(*player, light ? Colors::Light : Colors::Dark) : String();
}

String CharacterExport::buildCharacterForumText()
{
    const PlayerClient* player = localPlayer();
    return player ? buildForumText(*player) : String();
}

ExportResult CharacterExport::exportHtmlPage(const String& what)
{
    if (what == "Character")
        return exportCharacterHtml();
    if (what == "Covenant")
        return exportCovenantHtml();
    if (what == "GlobalStats")
        return exportGlobalStatsHtml();
    // Any other word, including one that differs only in case, writes nothing. The forum text has
    // no word here and is reached through exportCharacterForumText.
    return ExportResult::NotWritten;
}

ExportResult CharacterExport::exportCharacterHtml()
{
    const PlayerClient* player = localPlayer();
    if (!player)
        return ExportResult::NotWritten;
    // The file is named after getSavedName, while the heading inside shows getEntityName, so the
    // two can differ.
    return save(getExportPath(player->getSavedName(), "htm"), buildHtml(*player, Colors::Dark), characterError);
}

ExportResult CharacterExport::exportCovenantHtml()
{
    // The cast gives null both when the client has no covenant and when the object is of another
    // type, so the one check below covers both.
    auto* covenant = gClient ? dynamic_cast<PlayerCovenantClient*>(gClient->getPlayerCovenant()) : nullptr;
    if (!covenant)
        return ExportResult::NotWritten;
    return save("covenant.htm", shortPage(covenant->getName()), characterError);
}

ExportResult CharacterExport::exportGlobalStatsHtml()
{
    return save("globalStats.htm", shortPage("blah"), globalStatsError);
}

ExportResult CharacterExport::exportCharacterForumText()
{
    const PlayerClient* player = localPlayer();
    if (!player)
        return ExportResult::NotWritten;
    return save(getExportPath(player->getSavedName(), "txt"), buildForumText(*player), characterError);
}
