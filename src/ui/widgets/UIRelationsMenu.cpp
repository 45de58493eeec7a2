/*
 * Ties the parts of the relations screen together and decides which of them acts for the page now
 * showing. Each update stores the covenant counts and places the circle; draw then lays out the
 * frame from those counts and picks the drawing by the page's row in the talk panel. Keys, clicks,
 * joystick and wheel are offered to the current sub-menu before this menu handles them itself.
 * Command lines go through the screen's own word table before the base menu sees them.
 */
#include "ui/widgets/UIRelationsMenu.h"

#include "core/Systems.h"
#include "ui/UIWidget.h"
#include "ui/widgets/PowerGraphs.h"
#include "ui/widgets/RelationsCircle.h"
#include "ui/widgets/RelationsGame.h"
#include "ui/widgets/RelationsLines.h"
#include "ui/widgets/RelationsMenuCommands.h"
#include "ui/widgets/RelationsRaidList.h"
#include "ui/widgets/RelationsTalkPanel.h"

// The circle and the talk panel receive this menu while it is still being built, so their
// constructors must not count on the parts created after them.
UIRelationsMenu::UIRelationsMenu()
    : circlePart(std::make_unique<RelationsCircle>(*this)),
      linesPart(std::make_unique<RelationsLines>()),
      talkPart(std::make_unique<RelationsTalkPanel>(*this)),
      raidPart(std::make_unique<RelationsRaidList>()),
      graphsPart(std::make_unique<PowerGraphs>())
{
    talkPart->addTalkWidgets();
    // The sub-menus must be found before the page tests below, which skip the graph records or the
    // raid list when the page for them is absent.
    talkPart->findSubMenus();
    if (talkPart->page(RelationsPage::PowerCompare))
        graphsPart->findRecords(PowerGraphs::Power);
    if (talkPart->page(RelationsPage::InfluenceCompare))
        graphsPart->findRecords(PowerGraphs::Influence);
    if (talkPart->page(RelationsPage::Raid))
        raidPart->find();
    talkPart->showPage(RelationsPage::Main);
    // Cleared after the first page is shown, so that the screen starts with nothing to return to.
    talkPart->returnSubMenu = nullptr;
    linesPart->bindUserVars();
}

// Defined here and not in the header, because destroying the unique_ptr members needs the full
// part types, which the header only declares.
UIRelationsMenu::~UIRelationsMenu() = default;

// ---- Frame ----

void UIRelationsMenu::update(float elapsedSeconds)
{
    if (!isVisible())
        return;
    UIMenu::update(elapsedSeconds);
    // Both counts are kept for later calls: layOutFrame uses metCount and the tool-tip search uses
    // covenantCount. While the menu is hidden they keep their last values.
    covenantCount = relations::covenantCount();
    GameClient* game = relations::game();
    metCount = game ? game->countCovenantsMetByPlayer() : 0;
    circlePart->place(metCount);
    // Also here, not only when drawn: a tool-tip asked before the first
    // draw finds the eliminated marks hidden already.
    circlePart->refreshGroups();
    // The index does not change here; setting it again applies the talk covenant anew on every
    // update while the diplomacy page shows.
    if (talkPart->isCurrent(RelationsPage::Diplomacy))
        talkPart->setTalkCovenant(talkPart->getTalkCovenant());
    if (UIMenu* current = talkPart->getCurrent())
        current->update(elapsedSeconds);
    talkPart->refreshShown();
}

void UIRelationsMenu::layOutFrame()
{
    const RelationsPage page = talkPart->currentPage();
    // Count means that no page is current. It has to be ruled out before row(page), as it names no
    // page of its own.
    if (page == RelationsPage::Count)
        return;
    switch (RelationsTalkPanel::row(page).drawing) {
    case RelationsDrawing::Relations:
        linesPart->layOutConnections(*circlePart, metCount);
        // The list's size between the two layouts marks where the legend begins. If the
        // connections leave 12 lines and the legend adds 5, legendStart is 12 and the whole list
        // has 17.
        legendStart = linesPart->size();
        linesPart->layOutLegend();
        circlePart->refreshGroups();
        break;
    case RelationsDrawing::PowerGraph:
        graphsPart->prepare(PowerGraphs::Power);
        break;
    case RelationsDrawing::InfluenceGraph:
        graphsPart->prepare(PowerGraphs::Influence);
        break;
    // Talk and own-only pages have nothing to lay out beforehand.
    default:
        break;
    }
}

