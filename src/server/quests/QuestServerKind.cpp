// The server's quest kind table, filled by the families on first use.
#include "server/quests/QuestServerKind.h"

namespace {

QuestServerKindRows& table()
{
    static QuestServerKindRows rows = [] {
        QuestServerKindRows filled;
        addHuntQuestRules(filled);
        addThreatQuestRules(filled);
        addErrandQuestRules(filled);
        addPeopleQuestRules(filled);
        addEventQuestRules(filled);
        addCovenantQuestRules(filled);
        return filled;
    }();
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
