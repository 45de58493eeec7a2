#pragma once
// The world steps the quest's frame, events and rival outcomes share:
// chance rolls on the play stream, covenant news about the giver, and the
// two ways a world quest leaves play (ended, completed).
//
// endQuest and completeQuest may delete the quest: a caller returns at
// once unless stillListed says the quest is still the world's entry.
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"

namespace queststeps {

const int playStream = 0;

// k > 0 and above a uniform draw in [0, 1); no draw for k <= 0.
inline bool roll(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, playStream);
}

// Covenant news (type 8) about the covenant of npc1, none without one.
inline void announce(const Quest& quest, const String& token)
{
    if (WorldNews* news = worldNews())
        news->sendCovenantMessage(token, WorldNews::MessageCovenantNews, quest.getNpcCovenant(0), 0);
}

// Still the world's entry at its index.
inline bool stillListed(const Quest* quest, int index)
{
    const QuestBoard* board = questBoard();
    return board && board->getQuest(index) == quest;
}

// Fail (follow-on quests allowed), the reason after the fail, the players
// told, then dropped when nobody holds it.
inline void endQuest(Quest& quest, bool obsolete, int reason = QuestFailNone)
{
    const int index = quest.index;
    quest.fail(obsolete, false);
    if (reason != QuestFailNone)
        quest.failReason = reason;
    if (!questBoard())
        return;
    questBoard()->failQuestForPlayers(index);
    questBoard()->deleteQuestIfUnused(index);
}

inline void completeQuest(Quest& quest)
{
    if (QuestBoard* board = questBoard())
        board->completeQuestForPlayers(quest.index);
}

} // namespace queststeps