// Relies on draw having checked that there is a current sub-menu, and on layOutFrame having set
// legendStart for this frame's lines.
void UIRelationsMenu::drawRelations()
{
    // The lines between the crests, the groups over them, the legend last.
    talkPart->getCurrent()->draw();
    linesPart->draw(0, legendStart);
    circlePart->drawGroups();
    linesPart->draw(legendStart, linesPart->size());
}

// The layout runs on each draw, before the switch, so the lines and graphs drawn belong to the
// page tested here. The base menu's own draw is not called; the current sub-menu takes its place.
void UIRelationsMenu::draw()
{
    if (!isVisible() || !talkPart->getCurrent())
        return;
    const RelationsPage page = talkPart->currentPage();
    if (page == RelationsPage::Count)
        return;
    layOutFrame();
    switch (RelationsTalkPanel::row(page).drawing) {
    case RelationsDrawing::Relations:
        drawRelations();
        break;
    case RelationsDrawing::Talk:
        talkPart->drawTalk();
        break;
    case RelationsDrawing::OwnOnly:
        talkPart->getCurrent()->draw();
        break;
    case RelationsDrawing::PowerGraph:
        graphsPart->draw(PowerGraphs::Power, talkPart->getCurrent());
        break;
    case RelationsDrawing::InfluenceGraph:
        graphsPart->draw(PowerGraphs::Influence, talkPart->getCurrent());
        break;
    }
}

// ---- Input ----

bool UIRelationsMenu::keyPressed(int key, bool pressed, bool repeated)
{
    if (!isVisible())
        return false;
    UIMenu* current = talkPart->getCurrent();
    // The sub-menu gets the key first, and the base menu sees only what it did not take. Joystick
    // buttons and the wheel follow the same order.
    if (current && current->keyPressed(key, pressed, repeated))
        return true;
    return UIMenu::keyPressed(key, pressed, repeated);
}

bool UIRelationsMenu::mouseButton(int button, bool pressed, int x, int y)
{
    if (!isVisible())
        return false;
    UIMenu* current = talkPart->getCurrent();
    if (current && current->mouseButton(button, pressed, x, y))
        return true;
    // From here on only presses on the circle of the main page count. Releases and clicks on other
    // pages end here and are not passed to the base menu.
    if (!pressed || !talkPart->isCurrent(RelationsPage::Main))
        return false;
    CovenantWidget* group = getCovenantWidgetAt(x, y);
    if (!group || !canTalkTo(group->covenantIndex))
        return false;
    // Button 1 switches the group's selection on or off and takes the click. Button 0 opens the
    // talk, but not with the player's own covenant, and the method still returns false.
    if (button == 1) {
        group->selected = !group->selected;
        return true;
    }
    if (button == 0 && group->covenantIndex != relations::playerCovenantIndex())
        talkToCovenant(group->covenantIndex);
    return false;
}

bool UIRelationsMenu::joystickButton(int button, bool pressed, bool repeated)
{
    if (!isVisible())
        return false;
    UIMenu* current = talkPart->getCurrent();
    if (current && current->joystickButton(button, pressed, repeated))
        return true;
    return UIMenu::joystickButton(button, pressed, repeated);
}

bool UIRelationsMenu::mouseWheel(bool up)
{
    if (!isVisible())
        return false;
    UIMenu* current = talkPart->getCurrent();
    if (current && current->mouseWheel(up))
        return true;
    return UIMenu::mouseWheel(up);
}

UIWidget* UIRelationsMenu::getWidgetAt(int x, int y, bool worldHighlight)
{
    UIMenu* current = talkPart->getCurrent();
    // The condition groups as (current && isVisible()) ? ... : nullptr, so a hidden menu skips the
    // sub-menu and asks the base menu directly.
    if (UIWidget* found = current && isVisible() ? current->getWidgetAt(x, y, worldHighlight) : nullptr)
        return found;
    return UIMenu::getWidgetAt(x, y, worldHighlight);
}

