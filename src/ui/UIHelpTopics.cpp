// The help topics the game offers one after another, their buttons in a row
// near the bottom of the screen, the quick tips and the waypoint colours.
#include "assets/Database.h"
#include "assets/Systems.h"
#include "client/ClientSoundHooks.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "render/GraphicsRenderer.h"
#include "render/TextMessages.h"
#include "ui/UIHooks.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

namespace {

const char* const helpTopicButtonTexture = "Textures/Icons/questAvailable.tga";
const int newHelpTopicMessageKind = 8;

// A topic named Trade gives the menu name TradeButton. Adding, looking up and showing a button
// build the name here, so a change of the pattern reaches all three together.
String buttonMenuName(const String& topic)
{
    return formatString("%sButton", topic.c_str());
}

} // namespace

// Without the database entry the error is logged and the lists stay as they were; no caller is
// told.
void UISystem::loadHelpTopics()
{
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry("HelpTopics") : nullptr;
    if (!entry) {
        logError("HelpTopics database entry not found!");
        return;
    }
    entry->getStringList("HelpTopic", helpTopics);
    startHelpTopic = entry->getString("StartHelpTopic");
    // One slot for each topic, at the same index as in helpTopics. A topic without a follow-up
    // keeps the empty string.
    nextHelpTopics.assign(helpTopics.size(), String());
    for (size_t i = 0; i < helpTopics.size(); ++i) {
        // The topic's name is part of the key: for Trade the follow-up is read from
        // NextHelpTopicTrade.
        const String key = "NextHelpTopic" + helpTopics[i];
        if (entry->hasKey(key))
            nextHelpTopics[i] = entry->getString(key);
    }
    entry->getStringList("QuickTip", quickTips);
}

// Compares without regard to case and gives the first match. The -1 for an unknown name can be
// passed on as it is, since the methods here that take a topic number check its range.
int UISystem::findHelpTopic(const String& name) const
{
    for (size_t i = 0; i < helpTopics.size(); ++i)
        if (helpTopics[i].compareNoCase(name) == 0)
            return static_cast<int>(i);
    return -1;
}

// The empty string stands both for a number out of range and for a topic that has no follow-up.
String UISystem::getNextHelpTopic(int topic) const
{
    if (topic < 0 || topic >= static_cast<int>(nextHelpTopics.size()))
        return String();
    return nextHelpTopics[static_cast<size_t>(topic)];
}

// Tells whether a button was ever added to the row and is still listed there, shown or hidden;
// showHelpTopicButton tests the visibility.
bool UISystem::hasHelpTopicButton(int topic) const
{
    if (topic < 0 || topic >= getNumHelpTopics())
        return false;
    const String name = buttonMenuName(helpTopics[static_cast<size_t>(topic)]);
    for (const UIMenu* menu : stacks.getHelpTopicButtons())
        if (menu->name == name)
            return true;
    return false;
}

// True just when a hidden button has become visible, which is when the row needs a new layout. The
// layout itself is left to the caller.
bool UISystem::showHelpTopicButton(int topic)
{
    if (!hasHelpTopicButton(topic))
        return false;
    UIMenu* menu = findMenu(buttonMenuName(helpTopics[static_cast<size_t>(topic)]));
    if (!menu || menu->isVisible())
        return false;
    menu->setVisible(true, false);
    return true;
}

void UISystem::addHelpTopicButton(int topic)
{
    if (topic < 0 || topic >= getNumHelpTopics())
        return;
    // A topic offered before keeps its menu: the button is shown again if it was hidden, and the
    // sound and the message below are skipped.
    if (hasHelpTopicButton(topic)) {
        if (showHelpTopicButton(topic))
            layoutHelpTopicButtons();
        return;
    }
    const String& name = helpTopics[static_cast<size_t>(topic)];
    auto* menu = new UIMenu;
    menu->name = buttonMenuName(name);
    auto* widget = new UIWidget;
    const float side = settings.helpTopicButtonSize;
    widget->settings.size = Vector2(side, side);
    widget->setTexture(helpTopicButtonTexture);
    // The title is a text key made from the topic's name, $$HelpTitleTrade$$ for Trade, so a new
    // topic needs a text under that key.
    widget->settings.highlightText =
        formatString("$$HelpTopic$$ - $$HelpTitle%s$$\n^c008$$LeftClickToRead$$", name.c_str());
    widget->settings.canClick = true;
    // The topic goes into the user variable helpTopic, and the one helpTopic menu is pushed for
    // whichever button was clicked.
    widget->addCommand(formatString("setUserVar helpTopic %s", name.c_str()));
    widget->addCommand("pushMenu helpTopic");
    widget->settings.blinkCondition = UICondition::AlwaysTrue;
    menu->addWidget(widget);
    registry.add(menu);
    // Shown before it joins the row, because the layout counts and places visible menus only.
    menu->setVisible(true, false);
    addHelpTopicButtonMenu(menu);

    getClientSoundHooks().playSound(newHelpTopicSound, getUIHooks().getPlayerEntityIndex(), 0, false,
                                    noSoundPosition(), 0.0f, 0.0f);
    if (GraphicsRenderer* renderer = graphicsRenderer())
        renderer->textMessages().addTextMessage("$$NewHelpTopic$$", 320.0f, 120.0f, 5.0f,
                                                newHelpTopicMessageKind, TextCenter, false);
}

void UISystem::addHelpTopicButtonMenu(UIMenu* menu)
{
    if (!menu)
        return;
    stacks.helpTopicButtons().push_back(menu);
    layoutHelpTopicButtons();
}

// Centres the visible buttons on the base position, and hidden ones leave no gap. With 3 shown, an
// offset of 40 and a base x of 320, the row starts at 320 - 60 = 260 and the buttons stand at 260,
// 300 and 340.
void UISystem::layoutHelpTopicButtons()
{
    const Array<UIMenu*>& buttons = stacks.getHelpTopicButtons();
    int shown = 0;
    for (const UIMenu* menu : buttons)
        if (menu->isVisible())
            ++shown;
    const Vector2 base = settings.helpTopicBasePosition;
    float x = base.x - 0.5f * static_cast<float>(shown) * settings.helpTopicButtonOffset;
    for (UIMenu* menu : buttons)
        if (menu->isVisible()) {
            menu->setPosition(Vector2(x, base.y));
            x += settings.helpTopicButtonOffset;
        }
}

String UISystem::getRandomQuickTip() const
{
    if (quickTips.empty())
        return String();
    return quickTips[static_cast<size_t>(randomInt(static_cast<int>(quickTips.size()), 0))];
}

// The index moves on before the tip is read. With 3 tips and the index at 2 it becomes 3, is past
// the end, and the first tip comes next.
String UISystem::getNextQuickTip()
{
    if (quickTips.empty())
        return String();
    ++quickTipIndex;
    // A reload may leave the index past a shorter list.
    if (quickTipIndex < 0 || quickTipIndex >= static_cast<int>(quickTips.size()))
        quickTipIndex = 0;
    return quickTips[static_cast<size_t>(quickTipIndex)];
}

// A number out of range gives 0, which a caller can't tell from a stored colour of 0.
int UISystem::getWayPointColor(int number) const
{
    if (number < 0 || number >= getWayPointColorCount())
        return 0;
    return settings.wayPointColors[static_cast<size_t>(number)];
}
