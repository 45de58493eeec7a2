/*
 * Keeps one page of the relations screen current, chooses the page to open by default and pictures
 * the covenant being talked to. addTalkWidgets and findSubMenus supply the widgets and pages that
 * the other methods use. showSubMenu then swaps pages and, through setDealing, switches the
 * player's relations mode. The current page and the talk covenant are shared state: drawing and
 * music read both, and setTalkCovenant also passes its choice on to the client game.
 */
#include "ui/widgets/RelationsTalkPanel.h"

#include "assets/Database.h"
#include "assets/Systems.h"
#include "rules/CovenantDefinition.h"
#include "shared/covenants/TradeOffer.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "ui/widgets/RelationsCircle.h"
#include "ui/widgets/RelationsGame.h"

namespace {

using D = RelationsDrawing;

// The page's enum value indexes this table and the pages array alike, so the rows must stand in
// the order of RelationsPage. The last field says whether showing the page puts the player in
// relations mode.
const RelationsTalkPanel::PageRow pageRows[] = {
    {"RelationsMain", D::Relations, false},
    {"RelationsDiplomacy", D::Talk, false},
    {"RelationsTradeRequest", D::Talk, true},
    {"RelationsTradeResponse", D::Talk, false},
    {"RelationsStatement", D::Talk, false},
    {"RelationsPowerCompare", D::PowerGraph, false},
    {"RelationsInfluenceCompare", D::InfluenceGraph, false},
    {"RelationsWinProgress", D::OwnOnly, false},
    {"RelationsRaid", D::Talk, false},
    {"RelationsTrade", D::Talk, false},
    {"RelationsGetQuests", D::Talk, true},
    {"RelationsSolveQuests", D::Talk, true},
    {"RelationsTradeItems", D::Talk, true},
    {"RelationsTreaties", D::Talk, false},
};
// This catches a page added without a row, but not two rows in the wrong order.
static_assert(sizeof(pageRows) / sizeof(pageRows[0]) == static_cast<size_t>(RelationsPage::Count),
              "one row per page");

UIWidget* talkWidget(const Vector2& position, float width, float height)
{
    auto* widget = new UIWidget;
    widget->settings.position = position;
    widget->settings.size = Vector2(width, height);
    return widget;
}

} // namespace

const RelationsTalkPanel::PageRow& RelationsTalkPanel::row(RelationsPage page)
{
    const int index = static_cast<int>(page);
    // A value outside the table, including the Count that currentPage returns for no page, gets
    // the first row.
    return pageRows[index >= 0 && index < static_cast<int>(RelationsPage::Count) ? index : 0];
}

RelationsTalkPanel::RelationsTalkPanel(UIMenu& owner) : owner(owner) {}

void RelationsTalkPanel::addTalkWidgets()
{
    const UISettings* s = gUISystem ? &gUISystem->settings : nullptr;
    crestWidget = talkWidget(s ? s->relationPicturePos : Vector2(), 64.0f, 64.0f);
    portraitWidget = talkWidget(s ? s->relationPortraitPos : Vector2(), 64.0f, 64.0f);
    for (UIWidget* picture : {crestWidget, portraitWidget}) {
        picture->settings.entityType = UIEntity::EnemyCovenant;
        RelationsCircle::addCovenantHighlight(*picture, String());
    }
    nameWidget = talkWidget(s ? s->relationNamePos : Vector2(), 100.0f, 20.0f);
    nameWidget->settings.textAlignment = TextCenter;
    for (UIWidget* widget : {crestWidget, portraitWidget, nameWidget}) {
        // Hidden at first because no covenant has been chosen yet; refreshShown reveals them once
        // there is one.
        widget->setShown(false);
        owner.addWidget(widget);
    }
}

void RelationsTalkPanel::findSubMenus()
{
    for (int i = 0; i < static_cast<int>(RelationsPage::Count); ++i) {
        UIMenu* found = gUISystem ? gUISystem->findMenu(pageRows[i].name) : nullptr;
        // If a page name finds the owning screen itself, it is dropped, or the screen would become
        // its own parent and be hidden as a page.
        if (found == &owner)
            found = nullptr;
        if (found) {
            found->setParent(&owner);
            // A reload may bring a page back shown; only the current one is.
            found->setVisible(false, true);
        }
        // Null is stored as well, so after a reload no pointer from the earlier load remains for a
        // page that is gone.
        pages[i] = found;
    }
}

UIMenu* RelationsTalkPanel::page(RelationsPage which) const
{
    const int index = static_cast<int>(which);
    return index >= 0 && index < static_cast<int>(RelationsPage::Count) ? pages[index] : nullptr;
}

RelationsPage RelationsTalkPanel::currentPage() const
{
    // Without a current page the loop is skipped; a null current would otherwise match the first
    // page that was not found.
    for (int i = 0; current && i < static_cast<int>(RelationsPage::Count); ++i)
        if (pages[i] == current)
            return static_cast<RelationsPage>(i);
    return RelationsPage::Count;
}

bool RelationsTalkPanel::isCurrent(RelationsPage which) const
{
    return current && current == page(which);
}

void RelationsTalkPanel::showSubMenu(UIMenu* menu)
{
    // Showing the current page again does nothing, so the relations mode is not set again either.
    if (menu == current)
        return;
    // The old page is hidden before the new one is shown, so the two are never visible together. A
    // null menu just hides the old page and leaves none current.
    if (current)
        current->setVisible(false, false);
    current = menu;
    if (current)
        current->setVisible(true, false);
    setDealing(menu);
}

