/*
 * Places, shows, draws and operates one interface widget from the settings read out of a menu
 * file. Drawing first asks isVisible, then refreshes the text from its sources, and ends in either
 * a text or a picture with its overlays. Input arrives as key, joystick or mouse events; a
 * matching hot key or a click inside the rectangle runs the commands and then clicked. Conditions
 * and text sources are answered by the UI hooks, and commands go through the owning menu, or
 * straight to the UI system for a widget without one. Positions are relative to the menu, so most
 * geometry starts from getScreenPosition.
 */
#include "ui/UIWidget.h"

#include <cmath>

#include "assets/LocalizationSystem.h"
#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/ClientSoundHooks.h"
#include "client/Systems.h"
#include "core/CommandSystem.h"
#include "core/Systems.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeys.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "render/BatchDrawing.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/ShaderLoading.h"
#include "render/StandardResources.h"
#include "render/TextDrawing.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "ui/Systems.h"
#include "ui/UIHooks.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/WidgetSettings.h"

namespace {

// Texture usages of interface pictures: tiled ones keep their wrap.
const int UsageInterface = 6;
const int UsageInterfaceTiled = 7;

// Without a palette the lookup is skipped and the caller's own colour serves.
Color paletteOr(int index, const Color& fallback)
{
    return paletteExists() ? getPaletteColor(index) : fallback;
}

} // namespace

// The pattern is two characters, a backslash and an n, as typed in a text; the replacement is one
// real newline. Four typed characters such as a\nb become three.
String expandLineBreaks(const String& text)
{
    String out(text);
    out.replaceAll("\\n", "\n");
    return out;
}

UIWidget::UIWidget()
{
    // The hover colour is written directly, leaving hasHoverColor alone: only setHoverColor raises
    // that flag, and currentTextColor ignores the colour without it.
    const Color white = paletteOr(0, Color(1.0f, 1.0f, 1.0f));
    settings.color = white;
    settings.hoverColor = white;
    if (gGameRules)
        setFont(gGameRules->getFontName(FontTypeDefault));
}

// The handles release their resources themselves, and only while the
// resource system exists.
UIWidget::~UIWidget() = default;

// Fields are copied one by one, so a new base field has to be added here or clones lose it. menu
// is not copied: the copy belongs to no menu through this call.
void UIWidget::copyBaseFrom(const UIWidget& other)
{
    settings = other.settings;
    shown = other.shown;
    selected = other.selected;
    wideText = other.wideText;
    userVarApplied = other.userVarApplied;
    clickButton = other.clickButton;
    autoClickTimer = other.autoClickTimer;
    drawnAsHeld = other.drawnAsHeld;
    // mouseRepeating stays clear: the copy is not the widget the mouse holds.
}

// ---- Reading ----

void UIWidget::parseBlock(Tokenizer& tokens)
{
    // A true result from parseParm ends the block, and false asks for the next keyword. Running
    // out of tokens ends the loop as well.
    tokens.expectToken("{", true, true);
    String keyword;
    while (tokens.readToken(keyword, true))
        if (parseParm(keyword, tokens))
            return;
}

bool UIWidget::parseParm(const String& keyword, Tokenizer& tokens)
{
    return parseBaseParm(keyword, tokens);
}

// ---- Geometry ----

Vector2 UIWidget::getScreenPosition(bool ignoreWidescreen) const
{
    // The order matters: the menu's position is added before the stretch and the offset after it,
    // so the offset is never scaled. The stretch is about x = 320. On a 16:9 screen the factor is
    // 1.333, so x = 0 moves to about -106.7, x = 640 to about 746.7, and 320 stays.
    Vector2 at = settings.position;
    if (menu)
        at += menu->getPosition();
    if (!ignoreWidescreen && gUISystem && gUISystem->isWidescreenCentered() &&
        (settings.ignoreWidescreenCenter || settings.partiallyIgnoreWidescreenCenter))
        at.x = (at.x - 320.0f) * gUISystem->getWidescreenFactor() + 320.0f;
    return at + settings.offset;
}

