/*
 * Answers questions about the client's quests by walking the game's quest list, or looking up
 * given indices, afresh on each call, so results follow the current state. Null slots and invalid
 * quests are dropped before a quest's definition is read. Small shared tests then decide whether a
 * quest is open, its giver known or an entity a source of its item. Results are flags, counts, an
 * index or quest pointer, or text with localization keys for the screens.
 */
#include "client/game/QuestQueries.h"

#include <limits>

#include "assets/LocalizationSystem.h"
#include "client/covenants/CovenantClient.h"
#include "client/game/CovenantQueries.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "rules/QuestDefinition.h"
#include "shared/game/GameEndKind.h"

namespace {

using L = LocalizationSystem;

// Both ends of the range are included, and one blocked kind of ending is enough. Validity is left
// to the caller.
bool blocksAnyWin(const QuestClient& quest)
{
    for (int kind = GameEndFirst; kind <= GameEndLast; ++kind)
        if (quest.preventsWin(kind))
            return true;
    return false;
}

} // namespace

// Validity is tested first, so a quest that fails it is never asked for its completion.
bool QuestQueries::isOpen(const QuestClient& quest)
{
    return quest.isValid() && !quest.failed && !quest.isComplete(false);
}

bool QuestQueries::isGiverKnown(const QuestClient& quest) const
{
    // -1 means no covenant gave the quest, so there is nobody to have met.
    if (quest.giverCovenant == -1)
        return true;
    const CovenantClient* giver = game.getCovenant(quest.giverCovenant, false);
    // A giver the lookup cannot find counts as known; otherwise its quest would stay hidden with
    // no covenant left to meet.
    return !giver || game.hasMetPlayer(giver);
}

// Matches by database entry and level, not by identity, so entities sharing both get the same
// answer.
bool QuestQueries::isNeededItemSource(QuestClient& quest, const EntityClient& entity)
{
    return quest.isNeededItem(entity.getDatabaseEntry(), entity.level);
}

// Uses the same filter as getQuestsInLevelText. Keep the two alike, or a level reported as having
// quests could show the line saying there are none.
bool QuestQueries::hasQuestInLevel(int level) const
{
    for (QuestClient* quest : game.quests)
        if (quest && isOpen(*quest) && !quest->definition->stayHidden && quest->isInLevel(level) &&
            isGiverKnown(*quest))
            return true;
    return false;
}

bool QuestQueries::hasQuestForEntity(const EntityClient* entity) const
{
    if (!entity)
        return false;
    for (QuestClient* quest : game.quests)
        if (quest && quest->isValid() && isNeededItemSource(*quest, *entity) && isGiverKnown(*quest))
            return true;
    return false;
}

// Source and target must match on the same quest; a source for one and a target for another is not
// enough. Unlike hasQuestForEntity, the giver need not be known.
bool QuestQueries::isQuestTarget(const EntityClient* entity, const EntityClient* target) const
{
    if (!entity || !target)
        return false;
    for (QuestClient* quest : game.quests)
        if (quest && quest->isValid() && isNeededItemSource(*quest, *entity) && quest->isNeededItemTarget(target))
            return true;
    return false;
}

bool QuestQueries::preventsWin(int kind) const
{
    for (const QuestClient* quest : game.quests)
        if (quest && isOpen(*quest) && quest->preventsWin(kind))
            return true;
    return false;
}

// Each flag adds an exclusion and one hit drops the quest: with notHeld and notComplete set, a
// held quest is left out even while incomplete. With all flags false, every valid, unfailed
// leadership quest counts.
int QuestQueries::countLeadershipQuests(bool notHeld, bool notComplete, bool notWinBlocking) const
{
    const PlayerClient* player = PlayerClient::getLocal();
    if (!player)
        return 0;
    int count = 0;
    for (const QuestClient* quest : game.quests) {
        if (!quest || !quest->isValid() || quest->failed || !quest->definition->leadership)
            continue;
        if ((notHeld && player->hasQuest(quest->questIndex)) || (notComplete && quest->isComplete(false)) ||
            (notWinBlocking && blocksAnyWin(*quest)))
            continue;
        ++count;
    }
    return count;
}

int QuestQueries::countFollowingQuests() const
{
    int count = 0;
    for (const QuestClient* quest : game.quests)
        count += quest && isOpen(*quest) && quest->definition->followPlayer ? 1 : 0;
    return count;
}

// Adds open ancient quests to the other members of ancient covenants still standing: two such
// quests and one covenant with three other members give 5.
int QuestQueries::countAncientThings() const
{
    int count = 0;
    for (const QuestClient* quest : game.quests)
        count += quest && isOpen(*quest) && quest->definition->ancient ? 1 : 0;
    for (const CovenantClient* covenant : game.covenants)
        if (covenant && !covenant->destroyed && covenant->isAncient())
            count += covenant->numOtherMembers;
    return count;
}

// Returns the first complete quest in the order of the given list, as its game-wide index and not
// its position there. -1 means none.
int QuestQueries::findQuestForCovenant(const Array<int>& covenantQuests) const
{
    for (int index : covenantQuests) {
        const QuestClient* quest = game.getQuest(index);
        if (quest && quest->isValid() && quest->isComplete(false))
            return index;
    }
    return -1;
}

