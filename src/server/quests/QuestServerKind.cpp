// The server's quest kind table, filled by the families on first use.
#include "server/quests/QuestServerKind.h"

namespace {

QuestServerKindRows& table()
{
    static QuestServerKindRows rows;
    static bool filled = false;
    if (!filled) {
        filled = true;
        addHuntQuestRules(rows);
        addThreatQuestRules(rows);
        addErrandQuestRules(rows);
        addPeopleQuestRules(rows);
        addEventQuestRules(rows);
        addCovenantQuestRules(rows);
    }
    return rows;
}

} // namespace

const QuestServerKind& questServerKind(QuestType type)
{
    return table().find(type);
}

QuestServerKind& addQuestServerKind(QuestType type)
{
    return table().add(type);
}