Vector2 UIWidget::getSize() const
{
    Vector2 extent = settings.size;
    // Only the full flag widens: at a factor of 1.333 a width of 90 becomes 120. A widget with
    // just the partial flag is moved by getScreenPosition but keeps its width.
    if (settings.ignoreWidescreenCenter && gUISystem && gUISystem->isWidescreenCentered())
        extent.x *= gUISystem->getWidescreenFactor();
    return extent;
}

bool UIWidget::containsPoint(int x, int y) const
{
    const Vector2 corner = getScreenPosition(false);
    const Vector2 extent = getSize();
    const float px = static_cast<float>(x), py = static_cast<float>(y);
    // Both edges count as inside: a widget at x = 100 with width 50 takes 100 to 150, so
    // neighbours that touch share a line. A widget without size contains just its corner.
    return px >= corner.x && px <= corner.x + extent.x && py >= corner.y && py <= corner.y + extent.y;
}

bool UIWidget::isMouseOver() const
{
    if (!gInputSystem)
        return false;
    int x = 0, y = 0;
    gInputSystem->getMousePosition(x, y);
    return containsPoint(x, y);
}

// Centred alignments need a real size; without one the text starts at the origin plus textOffset.
// They also ignore textOffset, except that TextCenterX keeps its y. For origin (100, 50), size 200
// by 40 and text 80 by 16, TextCenter gives (160, 62) and TextCenterRight gives x = 220.
Vector2 UIWidget::getTextPosition(const Vector2& origin, const Vector2& textSize) const
{
    const Vector2 shifted = origin + settings.textOffset;
    const TextOrientation alignment = settings.textAlignment;
    // A range test on the enum: the centred alignments must stay together between TextCenter and
    // TextCenterX.
    if (alignment < TextCenter || alignment > TextCenterX)
        return shifted;
    const Vector2 extent = getSize();
    if (extent.x <= 0.0f || extent.y <= 0.0f)
        return shifted;
    Vector2 at;
    at.y = alignment == TextCenterX ? shifted.y : origin.y + extent.y / 2.0f - textSize.y / 2.0f;
    if (alignment == TextCenterLeft)
        at.x = origin.x;
    else if (alignment == TextCenterRight)
        at.x = origin.x + extent.x - textSize.x;
    else
        at.x = origin.x + extent.x / 2.0f - textSize.x / 2.0f;
    return at;
}

Vector2 UIWidget::getProtectedZonePosition() const
{
    // Neither settings.offset nor the widescreen stretch is applied here, unlike in
    // getScreenPosition.
    return settings.protectedZonePosition + (menu ? menu->getPosition() : Vector2());
}

// ---- Visibility and drawing ----

bool UIWidget::evaluateCondition(UICondition condition)
{
    return getUIHooks().evaluateCondition(*this, condition);
}

// A hide condition that holds wins over a show condition; with neither set the widget is visible.
// checkMenu is false when the caller deals with the menu itself, as draw and the input methods do.
bool UIWidget::isVisible(bool checkMenu)
{
    if (checkMenu && menu && !menu->isVisible())
        return false;
    if (!shown)
        return false;
    // A parent is read before its child, and a reload refuses a link that
    // would come back round: the chain ends.
    if (settings.parentLinked && settings.parentWidget && !settings.parentWidget->isVisible(false))
        return false;
    if (settings.hideCondition != UICondition::None && evaluateCondition(settings.hideCondition))
        return false;
    if (settings.showCondition != UICondition::None)
        return evaluateCondition(settings.showCondition);
    return true;
}

Color UIWidget::getSelectedColor() const
{
    // Black stands for "not set", so a selected colour of pure black cannot be chosen this way:
    // palette entry 1 is used instead.
    if (settings.selectedColor.isBlack())
        return paletteOr(1, Color(0.0f, 0.0f, 0.0f));
    return settings.selectedColor;
}

