// The widget base's menu-file keywords, one row each: the keyword (matched
// ignoring case) and how it reads its arguments from the rest of the line.
// A missing argument reads as "", 0 or false.
#include <cctype>
#include <cstdlib>
#include <map>

#include "core/Color.h"
#include "core/LogSystem.h"
#include "core/Tokenizer.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

namespace {

using Reader = void (*)(UIWidget& w, Tokenizer& t);

// Takes one token from the line, as flag and number below do. Each call moves the tokenizer on, so
// a row that takes several arguments must call these helpers in the order the arguments have in
// the menu file.
String word(Tokenizer& t)
{
    return t.readString(false);
}
bool flag(Tokenizer& t)
{
    return t.readBool(false);
}
float number(Tokenizer& t)
{
    return t.readFloat(false);
}
// Turns a condition name into its UICondition number. That number is later used as a position in
// the conditionKinds table of WidgetConditions.cpp, so the names here and the rows there have to
// agree on their numbers.
UICondition condition(Tokenizer& t)
{
    return getUIConditionNames().nameToNum(word(t));
}

// Looks the parent up at the moment the line is read. A parent that is not yet in the registry is
// not found, so it has to be registered before the child's line for the link to be made here.
UIWidget* findParentWidget(const String& name)
{
    // Without a UI system there is no registry to ask, and the widget simply gets no parent.
    return gUISystem ? gUISystem->registry.findWidget(name, false) : nullptr;
}

// The readers are lambdas without captures, because only those convert to the plain function
// pointer Reader. They can work only through the widget and the tokenizer passed in. A new keyword
// needs just a new row; findReader picks it up from the table.
const struct {
    const char* keyword;
    Reader read;
} widgetKeywords[] = {
    {"position", [](UIWidget& w, Tokenizer& t) { w.settings.position = t.readVector2(); }},
    {"size", [](UIWidget& w, Tokenizer& t) { w.settings.size = t.readVector2(); }},
    {"offset", [](UIWidget& w, Tokenizer& t) { w.settings.offset = t.readVector2(); }},
    {"texture", [](UIWidget& w, Tokenizer& t) { w.setTexture(word(t)); }},
    {"hoverTexture", [](UIWidget& w, Tokenizer& t) { w.setHoverTexture(word(t)); }},
    {"glowTexture", [](UIWidget& w, Tokenizer& t) { w.setGlowTexture(word(t)); }},
    {"color", [](UIWidget& w, Tokenizer& t) { w.settings.color = getColorByName(word(t)); }},
    {"colorSource",
     [](UIWidget& w, Tokenizer& t) { w.settings.colorSource = getUIColorSourceNames().nameToNum(word(t)); }},
    {"hoverColor", [](UIWidget& w, Tokenizer& t) { w.setHoverColor(getColorByName(word(t))); }},
    {"useDefaultHoverColor",
     [](UIWidget& w, Tokenizer&) {
         // The keyword takes no argument. White stands in when no UI system exists to supply the
         // default.
         w.setHoverColor(gUISystem ? gUISystem->getDefaultHoverColor() : Color(1.0f, 1.0f, 1.0f));
     }},
    {"text",
     [](UIWidget& w, Tokenizer& t) {
         // Besides storing the text, this row resets the hover colour to the default. A menu file
         // that wants its own hover colour must therefore put hoverColor after text, or the next
         // statement replaces it.
         w.setText(word(t));
         w.setHoverColor(gUISystem ? gUISystem->getDefaultHoverColor() : Color(1.0f, 1.0f, 1.0f));
     }},
    {"selectedColor", [](UIWidget& w, Tokenizer& t) { w.settings.selectedColor = getColorByName(word(t)); }},
    {"draw", [](UIWidget& w, Tokenizer& t) { w.settings.draw = flag(t); }},
    {"canClick", [](UIWidget& w, Tokenizer& t) { w.settings.canClick = flag(t); }},
    {"mouseCanRepeat", [](UIWidget& w, Tokenizer& t) { w.settings.mouseCanRepeat = flag(t); }},
    {"hotKey", [](UIWidget& w, Tokenizer& t) { w.settings.hotKey = UIWidget::parseHotKey(word(t)); }},
    {"altHotKey", [](UIWidget& w, Tokenizer& t) { w.settings.altHotKey = UIWidget::parseHotKey(word(t)); }},
    {"showHotKey", [](UIWidget& w, Tokenizer& t) { w.settings.showHotKey = flag(t); }},
    {"showHotKeyWhenJoystick",
     [](UIWidget& w, Tokenizer& t) { w.settings.showHotKeyWhenJoystick = flag(t); }},
    {"parentWidget",
     [](UIWidget& w, Tokenizer& t) {
         // The name is stored before the lookup and stays stored when the lookup finds nothing, so
         // the settings still tell which parent was asked for.
         w.settings.parentWidgetName = word(t);
         w.settings.parentWidget = findParentWidget(w.settings.parentWidgetName);
     }},
    {"textOffset", [](UIWidget& w, Tokenizer& t) { w.settings.textOffset = t.readVector2(); }},
    {"textSource", [](UIWidget& w, Tokenizer& t) { UIWidget::parseTextSources(t, w.settings.textSources); }},
    {"highlightTextSource",
     [](UIWidget& w, Tokenizer& t) { UIWidget::parseTextSources(t, w.settings.highlightTextSources); }},
    {"userVar",
     [](UIWidget& w, Tokenizer& t) {
         // All three arguments are read before anything is decided, so they are taken from the
         // line in file order even when the empty name below ends the row early.
         const String name = word(t);
         const String initial = word(t);
         const bool save = flag(t);
         // An empty name leaves the widget's variable as it was.
         if (name.empty())
             return;
         w.setUserVar(name, initial);
         // The handle is checked after setUserVar because saving can be set only on a valid
         // variable. The flag only switches saving on: false or a missing argument leaves the
         // variable's own setting alone.
         if (save && w.settings.userVar.isValid(false))
             w.settings.userVar.setSave(true);
     }},
    {"setVarOnButtonPress", [](UIWidget& w, Tokenizer& t) { w.settings.setVarOnButtonPress = flag(t); }},
    {"name", [](UIWidget& w, Tokenizer& t) { w.settings.name = word(t); }},
    {"internalName", [](UIWidget& w, Tokenizer& t) { w.settings.internalName = word(t); }},
    {"showCondition", [](UIWidget& w, Tokenizer& t) { w.settings.showCondition = condition(t); }},
    {"hideCondition", [](UIWidget& w, Tokenizer& t) { w.settings.hideCondition = condition(t); }},
    {"glowCondition", [](UIWidget& w, Tokenizer& t) { w.settings.glowCondition = condition(t); }},
    {"blinkCondition", [](UIWidget& w, Tokenizer& t) { w.settings.blinkCondition = condition(t); }},
    {"selectedCondition", [](UIWidget& w, Tokenizer& t) { w.settings.selectedCondition = condition(t); }},
    {"conditionText", [](UIWidget& w, Tokenizer& t) { w.settings.conditionText = word(t); }},
    {"blinkIntensity", [](UIWidget& w, Tokenizer& t) { w.settings.blinkIntensity = number(t); }},
    {"entityType",
     [](UIWidget& w, Tokenizer& t) { w.settings.entityType = getUIEntityNames().nameToNum(word(t)); }},
    {"entityIndex", [](UIWidget& w, Tokenizer& t) { w.settings.entityIndex = t.readInt(false); }},
    {"selectable", [](UIWidget& w, Tokenizer& t) { w.settings.selectable = flag(t); }},
    {"startsSelected", [](UIWidget& w, Tokenizer&) { w.setSelected(true); }},
    {"drawOrder", [](UIWidget& w, Tokenizer& t) { w.setDrawOrder(number(t)); }},
    {"ignoreRepeatedKeys", [](UIWidget& w, Tokenizer& t) { w.settings.ignoreRepeatedKeys = flag(t); }},
    {"keysCanRepeat", [](UIWidget& w, Tokenizer& t) { w.settings.ignoreRepeatedKeys = !flag(t); }},
    {"highlightBackgroundAlpha",
     [](UIWidget& w, Tokenizer& t) { w.settings.highlightBackgroundAlpha = number(t); }},
    {"highlightTextMaxWidth",
     [](UIWidget& w, Tokenizer& t) { w.settings.highlightTextMaxWidth = number(t); }},
    {"highlightText", [](UIWidget& w, Tokenizer& t) { w.setHighlightText(word(t)); }},
    {"textAlignment",
     [](UIWidget& w, Tokenizer& t) {
         w.settings.textAlignment = getTextOrientationNames().nameToNum(word(t));
     }},
    {"textBold", [](UIWidget& w, Tokenizer& t) { w.settings.textBold = flag(t); }},
    {"TextColor",
     [](UIWidget& w, Tokenizer& t) {
         // The name is kept in a local because it is needed twice: for the conversion and for
         // telling None from a name that is not known.
         const String name = word(t);
         w.settings.textColor = colorTypeNameToNum(name);
         // PaletteNone is the result both for the name None and for a name that has no colour, so
         // the text itself decides whether to log. "none" passes quietly in any case, while
         // another name that gives PaletteNone is logged, and the widget keeps PaletteNone.
         if (w.settings.textColor == PaletteNone && name.compareNoCase("None") != 0)
             logError(formatString("Unknown %s name %s\n", "ColorType", name.c_str()));
     }},
    {"clickSound", [](UIWidget& w, Tokenizer& t) { w.setClickSound(word(t)); }},
    {"hoverSound", [](UIWidget& w, Tokenizer& t) { w.setHoverSound(word(t)); }},
    {"addCommand", [](UIWidget& w, Tokenizer& t) { w.settings.commands.push_back(word(t)); }},
    {"addRightClickCommand",
     [](UIWidget& w, Tokenizer& t) { w.settings.rightClickCommands.push_back(word(t)); }},
    {"addFailCommand", [](UIWidget& w, Tokenizer& t) { w.settings.failCommands.push_back(word(t)); }},
    {"subMenuIndex", [](UIWidget& w, Tokenizer& t) { w.settings.subMenuIndex = t.readInt(false); }},
    {"showHighlightInfo", [](UIWidget& w, Tokenizer& t) { w.settings.showHighlightInfo = flag(t); }},
    {"font", [](UIWidget& w, Tokenizer& t) { w.setFontByName(word(t)); }},
    {"useTextBackdrop", [](UIWidget& w, Tokenizer& t) { w.settings.useTextBackdrop = flag(t); }},
    {"textBackgroundAlpha", [](UIWidget& w, Tokenizer& t) { w.settings.textBackgroundAlpha = number(t); }},
    {"tiled",
     [](UIWidget& w, Tokenizer& t) {
         // This only logs. The flag is stored below either way, even when a texture name is
         // already set.
         if (!w.settings.textureName.empty())
             logDeveloper("Tiled parm should only be used before Texture parm\n");
         w.settings.tiled = flag(t);
     }},
    {"tiledToFit",
     [](UIWidget& w, Tokenizer& t) {
         // As with tiled, a late keyword is logged and its value is still stored.
         if (!w.settings.textureName.empty())
             logDeveloper("TiledToFit parm should only be used before Texture parm\n");
         w.settings.tiledToFit = flag(t);
     }},
    {"verifyProc", [](UIWidget& w, Tokenizer& t) { w.settings.verifyProcs.push_back(word(t)); }},
    {"blocksMouse", [](UIWidget& w, Tokenizer& t) { w.settings.blocksMouse = flag(t); }},
    {"alpha", [](UIWidget& w, Tokenizer& t) { w.settings.alpha = number(t); }},
    {"highlightRedirect", [](UIWidget& w, Tokenizer& t) { w.settings.highlightRedirect = word(t); }},
    {"subMenuTab", [](UIWidget& w, Tokenizer& t) { w.settings.subMenuTab = flag(t); }},
    {"highlightProtectedZone",
     [](UIWidget& w, Tokenizer& t) {
         // Giving the keyword is what turns the zone on. Its position and size are read in
         // separate statements so that the position is taken from the line first.
         w.settings.highlightProtectedZone = true;
         w.settings.protectedZonePosition = t.readVector2();
         w.settings.protectedZoneSize = t.readVector2();
     }},
    {"parentLinked",
     [](UIWidget& w, Tokenizer& t) {
         // The keyword itself turns the link on, and its argument is only the offset.
         // updatePosition adds that offset to the parent's position, so a parent at (100, 50) with
         // offset (10, 5) puts the widget at (110, 55) and replaces its own position. Without a
         // parentWidget the link has no effect there.
         w.settings.parentLinked = true;
         w.settings.parentLinkOffset = t.readVector2();
     }},
    {"autoPositionTowardsLevelCenter",
     [](UIWidget& w, Tokenizer& t) {
         w.settings.autoPositionTowardsLevelCenter = true;
         w.settings.autoPositionDistance = number(t);
     }},
    {"unlockName", [](UIWidget& w, Tokenizer& t) { w.settings.unlockName = word(t); }},
    {"IgnoreWidescreenCenter",
     [](UIWidget& w, Tokenizer& t) { w.settings.ignoreWidescreenCenter = flag(t); }},
    {"PartiallyIgnoreWidescreenCenter",
     [](UIWidget& w, Tokenizer& t) { w.settings.partiallyIgnoreWidescreenCenter = flag(t); }},
    {"AutoClick",
     [](UIWidget& w, Tokenizer& t) {
         // The variable name comes first on the line and the delay second.
         w.settings.autoClickVar = word(t);
         w.settings.autoClickDelay = number(t);
     }},
};

// Gives the reader for a keyword, or null when no row has it.
Reader findReader(const String& keyword)
{
    // Built on the first call and kept for the rest of the program, so later keywords cost one map
    // lookup instead of a walk through the table.
    static const std::map<String, Reader, NonCaseStringCompare> byKeyword = [] {
        std::map<String, Reader, NonCaseStringCompare> made;
        // emplace keeps the entry that is already there. If two rows differ only in case, the
        // first one in the table wins and the later one is never reached.
        for (const auto& row : widgetKeywords)
            made.emplace(row.keyword, row.read);
        return made;
    }();
    auto found = byKeyword.find(keyword);
    return found == byKeyword.end() ? nullptr : found->second;
}

} // namespace

// Handles one keyword of a widget's block. The result tells whether the block has ended: true
// comes back only for the closing brace, and false means there may be more to read.
bool UIWidget::parseBaseParm(const String& keyword, Tokenizer& tokens)
{
    if (keyword == "}")
        return true;
    // The reader gets the same tokenizer the keyword came from and takes its arguments there. For
    // an unknown keyword only the log line is written, and its arguments are left unread.
    if (Reader read = findReader(keyword))
        read(*this, tokens);
    else
        logDeveloper(formatString("Unknown widget parm %s\n", keyword.c_str()));
    return false;
}
