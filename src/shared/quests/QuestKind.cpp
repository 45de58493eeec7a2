// The shared quest kind table, filled by the families on first use.
#include "shared/quests/QuestKind.h"

namespace {

QuestKindRows& table()
{
    static QuestKindRows rows = [] {
        QuestKindRows filled;
        addHuntQuestKinds(filled);
        addThreatQuestKinds(filled);
        addErrandQuestKinds(filled);
        addPeopleQuestKinds(filled);
        addEventQuestKinds(filled);
        addCovenantQuestKinds(filled);
        return filled;
    }();
    return rows;
}

} // namespace

const QuestKind& questKind(QuestType type)
{
    return table().find(type);
}

QuestKind& addQuestKind(QuestType type, const String& name)
{
    addQuestTypeName(type, name);
    return table().add(type);
}