// The first match wins: palette text colour, hover, selected, then the plain colour. A textColor
// of 0 means none, so palette entry 0 cannot be asked for through it.
Color UIWidget::currentTextColor()
{
    if (settings.textColor != 0)
        return getPaletteColor(settings.textColor);
    if (settings.hasHoverColor && gUISystem && gUISystem->isHighlightedWidget(this))
        return settings.hoverColor;
    if ((settings.selectable && selected) ||
        (settings.selectedCondition != UICondition::None && evaluateCondition(settings.selectedCondition)))
        return getSelectedColor();
    return settings.color;
}

void UIWidget::draw()
{
    if (!isVisible(false) || !settings.draw)
        return;
    // This must come before the emptiness test, or a widget whose text comes only from its sources
    // would never be drawn.
    refreshText();
    if (settings.texture.isEmpty() && wideText.empty() && settings.text.empty())
        return;
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    float factor = 1.0f;
    if (isBlinkOff()) {
        // In the off phase the colour is scaled by blinkIntensity: 0.3 leaves a dim widget, while
        // 0 or less skips drawing altogether.
        factor = settings.blinkIntensity;
        if (factor <= 0.0f)
            return;
    }
    const Vector2 corner = getScreenPosition(false);
    // A text replaces the picture: the texture, the dimming, the glow and the hot key label below
    // are not drawn for it. Wide text takes precedence over narrow text.
    if (!wideText.empty() || !settings.text.empty()) {
        const Color color = currentTextColor() * factor;
        if (!wideText.empty())
            drawWideText(corner, wideText, color, settings.useTextBackdrop, settings.textBackgroundAlpha);
        else
            drawText(corner, settings.text, color, settings.useTextBackdrop, settings.textBackgroundAlpha);
        return;
    }
    // A widget without a size takes that of its texture and keeps it in the settings, so hit tests
    // use it from then on and a later texture does not change it. Until this first draw just the
    // corner can be clicked.
    if (settings.size.x == 0.0f && settings.size.y == 0.0f)
        settings.size = BatchDrawing::getShaderTextureSize(settings.texture);
    const Vector2 extent = getSize();
    const Vector2 far = corner + extent;
    Draw2D& flat = renderer->draw2D();
    // The hover picture is drawn with full alpha and untiled, whatever the widget's alpha and
    // tiling settings are.
    if (!settings.hoverTexture.isEmpty() && gUISystem && gUISystem->isHighlightedWidget(this))
        flat.draw2DQuad(settings.hoverTexture, corner.x, corner.y, far.x, far.y, settings.color * factor,
                        1.0f, false, false, false, false);
    else
        flat.draw2DQuad(settings.texture, corner.x, corner.y, far.x, far.y, settings.color * factor,
                        settings.alpha, false, false, settings.tiled, settings.tiledToFit);
    const Color white = paletteOr(0, Color(1.0f, 1.0f, 1.0f));
    StandardResources& standard = renderer->standardResources();
    if (isDimmed()) {
        if (ResourceHandle* black = standard.getStandardTexture(1))
            flat.draw2DQuad(*black, corner.x, corner.y, far.x, far.y, white, 0.75f, false, false, false,
                            false);
    }
    if (isGlowing()) {
        // Pulses with a period of pi seconds, dark half of the time.
        const uint32_t milliseconds = gTimerSystem ? gTimerSystem->now() : 0u;
        // The sine peaks near 785 ms. From about 1571 to 3142 ms it is negative, and max holds the
        // alpha at 0 rather than passing a negative one on.
        const float glow = std::max(0.0f, std::sin(2.0f * static_cast<float>(milliseconds / 1000.0)));
        if (ResourceHandle* circle = standard.getStandardTexture(4))
            flat.draw2DQuad(*circle, corner.x, corner.y, far.x, far.y, white, glow, false, false, false,
                            false);
    }
    drawHotKeyLabel();
}

bool UIWidget::isGlowing()
{
    return settings.glowCondition != UICondition::None && evaluateCondition(settings.glowCondition);
}

