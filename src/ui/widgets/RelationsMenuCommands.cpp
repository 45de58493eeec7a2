/*
 * Ties the words used in the relations screen's menus to functions that act on the screen.
 * findRelationsMenuCommand looks a word up and returns its row; the caller then runs the row's
 * handler with the screen, the word and its arguments. Most handlers only switch the sub menu,
 * while the rest choose the covenant to talk to, pass the word to the graphs or send a raid.
 */
#include "ui/widgets/RelationsMenuCommands.h"

#include <cstdlib>
#include <map>

#include "client/entities/EntityClient.h"
#include "ui/widgets/PowerGraphs.h"
#include "ui/widgets/RelationsGame.h"
#include "ui/widgets/RelationsRaidList.h"
#include "ui/widgets/RelationsTalkPanel.h"
#include "ui/widgets/UIRelationsMenu.h"

namespace {

using Args = CommandArgs;
using P = RelationsPage;

// With the page as a template parameter, each instance has the plain function signature the table
// stores, so a new page needs only a new row.
template <RelationsPage page> void show(UIRelationsMenu& m, const String&, const Args&)
{
    m.showSubMenu(m.talk().page(page));
}

void graphWord(UIRelationsMenu& m, const String& word, const Args& args)
{
    // Six rows share this handler, so the word is passed on to tell them apart.
    m.graphs().runCommand(word, args);
}

void showTradeResponse(UIRelationsMenu& m, const String&, const Args&)
{
    // The current page must be noted before showSubMenu replaces it; doneWithTradeResponse reads
    // it to find the way back.
    m.talk().returnSubMenu = m.talk().getCurrent();
    m.showSubMenu(m.talk().page(P::TradeResponse));
}

void doneWithTradeResponse(UIRelationsMenu& m, const String&, const Args&)
{
    RelationsTalkPanel& talk = m.talk();
    UIMenu* back = talk.returnSubMenu;
    // Only the two trade pages are returned to. The null test comes first because page() is null
    // for a page that was not found, and an unset return page would otherwise match it.
    if (back && back == talk.page(P::Trade))
        m.showSubMenu(back);
    else if (back && back == talk.page(P::TradeItems))
        m.showSubMenu(back);
    else
        m.showDefaultSubMenu();
}

void startRaid(UIRelationsMenu& m, const String&, const Args&)
{
    m.raid().startRaid(m.getTalkCovenant());
    // close, not only the visible flag: the screen is usually on the stack.
    m.close();
}

void talkToTarget(UIRelationsMenu& m, const String&, const Args&)
{
    EntityClient* target = gClient ? gClient->getPlayerTarget(true) : nullptr;
    if (target)
        m.talkToCovenant(target->getCovenantIndex());
}

void talkToSortedPower(UIRelationsMenu& m, const String&, const Args& args)
{
    GameClient* game = relations::game();
    // The argument is a place in the game's list of known covenants, not a covenant index, and is
    // translated first. Text that is not a number reads as place 0; any other count of arguments
    // is ignored.
    if (args.size() == 1 && game)
        m.talkToCovenant(game->getKnownCovenantIndex(std::atoi(args[0].c_str())));
}

void updateDiplomacyCovenant(UIRelationsMenu& m, const String&, const Args&)
{
    GameClient* game = relations::game();
    m.setTalkCovenant(game ? game->getSelectedCovenant() : -1);
}

// Words must be unique, since the lookup map keeps only the first row of a repeated word. The
// lambdas must stay without captures to convert to function pointers.
const RelationsMenuCommand rows[] = {
    {"ShowRelations", show<P::Main>},
    {"ShowDiplomacy", show<P::Diplomacy>},
    {"ShowDefaultRelations", [](UIRelationsMenu& m, const String&, const Args&) { m.showDefaultSubMenu(); }},
    {"ShowTradeResponse", showTradeResponse},
    {"ShowPowerCompare", show<P::PowerCompare>},
    {"ShowInfluenceCompare", show<P::InfluenceCompare>},
    {"ShowWinProgress", show<P::WinProgress>},
    {"ShowPower", graphWord},
    {"TogglePower", graphWord},
    {"OnlyShowPower", graphWord},
    {"ShowInfluence", graphWord},
    {"ToggleInfluence", graphWord},
    {"OnlyShowInfluence", graphWord},
    {"RaidMenu", show<P::Raid>},
    {"TradeMenu", show<P::Trade>},
    {"GetQuestsMenu", show<P::GetQuests>},
    {"SolveQuestsMenu", show<P::SolveQuests>},
    {"TradeItemsMenu", show<P::TradeItems>},
    {"TreatiesMenu", show<P::Treaties>},
    {"StartRaid", startRaid},
    {"DoneWithTradeResponse", doneWithTradeResponse},
    {"DoneWithCovenantStatement", [](UIRelationsMenu& m, const String&, const Args&) { m.showDefaultSubMenu(); }},
    {"TalkToCovenant", talkToTarget},
    {"TalkToCovenantSortedPower", talkToSortedPower},
    {"UpdateDiplomacyCovenant", updateDiplomacyCovenant},
};

} // namespace

const RelationsMenuCommand* findRelationsMenuCommand(const String& word)
{
    // Built once, on the first call. The pointers stay valid because the rows have static storage.
    static const std::map<String, const RelationsMenuCommand*> byWord = [] {
        std::map<String, const RelationsMenuCommand*> made;
        for (const RelationsMenuCommand& row : rows)
            made.emplace(row.word, &row);
        return made;
    }();
    auto found = byWord.find(word);
    return found == byWord.end() ? nullptr : found->second;
}
