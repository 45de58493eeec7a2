// Quests: the player's ten quest slots and the client game's quest list.
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "rules/GameEnums.h"
#include "rules/QuestDefinition.h"
#include "shared/covenants/TradeOffer.h"
#include "ui/UIWidget.h"
#include "ui/conditions/ConditionTests.h"

namespace conditions {

namespace {

// Answers quest conditions from two sources: the quests in the player's slots and the client
// game's full quest list, which share the same quest index. Widget tests first find their quest,
// either through the slot number in the bound user variable while the parent widget is selected,
// or through the covenant's offers. Game-wide tests pass a predicate to anyListedQuest(). The
// helpers return null or false when a link in the chain is missing, so the conditions built on
// them need few checks of their own. The code only reads, except that hasPurchaseDesire() briefly
// changes the selected covenant.
constexpr UICondition parentWidgetSelectedCondition = static_cast<UICondition>(6);

// Open means valid, not failed and not complete. Null gives false, so callers can pass a lookup
// result straight in and use the quest once this returns true.
bool isOpen(const QuestClient* quest)
{
    return quest && quest->isValid() && !quest->failed && !quest->isComplete(false);
}

// A true answer also proves that the definition exists, which timedLeadershipQuest() relies on
// when it reads maxTime.
bool isLeadership(const QuestClient* quest)
{
    return quest && quest->definition && quest->definition->leadership;
}

// Null entries are skipped but invalid quests are passed on, so a predicate that cares must call
// isValid() itself. Without a client game the answer is false.
template <class Test> bool anyListedQuest(Test test)
{
    if (!gGameClient)
        return false;
    for (int i = 0; i < gGameClient->getQuestCount(); ++i)
        if (const QuestClient* quest = gGameClient->getQuest(i))
            if (test(*quest))
                return true;
    return false;
}

// An open quest of the covenant's that the player may take; with level, one
// that takes place there.
bool covenantOffersQuest(const CovenantClient& covenant, const PlayerClient* player, bool anyLevel, int level)
{
    for (int i = 0; i < covenant.getNumOfferedQuests(); ++i) {
        // The covenant's offer is an index into the client game's list, and hasQuest() takes that
        // same index.
        const int index = covenant.getOfferedQuest(i);
        QuestClient* quest = gGameClient ? gGameClient->getQuest(index) : nullptr;
        // isOpen() has to come first because it turns away a null quest before the definition is
        // read. With no player, the check for quests already held is skipped.
        if (!isOpen(quest) || quest->definition->stayHidden || (player && player->hasQuest(index)))
            continue;
        // The level is looked at only when anyLevel is false, which is why hasQuestAvailable() can
        // pass -1 for it.
        if (anyLevel || quest->isInLevel(level))
            return true;
    }
    return false;
}

const CovenantClient* clientCovenant(const UIWidget& widget)
{
    // The cast gives null both when the widget has no covenant and when it is of another type, so
    // callers must test the result.
    return dynamic_cast<const CovenantClient*>(widget.getCovenant(false));
}

// The quest in the slot named by the user variable, when the parent widget
// is selected.
QuestClient* selectedSlotQuest(const ConditionInput& in)
{
    // An unselected parent hides the quest even when the slot is filled, so validSelectedQuest()
    // and the tests beside it turn false as well.
    if (!in.widget.evaluateCondition(parentWidgetSelectedCondition))
        return nullptr;
    // An unusable variable becomes slot -1, and hasQuestInSlot() is asked before the slot is read.
    const int slot = in.widget.settings.userVar.isValid(false) ? in.widget.settings.userVar.getInt() : -1;
    return in.player->hasQuestInSlot(slot) ? in.player->getQuestInSlot(slot) : nullptr;
}

// The client game's copy of the selected slot's quest.
QuestClient* selectedListedQuest(const ConditionInput& in)
{
    // The held quest only supplies its index here; state is then read from the list's copy. The
    // failed and completed tests use the held copy instead.
    const QuestClient* held = selectedSlotQuest(in);
    return held && gGameClient ? gGameClient->getQuest(held->questIndex) : nullptr;
}

} // namespace

// True for two opposite reasons: the player has no quests, or has one that is complete.
bool questNotice(const ConditionInput& in)
{
    return in.player->getNumQuests() == 0 || in.player->hasCompletedQuest();
}

bool hasQuestAvailable(const ConditionInput& in)
{
    // A widget with a covenant is settled by it: if it offers nothing, the answer is false and the
    // player's target is not consulted.
    if (const CovenantClient* covenant = clientCovenant(in.widget))
        return covenantOffersQuest(*covenant, localPlayer(), true, -1);
    const EntityClient* target = gClient ? gClient->getPlayerTarget(true) : nullptr;
    return target && target->hasQuestForPlayer();
}

// Unlike hasQuestAvailable(), this has no fallback to the target, and it counts only quests in the
// level where the player now is.
bool hasQuestAvailableInSystem(const ConditionInput& in)
{
    const CovenantClient* covenant = clientCovenant(in.widget);
    return covenant && covenantOffersQuest(*covenant, in.player, false, in.player->getPosition().level);
}

bool hasPurchaseDesire(const ConditionInput& in)
{
    const CovenantClient* covenant = clientCovenant(in.widget);
    if (!covenant || !gGameClient)
        return false;
    // getTradeDesires() takes no covenant argument, so the selection is switched for the call and
    // the old value kept here.
    const int selected = gGameClient->getSelectedCovenant();
    // Borrowed, not chosen: set and restored directly, so the player hears
    // nothing of it.
    gGameClient->selectedCovenant = covenant->covenantIndex;
    Array<TradeItem> desires;
    gGameClient->getTradeDesires(desires);
    // The old selection must be back before the function returns. An early return added between
    // the two assignments would leave the player with another covenant selected.
    gGameClient->selectedCovenant = selected;
    return !desires.empty();
}

bool validSelectedQuest(const ConditionInput& in)
{
    return selectedSlotQuest(in) != nullptr;
}

bool failedSelectedQuest(const ConditionInput& in)
{
    const QuestClient* quest = selectedSlotQuest(in);
    return quest && quest->failed;
}

bool completedSelectedQuest(const ConditionInput& in)
{
    const QuestClient* quest = selectedSlotQuest(in);
    return quest && quest->isComplete(false);
}

bool needItemFromSelectedQuest(const ConditionInput& in)
{
    const QuestClient* quest = selectedListedQuest(in);
    // isOpen() also covers the null that selectedListedQuest() gives for an empty slot or a
    // missing client game.
    return isOpen(quest) && quest->questType == QuestTypeNeededItem;
}

bool canSearchForEnemyFromSelectedQuest(const ConditionInput& in)
{
    const QuestClient* quest = selectedListedQuest(in);
    return isOpen(quest) && quest->definition->canSearchForEnemy;
}

bool canSkipSelectedPlayerQuest(const ConditionInput& in)
{
    if (!in.widget.evaluateCondition(parentWidgetSelectedCondition))
        return false;
    const int slot = in.widget.settings.userVar.isValid(false) ? in.widget.settings.userVar.getInt() : -1;
    // Asks for the index rather than the quest, with -1 meaning that the slot gives none. A quest
    // solved before may then be skipped.
    const int index = in.player->getQuestIndexInSlot(slot);
    return index != -1 && in.player->hasSolvedQuestBefore(index);
}

bool canSkipSelectedQuest(const ConditionInput& in)
{
    // Here the variable holds a quest index, not a slot number as in canSkipSelectedPlayerQuest(),
    // and the parent's selection plays no part.
    const int index = in.widget.settings.userVar.isValid(false) ? in.widget.settings.userVar.getInt() : -1;
    // Applies to a quest the player is not holding now but has solved before.
    return !in.player->hasQuest(index) && in.player->hasSolvedQuestBefore(index);
}

bool townBeingAttacked(const ConditionInput&)
{
    return anyListedQuest([](const QuestClient& quest) {
        const int type = quest.questType;
        // Validity and completion are tested without the failed flag, so this is wider than
        // isOpen(). One quest of these four types is enough.
        return quest.isValid() && !quest.isComplete(false) &&
               (type == QuestTypeTownAttack || type == QuestTypeAssassin || type == QuestTypeRenegadeAttack ||
                type == QuestTypeMonsterScout);
    });
}

bool townBeingSieged(const ConditionInput&)
{
    return anyListedQuest([](const QuestClient& quest) {
        return quest.isValid() && !quest.isComplete(false) && quest.questType == QuestTypeSiege;
    });
}

bool timedQuest(const ConditionInput& in)
{
    return in.player->getMostUrgentTimedQuest() != nullptr;
}

bool timedLeadershipQuest(const ConditionInput&)
{
    return anyListedQuest(
        [](const QuestClient& quest) { return isOpen(&quest) && isLeadership(&quest) && quest.definition->maxTime > 0.0f; });
}

template <int Slot> bool validQuest(const ConditionInput& input)
{
    return input.player->hasQuestInSlot(Slot);
}

// The exact opposite of validQuest() for the same slot, so one of the pair holds at a time.
template <int Slot> bool invalidQuest(const ConditionInput& input)
{
    return !validQuest<Slot>(input);
}

// The entity is used unchecked; an empty answer text means there is no such answer.
template <int Answer> bool hasQuestAnswer(const ConditionInput& input)
{
    return !input.entity->getAnswerText(Answer).empty();
}

bool haveAnyUnacknowledgedQuests(const ConditionInput& in)
{
    return in.player->hasUnacknowledgedQuest();
}

bool hasLeadershipQuestAvailable(const ConditionInput&)
{
    const PlayerClient* player = localPlayer();
    return anyListedQuest([player](const QuestClient& quest) {
        // Leaves out quests the local player already holds; with no local player that check is
        // skipped. Completion is not tested.
        if (!quest.isValid() || !isLeadership(&quest) || quest.failed || (player && player->hasQuest(quest.questIndex)))
            return false;
        // Both ends are included, so five kinds are tried. Blocking a single one of them rules the
        // quest out.
        for (int win = 38; win <= 42; ++win)
            if (quest.preventsWin(win))
                return false;
        return true;
    });
}

// Scans the game's list, not the player's slots, and does not test completion, so a finished
// leadership quest still counts.
bool hasLeadershipQuest(const ConditionInput&)
{
    return anyListedQuest([](const QuestClient& quest) { return isLeadership(&quest) && !quest.failed; });
}

bool hasCompletedLeadershipQuest(const ConditionInput& in)
{
    // The user variable SelectedQuest holds an index into the game's list, and the lookup may give
    // null, hence the test that follows.
    const QuestClient* quest = in.game->getQuest(userInt("SelectedQuest"));
    return quest && quest->isValid() && isLeadership(quest) && quest->isComplete(false);
}

// Only open quests block a win, so completing or failing the quest lifts the block. WinKind is a
// template argument and needs no capture in the lambda.
template <int WinKind> bool winGamePrevented(const ConditionInput&)
{
    return anyListedQuest([](const QuestClient& quest) { return isOpen(&quest) && quest.preventsWin(WinKind); });
}

// Instantiates slots 0 to 9 for both slot tests; a further slot would need a line in each group,
// or code in other sources would fail to link.
template bool validQuest<0>(const ConditionInput&);
template bool validQuest<1>(const ConditionInput&);
template bool validQuest<2>(const ConditionInput&);
template bool validQuest<3>(const ConditionInput&);
template bool validQuest<4>(const ConditionInput&);
template bool validQuest<5>(const ConditionInput&);
template bool validQuest<6>(const ConditionInput&);
template bool validQuest<7>(const ConditionInput&);
template bool validQuest<8>(const ConditionInput&);
template bool validQuest<9>(const ConditionInput&);
template bool invalidQuest<0>(const ConditionInput&);
template bool invalidQuest<1>(const ConditionInput&);
template bool invalidQuest<2>(const ConditionInput&);
template bool invalidQuest<3>(const ConditionInput&);
template bool invalidQuest<4>(const ConditionInput&);
template bool invalidQuest<5>(const ConditionInput&);
template bool invalidQuest<6>(const ConditionInput&);
template bool invalidQuest<7>(const ConditionInput&);
template bool invalidQuest<8>(const ConditionInput&);
template bool invalidQuest<9>(const ConditionInput&);
template bool hasQuestAnswer<0>(const ConditionInput&);
template bool hasQuestAnswer<1>(const ConditionInput&);
template bool hasQuestAnswer<2>(const ConditionInput&);
template bool hasQuestAnswer<3>(const ConditionInput&);
template bool winGamePrevented<GameEndDiplomatic>(const ConditionInput&);
template bool winGamePrevented<GameEndMilitary>(const ConditionInput&);
template bool winGamePrevented<GameEndEconomic>(const ConditionInput&);
template bool winGamePrevented<GameEndFear>(const ConditionInput&);
template bool winGamePrevented<GameEndLegend>(const ConditionInput&);

} // namespace conditions