bool UIWidget::isBlinkOff()
{
    // True only in the off half of an active blink; when the condition fails the widget is drawn
    // steadily.
    return settings.blinkCondition != UICondition::None && evaluateCondition(settings.blinkCondition) &&
           !widgetsettings::isBlinkOn(0.5f);
}

void UIWidget::drawTextAt(const Vector2& origin)
{
    // Draws the stored narrow text as it is: visibility, text sources and wide text are the
    // caller's concern.
    if (settings.text.empty())
        return;
    drawText(origin, settings.text, currentTextColor(), settings.useTextBackdrop,
             settings.textBackgroundAlpha);
}

String UIWidget::getHotKeyHint(const String& actionText)
{
    if (settings.hotKey == -1)
        return String();
    const String keyName = getHotKeyName(settings.hotKey);
    String hint;
    if (!actionText.empty())
        hint = LocalizationSystem::makeKey("PressHotKeyAction", "%s %s", keyName.c_str(), actionText.c_str());
    else if (hasJoystickHotKeyName(settings.hotKey))
        hint = LocalizationSystem::makeKey("PressHotKeyJoystick", "%s", keyName.c_str());
    else
        hint = LocalizationSystem::makeKey("PressHotKey", "%s", keyName.c_str());
    // The second colour code stays in effect for whatever text is joined after the hint.
    return getColorCode(8) + hint + getColorCode(145);
}

// Narrow and wide texts place and draw alike; only the measuring and
// drawing calls differ.
template <class Text, class Measure, class Draw>
void UIWidget::drawPlacedText(const Vector2& origin, const Text& text, Measure measure, Draw draw)
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    TextDrawing& drawing = renderer->textDrawing();
    Vector2 extent;
    // The size has to be known before placing, because centred and right-aligned texts are shifted
    // by it.
    measure(drawing, text, extent);
    const Vector2 at = getTextPosition(origin, extent);
    // Bold is the same text drawn twice at the same position, backdrop included.
    const int times = settings.textBold ? 2 : 1;
    for (int i = 0; i < times; ++i)
        draw(drawing, text, at);
}

void UIWidget::drawText(const Vector2& origin, const String& text, const Color& color, bool shadow,
                        float backgroundAlpha)
{
    // The lambdas capture by reference, which holds because drawPlacedText runs them before it
    // returns. Keeping one for later would leave it with dead references.
    const ResourceHandle& font = settings.font;
    drawPlacedText(
        origin, text,
        [&font](TextDrawing& d, const String& t, Vector2& extent) { d.getTextSize(font, t, extent.x, extent.y); },
        [&](TextDrawing& d, const String& t, const Vector2& at) {
            d.drawText(font, t, at.x, at.y, color, shadow, 1.0f, backgroundAlpha);
        });
}

void UIWidget::drawWideText(const Vector2& origin, const UCString& text, const Color& color, bool shadow,
                            float backgroundAlpha)
{
    const ResourceHandle& font = settings.font;
    drawPlacedText(
        origin, text,
        [&font](TextDrawing& d, const UCString& t, Vector2& extent) {
            d.getTextSizeWide(font, t, extent.x, extent.y);
        },
        [&](TextDrawing& d, const UCString& t, const Vector2& at) {
            d.drawTextWide(font, t, at.x, at.y, color, shadow, 1.0f, backgroundAlpha);
        });
}

void UIWidget::drawHotKeyLabel()
{
    if (settings.hotKey == -1)
        return;
    // With showHotKeyWhenJoystick alone, the label appears only once a joystick has been used and
    // the key has a button name on it.
    if (!settings.showHotKey && !(settings.showHotKeyWhenJoystick && hasJoystickHotKeyName(settings.hotKey)))
        return;
    const String name = getHotKeyName(settings.hotKey);
    const UCString label =
        gLocalizationSystem ? gLocalizationSystem->translateText(name) : UCString(name.begin(), name.end());
    if (label.empty())
        return;
    // Each text code takes up five characters that are not seen: a label of 9 characters with one
    // code counts as 4. A label over the limit is left out, not cut short, and a limit of 0 or
    // less means no limit.
    const int visibleLength = static_cast<int>(label.size()) - 5 * countTextCodes(label);
    const int limit = getKeyNameMaxDisplayLength();
    if (limit > 0 && limit < visibleLength)
        return;
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    const Vector2 at = getScreenPosition(false);
    renderer->textDrawing().drawTextWide(settings.font, label, at.x + 2.0f, at.y,
                                         paletteOr(0, Color(1.0f, 1.0f, 1.0f)), true, 1.0f, 0.0f);
}