void RelationsTalkPanel::setDealing(UIMenu* shown)
{
    PlayerClient* player = relations::localPlayer();
    if (!player)
        return;
    bool dealing = false;
    // A null menu, or one that is not among the pages, leaves dealing false and so ends the mode.
    for (int i = 0; shown && i < static_cast<int>(RelationsPage::Count); ++i)
        if (pages[i] == shown)
            dealing = pageRows[i].dealing;
    // Switching off is done only when the mode was requested, so moving between ordinary pages
    // does not send the player a needless change.
    if (dealing)
        player->setRelationsMode(true);
    else if (player->relationsModeRequested)
        player->setRelationsMode(false);
}

void RelationsTalkPanel::showDefaultSubMenu()
{
    // A default page starts afresh, so the page remembered for the way back from a trade response
    // is forgotten.
    returnSubMenu = nullptr;
    RelationsPage choice = RelationsPage::Main;
    if (PlayerCovenantClient* own = relations::playerCovenant()) {
        const int speaker = own->findPendingStatement();
        // A pending statement goes before a trade offer: offers are not even looked for while one
        // waits. With a statement from covenant 4 and an offer from 7, the statement page opens
        // for 4, and the offer can be found by a later call once no statement is pending.
        const int offerer = speaker == -1 ? own->findPendingTradeOffer() : -1;
        if (speaker != -1) {
            setTalkCovenant(speaker);
            choice = RelationsPage::Statement;
        } else if (offerer != -1) {
            setTalkCovenant(offerer);
            const TradeOffer* offer = own->getTradeOffer(offerer);
            // An offer that cannot be fetched is answered as a plain trade, as is any kind other
            // than a demand or a gift.
            const int kind = offer ? offer->type : OfferTrade;
            const int response = kind == OfferDemand  ? CovenantResponseDemand
                                 : kind == OfferGift ? CovenantResponseGift
                                                     : CovenantResponseTrade;
            if (GameClient* game = relations::game())
                game->setDiplomacyResponse(response, offerer);
            choice = RelationsPage::TradeRequest;
        }
    }
    showPage(choice);
}

void RelationsTalkPanel::talkToCovenant(int index)
{
    // An index of -1 means nobody to talk to, and leaves the page and the talk covenant as they
    // are.
    if (index == -1)
        return;
    talkCovenant = index;
    showPage(RelationsPage::Diplomacy);
    if (GameClient* game = relations::game())
        game->diplomacyResponse.clear();
}

void RelationsTalkPanel::setTalkCovenant(int index)
{
    // The look-up also refuses indices out of range or without a mirror, so these clear the choice
    // just as -1 does.
    const CovenantClient* covenant = relations::covenantAt(index);
    if (!covenant) {
        // Nothing to picture: no covenant is touched, and the buttons act on none.
        talkCovenant = -1;
        for (UIWidget* widget : {crestWidget, portraitWidget, nameWidget})
            if (widget)
                widget->setShown(false);
        if (GameClient* game = relations::game())
            game->setSelectedCovenant(-1);
        return;
    }
    // Set only after the look-up succeeded, so an index without a covenant is never kept here. The
    // widgets are filled but not shown; that is left to refreshShown.
    talkCovenant = index;
    const CovenantDefinition* definition = covenant->getDefinition();
    if (crestWidget) {
        crestWidget->setTexture(definition ? definition->getCrestName(false) : String());
        crestWidget->settings.entityIndex = index;
    }
    if (portraitWidget) {
        portraitWidget->setTexture(definition ? definition->portraitName : String());
        portraitWidget->settings.entityIndex = index;
    }
    GameClient* game = relations::game();
    // A name another player chose reaches here stripped of its markup.
    if (nameWidget)
        nameWidget->settings.text = game ? game->getCovenantName(index) : String();
    if (game)
        game->setSelectedCovenant(index);
}

bool RelationsTalkPanel::canTalkTo(int index)
{
    const CovenantClient* covenant = relations::covenantAt(index);
    return covenant && !covenant->destroyed;
}

void RelationsTalkPanel::drawTalk()
{
    // The page is drawn first so that the crest, portrait and name lie on top of it.
    if (current)
        current->draw();
    for (UIWidget* widget : {crestWidget, portraitWidget, nameWidget})
        if (widget)
            widget->draw();
}

void RelationsTalkPanel::refreshShown()
{
    // Visibility follows the talk covenant alone, whichever page is current.
    for (UIWidget* widget : {crestWidget, portraitWidget, nameWidget})
        if (widget)
            widget->setShown(talkCovenant != -1);
}

String RelationsTalkPanel::getMusicName() const
{
    const RelationsPage shown = currentPage();
    // The main page and the two comparison graphs are not about one covenant, so they name no
    // music even if a talk covenant is still set.
    if (!current || shown == RelationsPage::Main || shown == RelationsPage::PowerCompare ||
        shown == RelationsPage::InfluenceCompare)
        return String();
    const CovenantClient* covenant = relations::covenantAt(talkCovenant);
    if (!covenant || !gDatabase)
        return String();
    const String entryName = covenant->getMusic();
    DatabaseEntry* entry = entryName.empty() ? nullptr : gDatabase->findEntry(entryName, String(), DbTypeMusic);
    // The type found is checked as well as the type asked for, so an entry of another kind gives
    // no music name.
    if (!entry || gDatabase->getEntryType(entry) != DbTypeMusic)
        return String();
    return entry->getString("Music");
}

UIWidget* RelationsTalkPanel::talkWidgetAt(int x, int y) const
{
    // The crest is tested first and so wins where it overlaps the portrait. The name is not
    // tested, so a point on it alone finds nothing.
    if (crestWidget && crestWidget->isVisibleAt(x, y))
        return crestWidget;
    if (portraitWidget && portraitWidget->isVisibleAt(x, y))
        return portraitWidget;
    return nullptr;
}