// Searches from the most specific source to the most general: a talk picture, a covenant group on
// the main page, the current sub-menu, then the base menu. The first one with an answer fills the
// outputs.
bool UIRelationsMenu::getHighlightInfo(int x, int y, String& text, String& secondText, Vector2& boxPosition,
                                       Vector2& boxSize, float& backgroundAlpha, float& wrapWidth)
{
    if (!isVisible())
        return false;
    const RelationsPage page = talkPart->currentPage();
    if (page != RelationsPage::Count && RelationsTalkPanel::row(page).drawing == RelationsDrawing::Talk) {
        UIWidget* picture = talkPart->talkWidgetAt(x, y);
        // This shorter call gives only the texts, so the box and its look are taken from the
        // picture itself. A picture with empty text does not end the search.
        if (picture && picture->getHighlightInfo(x, y, text, secondText) && !text.empty()) {
            boxPosition = picture->getScreenPosition(false);
            boxSize = picture->getSize();
            backgroundAlpha = picture->settings.highlightBackgroundAlpha;
            wrapWidth = picture->settings.highlightTextMaxWidth;
            return true;
        }
    }
    // The loop is bounded by the count from the last update as well as by the number of groups, so
    // before the first update no group is asked.
    if (page == RelationsPage::Main)
        for (int i = 0; i < covenantCount && i < RelationsCircle::groupCount; ++i) {
            const CovenantClient* covenant = relations::covenantAt(i);
            CovenantWidget* group = circlePart->getGroup(i);
            if (relations::hasMetPlayer(covenant) && group &&
                group->menu->getHighlightInfo(x, y, text, secondText, boxPosition, boxSize, backgroundAlpha,
                                              wrapWidth))
                return true;
        }
    UIMenu* current = talkPart->getCurrent();
    if (current &&
        current->getHighlightInfo(x, y, text, secondText, boxPosition, boxSize, backgroundAlpha, wrapWidth))
        return true;
    UIMenu::getHighlightInfo(x, y, text, secondText, boxPosition, boxSize, backgroundAlpha, wrapWidth);
    // A visible menu returns true even when the base menu found nothing, so the result alone does
    // not tell the caller that there is text.
    return true;
}

// ---- Show and hide ----

void UIRelationsMenu::specificProcessShow(bool firstTime)
{
    showDefaultSubMenu();
    // Selecting all groups only the first time lets the choices made with button 1 outlast closing
    // and reopening the screen.
    if (firstTime)
        circlePart->selectAll();
    if (PlayerClient* player = relations::localPlayer())
        player->showHint("Influence", false);
}

void UIRelationsMenu::specificProcessHide()
{
    // Trade ignores are dropped on hiding, so none are carried over to the next time the screen is
    // shown.
    if (PlayerCovenantClient* own = relations::playerCovenant())
        own->clearTradeIgnores();
    if (PlayerClient* player = relations::localPlayer())
        player->setRelationsMode(false);
}

String UIRelationsMenu::getMusicName() const
{
    return talkPart->getMusicName();
}

// ---- Commands ----

void UIRelationsMenu::runCommand(const String& line)
{
    String name;
    CommandArgs args;
    // Without a command system the name stays empty, the test below fails and the line goes to the
    // base menu.
    if (gCommandSystem)
        gCommandSystem->parseCommandLine(line, name, args);
    if (name == "menuCommand" && !args.empty()) {
        const String word = args[0];
        // The word is split from its arguments: "menuCommand word 3" runs the row for "word" with
        // just "3". The test for empty args above is what makes begin() + 1 valid.
        const CommandArgs rest(args.begin() + 1, args.end());
        if (runMenuCommand(word, rest))
            return;
    }
    // The base menu gets the full original line, including a menuCommand whose word is not in the
    // table.
    UIMenu::runCommand(line);
}

bool UIRelationsMenu::runMenuCommand(const String& word, const CommandArgs& args)
{
    const RelationsMenuCommand* row = findRelationsMenuCommand(word);
    if (!row)
        return false;
    // True means only that the word has a row; whether the command achieved anything is not
    // reported.
    row->run(*this, word, args);
    return true;
}

// ---- The parts' operations ----

void UIRelationsMenu::showSubMenu(UIMenu* menu)
{
    talkPart->showSubMenu(menu);
}

void UIRelationsMenu::showDefaultSubMenu()
{
    talkPart->showDefaultSubMenu();
}

void UIRelationsMenu::talkToCovenant(int index)
{
    talkPart->talkToCovenant(index);
}

void UIRelationsMenu::setTalkCovenant(int index)
{
    talkPart->setTalkCovenant(index);
}

int UIRelationsMenu::getTalkCovenant() const
{
    return talkPart->getTalkCovenant();
}

int UIRelationsMenu::getCircleSlot(int index) const
{
    return circlePart->getCircleSlot(index);
}

Vector2 UIRelationsMenu::getCirclePosition(int slot, int count) const
{
    return circlePart->getCirclePosition(slot, count);
}

// Static, like canTalkTo below, so both can be asked without a menu at hand.
Color UIRelationsMenu::getRelationColor(float relation)
{
    return RelationsLines::getRelationColor(relation);
}

bool UIRelationsMenu::canTalkTo(int index)
{
    return RelationsTalkPanel::canTalkTo(index);
}

// The result can be null, which mouseButton checks before it reads the group's covenant index.
CovenantWidget* UIRelationsMenu::getCovenantWidgetAt(int x, int y) const
{
    return circlePart->getCovenantWidgetAt(x, y);
}