void UIWidget::update(float elapsedSeconds)
{
    if (settings.colorSource != UIColorSource::None)
        applyColorSource();
    updatePosition();
    updateAutoClick(elapsedSeconds);
}

void UIWidget::onShow(bool firstTime)
{
    (void)firstTime;
    // The initial value is written at the first show after setUserVar asked for it. Later shows
    // leave the variable alone, so a value changed meanwhile survives closing and reopening the
    // menu.
    if (!userVarApplied) {
        if (settings.userVar.isValid(false))
            settings.userVar.setString(settings.userVarInitialValue);
        userVarApplied = true;
    }
    // Each show restarts the countdown from the full delay.
    if (!settings.autoClickVar.empty())
        autoClickTimer = settings.autoClickDelay;
}

// ---- Texts ----

String UIWidget::getText(UITextSource source, int intParam, const String& stringParam)
{
    return getUIHooks().getText(*this, source, intParam, stringParam);
}

String UIWidget::evaluateTextSources(const Array<TextSourceData>& sources)
{
    String out;
    // The parts are joined without a separator, so any spacing has to come from the sources
    // themselves.
    for (const TextSourceData& entry : sources)
        out += getText(entry.source, entry.intParam, entry.stringParam);
    return out;
}

void UIWidget::refreshText()
{
    // A first source of None switches the whole list off. Otherwise draw calls this each time, and
    // a text given to setText by hand lasts only until the next draw.
    if (!settings.textSources.empty() && settings.textSources[0].source != UITextSource::None)
        setText(evaluateTextSources(settings.textSources));
}

// A redirect that answers ends the search; otherwise the fixed text comes first and the sources'
// text on a new line. A widget with blocksMouse returns true even without text, claiming the
// point.
bool UIWidget::getHighlightInfo(int x, int y, String& text, String& secondText)
{
    if (getRedirectedHighlightText(x, y, text, secondText))
        return true;
    bool hasText = false;
    if (!settings.highlightText.empty()) {
        text = settings.highlightText;
        hasText = true;
    }
    if (!settings.highlightTextSources.empty() &&
        settings.highlightTextSources[0].source != UITextSource::None) {
        if (hasText)
            text += "\n";
        // This appends, so without a fixed text the result follows whatever text already held;
        // UISystem::getToolTip clears it before asking.
        text += evaluateTextSources(settings.highlightTextSources);
        hasText = true;
    }
    return settings.blocksMouse || hasText;
}

bool UIWidget::getRedirectedHighlightText(int x, int y, String& text, String& secondText)
{
    if (settings.highlightRedirect.empty() || !gUISystem)
        return false;
    UIWidget* target = gUISystem->registry.findWidget(settings.highlightRedirect, false);
    // A ring of redirects (a menu file may name the widget itself) ends
    // where it started.
    if (!target || redirecting)
        return false;
    // If A redirects to B and B back to A, the second visit to A finds this flag set, gets false
    // and answers with A's own text. The flag must be cleared on every way out after this line, or
    // the redirect would stay dead.
    redirecting = true;
    const bool answered = target->getHighlightInfo(x, y, text, secondText);
    redirecting = false;
    return answered;
}

String UIWidget::getHelpTopic()
{
    // Only a widget whose first text source is the area name has a topic: the name of the player's
    // area.
    if (!settings.textSources.empty() && settings.textSources[0].source == UITextSource::AreaName)
        return getUIHooks().getPlayerAreaName();
    return String();
}