int QuestQueries::findQuestForNpc(const EntityClient* entity) const
{
    return entity ? findQuestForCovenant(entity->questIds) : -1;
}

// Hidden quests are ignored here, so this can be false where findQuestForCovenant returns an index
// for the same list.
bool QuestQueries::hasCompleteQuestAmong(const Array<int>& questIndices) const
{
    for (int index : questIndices) {
        const QuestClient* quest = game.getQuest(index);
        if (quest && quest->isValid() && quest->isComplete(false) && !quest->definition->stayHidden)
            return true;
    }
    return false;
}

// ---- Quest screens ----

String QuestQueries::getQuestsInLevelText(int level, const String& prefix) const
{
    const PlayerClient* player = PlayerClient::getLocal();
    if (!player)
        return String();
    String text;
    bool any = false;
    // Walks by index because the player's own quests are looked up by index.
    for (int i = 0; i < game.getQuestCount(); ++i) {
        QuestClient* quest = game.getQuest(i);
        if (!quest || !isOpen(*quest) || quest->definition->stayHidden || !quest->isInLevel(level) ||
            !isGiverKnown(*quest))
            continue;
        any = true;
        text += prefix;
        if (player->hasQuest(i)) {
            if (level != player->getPosition().level)
                text += "$$QuestTitlePlayerInQuestLevel$$";
            text += quest->getTitleText(false, player->getPosition(), false, false);
        } else {
            // A quest the player lacks is marked as such and titled with a default Position in
            // place of the player's.
            text += "$$QuestTitlePlayerInQuestLevelDontHave$$";
            text += quest->getTitleText(false, Position(), false, false);
        }
        text += "\n";
    }
    // The prefix also leads the message for an empty level, so it lines up with the quest rows.
    return any ? text : prefix + "$$NoQuestsAvailableInLevel$$";
}

String QuestQueries::getQuestDescriptionText(int questIndex) const
{
    QuestClient* quest = game.getQuest(questIndex);
    const PlayerClient* player = PlayerClient::getLocal();
    if (!quest || !quest->isValid() || !player)
        return String();
    String text = quest->getText(player->getStat(StatLevel), game.gameTime);
    if (quest->questType != QuestTypeRecruit)
        return text;
    const CovenantClient* top = game.getTopRankedCovenant();
    const int kills = top ? CovenantQueries::getRankingValue(*top) : 0;
    // The standing is added to recruit quests only, and left out while no covenant leads or the
    // leader's value is zero.
    if (top && kills > 0) {
        const String ending = gLocalizationSystem ? gLocalizationSystem->getPluralEnding(kills) : String();
        text += formatString("Leading enemy covenant: %s with %d kill%s\n",
                             game.getCovenantName(top->covenantIndex).c_str(), kills, ending.c_str());
    }
    return text;
}

// Each flag switches on its own kinds of quest, with raiders covering three. Paused waves are no
// threat, and skipQuiet also passes over quiet quests.
bool QuestQueries::isTownThreatened(bool townAttack, bool siege, bool raiders, bool skipQuiet) const
{
    for (const QuestClient* quest : game.quests) {
        if (!quest || !quest->isValid() || quest->isComplete(false) || quest->wavesPaused ||
            (skipQuiet && quest->definition->quiet))
            continue;
        const QuestType type = quest->questType;
        if ((type == QuestTypeTownAttack && townAttack) || (type == QuestTypeSiege && siege) ||
            ((type == QuestTypeAssassin || type == QuestTypeRenegadeAttack || type == QuestTypeMonsterScout) &&
             raiders))
            return true;
    }
    return false;
}

QuestClient* QuestQueries::getMostUrgentLeadershipQuest() const
{
    QuestClient* urgent = nullptr;
    float least = std::numeric_limits<float>::max();
    for (QuestClient* quest : game.quests) {
        // Quests without a time limit have no urgency and are skipped; the negated comparison
        // rejects a NaN limit too.
        if (!quest || !quest->isValid() || !(quest->definition->maxTime > 0.0f) || quest->isComplete(false) ||
            quest->failed || !quest->definition->leadership)
            continue;
        const float left = quest->getTimeLeft(game.gameTime);
        // The first candidate is taken whatever its time. The strict comparison then keeps the
        // earlier quest on a tie: 90, 40 and 40 left give the second.
        if (!urgent || left < least) {
            urgent = quest;
            least = left;
        }
    }
    return urgent;
}

// Appends to the caller's text, one line per matching quest with a closing newline; without a
// match the text is unchanged.
void QuestQueries::appendQuestLinesForEntity(const EntityClient* entity, const String& key, int playerLevel,
                                             String& text) const
{
    if (!entity)
        return;
    for (QuestClient* quest : game.quests) {
        if (!quest || !quest->isValid() || !isNeededItemSource(*quest, *entity) || !isGiverKnown(*quest))
            continue;
        if (quest->getLevelIndex(false) == playerLevel)
            text += "$$QuestTitlePlayerInQuestLevel$$";
        const String title = quest->getTitleText(true, Position(), false, false);
        // The quest's name and title become the key's two arguments, so a localized text must
        // expect them in that order.
        text += L::makeKey(key, "%s %s", quest->getNameText(0).c_str(), title.c_str());
        text += "\n";
    }
}