// ---- Hot keys ----

int UIWidget::parseHotKey(const String& name)
{
    // Virtual key names are tried first, so one that equals a device key's name wins. The result
    // is -1 when neither system exists.
    if (gVirtualKeys) {
        const int virtualKey = gVirtualKeys->findByName(name, true);
        if (virtualKey >= 0)
            return virtualKey;
    }
    if (gInputSystem)
        return gInputSystem->getKeyFromName(name, false);
    return -1;
}

bool UIWidget::matchesHotKey(int code, bool pressed, int kind) const
{
    // Only presses match. A release never does, so hot keys act once on the way down.
    if ((settings.hotKey == -1 && settings.altHotKey == -1) || !pressed)
        return false;
    // Codes of different devices can share a number, so the direct comparison is for the keyboard
    // alone; mouse and joystick codes match through the virtual keys.
    if (kind == HotKeyKeyboard && (code == settings.hotKey || code == settings.altHotKey))
        return true;
    if (!gVirtualKeys)
        return false;
    return gVirtualKeys->matchesInput(settings.hotKey, code, kind) ||
           gVirtualKeys->matchesInput(settings.altHotKey, code, kind);
}

bool UIWidget::isHotKeyDown() const
{
    if (!gClient)
        return false;
    // Polls whether a key is held at this moment, where matchesHotKey judges a single event.
    return (settings.hotKey != -1 && gClient->isBindingDown(settings.hotKey, false)) ||
           (settings.altHotKey != -1 && gClient->isBindingDown(settings.altHotKey, false));
}

bool UIWidget::hasJoystickHotKeyName(int key) const
{
    return gInputSystem && gInputSystem->hasUsedJoystick() && gVirtualKeys &&
           !gVirtualKeys->getJoystickButtonName(key, false).empty();
}

String UIWidget::getHotKeyName(int key) const
{
    if (gInputSystem && gInputSystem->hasUsedJoystick() && gVirtualKeys) {
        const String joystick = gVirtualKeys->getJoystickButtonName(key, false);
        if (!joystick.empty())
            return joystick;
    }
    // Codes below rawKeyCount are plain device keys and skip the virtual key text. An empty text
    // also falls through to the input system's name.
    String name = gVirtualKeys && key >= VirtualKeys::rawKeyCount ? gVirtualKeys->getKeyText(key) : String();
    if (name.empty() && gInputSystem)
        name = gInputSystem->getKeyName(key);
    return name;
}

bool UIWidget::keyButton(int key, bool pressed, bool repeated)
{
    if ((settings.ignoreRepeatedKeys && repeated) || !isVisible(false))
        return false;
    if (matchesHotKey(key, pressed, HotKeyKeyboard)) {
        runCommands(settings.commands);
        clicked();
        return true;
    }
    // Keys other than the hot key reach the widget only while it has the keyboard focus.
    return haveFocus() ? keyInput(key, pressed) : false;
}

bool UIWidget::joystickButton(int button, bool pressed, bool repeated)
{
    if ((settings.ignoreRepeatedKeys && repeated) || !isVisible(false) ||
        !matchesHotKey(button, pressed, HotKeyJoystick))
        return false;
    runCommands(settings.commands);
    clicked();
    return true;
}

bool UIWidget::haveFocus()
{
    return gUISystem && gUISystem->hasKeyboardFocus(this);
}

// ---- Mouse ----

bool UIWidget::mouseButton(int button, bool pressed, int x, int y)
{
    if (!isVisible(false))
        return false;
    // The hot key comes before canClick and the hit test, so a mouse button bound as hot key works
    // wherever the pointer is.
    if (matchesHotKey(button, pressed, HotKeyMouse)) {
        runCommands(settings.commands);
        clicked();
        return true;
    }
    if (!settings.canClick)
        return false;
    // A release only ends this widget's own repeat. It returns false even then, so the event is
    // not used up, and it is handled before the hit test because the pointer may have left the
    // widget.
    if (!pressed) {
        if (button == clickButton && settings.mouseCanRepeat && mouseRepeating)
            stopMouseRepeat();
        return false;
    }
    if (!containsPoint(x, y))
        return false;
    if (button == clickButton) {
        // A failed check still uses up the click, but runs only failCommands: no sound, no change
        // of selection, no repeat.
        if (!verifyProcsPass()) {
            runCommands(settings.failCommands);
            return true;
        }
        // The commands may reload the menus, including this widget's own. The code after this line
        // still touches members, which relies on replaced menus being retired and deleted only
        // between frames.
        runCommands(settings.commands);
        clicked();
        // The selection flips after the commands have run, so they still see the old state.
        if (settings.selectable)
            selected = !selected;
        if (!settings.clickSound.isEmpty())
            getClientSoundHooks().playSound(settings.clickSound, getUIHooks().getPlayerEntityIndex(), 0,
                                            false, noSoundPosition(), 0.0f, 0.0f);
        if (settings.mouseCanRepeat) {
            startMouseRepeat(false);
            if (gUISystem)
                gUISystem->setMouseRepeatWidget(this, button);
        }
        // Left and right clicks are used up. With another clickButton, such as 2, the commands
        // have run but false is returned and activate is skipped.
        if (button == 0 || button == 1) {
            activate(button, true, x, y);
            return true;
        }
        return false;
    }
    // Reached when the right button is not the widget's clickButton; a widget clicked with the
    // right button runs its ordinary commands above instead.
    if (button == 1) {
        runCommands(settings.rightClickCommands);
        activate(1, true, x, y);
        return true;
    }
    if (button == 0) {
        activate(0, true, x, y);
        return true;
    }
    return false;
}

void UIWidget::clickAtCenter(int button, bool pressed)
{
    // Goes through mouseButton, so visibility, checks and sounds apply as for a real click.
    // Fractions are dropped: a widget at x = 100 with width 31 is clicked at 115.
    const Vector2 centre = getScreenPosition(false) + getSize() * 0.5f;
    mouseButton(button, pressed, static_cast<int>(centre.x), static_cast<int>(centre.y));
}

void UIWidget::activate(int button, bool pressed, int x, int y)
{
    (void)pressed, (void)x, (void)y;
    // A left click stores the widget's own text in its variable, with the localisation markers
    // removed so that the variable holds plain text.
    if (button == 0 && settings.setVarOnButtonPress && !settings.text.empty() &&
        settings.userVar.isValid(false))
        settings.userVar.setString(LocalizationSystem::removeKeyMarkers(settings.text));
}

void UIWidget::startMouseRepeat(bool force)
{
    // A repeat already running is left alone unless forced, which registers the widget with the
    // client again.
    if (mouseRepeating && !force)
        return;
    if (gClient)
        gClient->setRepeatWidget(this);
    mouseRepeating = true;
}

void UIWidget::stopMouseRepeat()
{
    if (!mouseRepeating)
        return;
    // Cleared before the client and the UI system are told, so a call back into this method would
    // return at once.
    mouseRepeating = false;
    if (gClient)
        gClient->clearRepeatWidget(this, false);
    if (gUISystem)
        gUISystem->clearMouseRepeatWidget(this);
}

void UIWidget::playHoverSound()
{
    if (!settings.hoverSound.isEmpty())
        getClientSoundHooks().playSound(settings.hoverSound, getUIHooks().getPlayerEntityIndex(), 0, false,
                                        noSoundPosition(), 0.0f, 0.0f);
}

// ---- Commands ----

void UIWidget::runCommand(const String& line)
{
    if (menu)
        menu->runCommand(line);
    else if (gUISystem)
        gUISystem->executeCommand(line);
}

void UIWidget::runCommands(const Array<String>& lines)
{
    if (menu)
        menu->runCommands(lines);
    else if (gUISystem)
        gUISystem->executeCommandList(lines);
}

bool UIWidget::verifyProcsPass() const
{
    // The checks run in order and stop at the first failure. An empty list passes, but without a
    // command system any listed check fails.
    for (const String& name : settings.verifyProcs)
        if (!gCommandSystem || !gCommandSystem->runVerifyProc(name))
            return false;
    return true;
}

// ---- Setters ----

void UIWidget::loadTexture(const String& name, int usage, ResourceHandle& handle, String& storedName)
{
    // The name alone decides: the same name again is not loaded, even if the usage has changed
    // since.
    if (name == storedName)
        return;
    if (name.empty())
        handle.clear();
    else
        loadShaderResource(name, usage, handle);
    storedName = name;
}

void UIWidget::setTexture(const String& name)
{
    // The usage is chosen now, so tiled and tiledToFit have to be set before the texture's name.
    loadTexture(name, settings.tiled || settings.tiledToFit ? UsageInterfaceTiled : UsageInterface,
                settings.texture, settings.textureName);
}

void UIWidget::setHoverTexture(const String& name)
{
    loadTexture(name, UsageInterface, settings.hoverTexture, settings.hoverTextureName);
}

void UIWidget::setGlowTexture(const String& name)
{
    if (name.empty())
        settings.glowTexture.clear();
    else
        loadShaderResource(name, UsageInterface, settings.glowTexture);
}

void UIWidget::clearTexture()
{
    settings.texture.clear();
    // The name goes too; otherwise setTexture with the same name would see no change and leave the
    // handle empty.
    settings.textureName.clear();
}

void UIWidget::setHoverColor(const Color& value)
{
    settings.hoverColor = value;
    settings.hasHoverColor = true;
}

void UIWidget::setClickSound(const String& name)
{
    if (name.empty())
        settings.clickSound.clear();
    else
        getClientSoundHooks().loadSound(name, settings.clickSound);
}

void UIWidget::setHoverSound(const String& name)
{
    if (name.empty())
        settings.hoverSound.clear();
    else
        getClientSoundHooks().loadSound(name, settings.hoverSound);
}

void UIWidget::setText(const String& value)
{
    settings.text = expandLineBreaks(value);
}

void UIWidget::setHighlightText(const String& value)
{
    settings.highlightText = expandLineBreaks(value);
}

void UIWidget::setWideText(const UCString& value)
{
    // While this is not empty, draw shows it in place of settings.text.
    wideText = value;
    wideText.replaceAll(UCString(U"\\n"), UCString(U"\n"));
}

void UIWidget::setDrawOrder(float value)
{
    settings.drawOrder = value;
    // The menu has to reorder the widget, since a changed number alone would not move it.
    if (menu)
        menu->reorderWidget(this);
}

void UIWidget::setFont(const String& name)
{
    if (name.empty() || !gResourceSystem)
        return;
    String path = name;
    // "Big" becomes "Fonts/Big.fnt", while "fonts/Big.FNT" stays as it is: the folder is known in
    // two spellings, the extension in any case.
    if (path.compare(0, 6, "Fonts/") != 0 && path.compare(0, 6, "fonts/") != 0)
        path = "Fonts/" + path;
    if (path.size() < 4 || String(path.substr(path.size() - 4)).compareNoCase(".fnt") != 0)
        path += ".fnt";
    gResourceSystem->requestResource(path, settings.font);
}

void UIWidget::setFontByName(const String& name)
{
    const FontType type = gFontTypeNames.nameToNum(name, true);
    // A known type name is turned into a font by the game rules. Any other name, or a type without
    // rules, is taken as a file name.
    if (type != FontTypeNone && gGameRules)
        setFont(gGameRules->getFontName(type));
    else
        setFont(name);
}

void UIWidget::setUserVar(const String& name, const String& initialValue)
{
    settings.userVar.setup(name, "");
    settings.userVarInitialValue = initialValue;
    // Asks onShow to write the value. An empty one makes no such request, so it does not by itself
    // overwrite what the variable holds.
    if (!initialValue.empty())
        userVarApplied = false;
}

String UIWidget::getMenuName() const
{
    return menu ? menu->name : String();
}
