#include "rules/NpcChat.h"

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"

void NpcChat::processDatabaseEntry(DatabaseEntry* entry)
{
    dialogType.clear();
    dialogTypeHash = 0;
    normal = false;
    minLevel = maxLevel = minReputationLevel = maxReputationLevel = 0.0f;
    dynamicChance = dynamicTimeLimit = chanceEachChat = 0.0f;
    chatText.clear();
    dynamic = false;
    if (!entry)
        return;
    dialogType = entry->getString("DialogType");
    dialogTypeHash = hashStringNoCase(dialogType);
    normal = dialogType.compareNoCase("Normal") == 0;
    minLevel = entry->getFloat("MinLevel", 0.0f);
    maxLevel = entry->getFloat("MaxLevel", 0.0f);
    minReputationLevel = entry->getFloat("MinReputationLevel", 0.0f);
    maxReputationLevel = entry->getFloat("MaxReputationLevel", 0.0f);
    dynamicChance = entry->getFloat("DynamicChance", 0.0f);
    dynamicTimeLimit = entry->getFloat("DynamicTimeLimit", 0.0f);
    chanceEachChat = entry->getFloat("ChanceEachChat", 0.0f);
    entry->getStringList("ChatText", chatText, true);
    dynamic = entry->getBool("Dynamic");
}

bool NpcChat::matches(bool anyNormal, const String& type, int typeHash, int level, int reputationLevel) const
{
    if (anyNormal) {
        if (!normal)
            return false;
    } else if (typeHash != dialogTypeHash || type.compareNoCase(dialogType) != 0) {
        return false;
    }
    float levelValue = static_cast<float>(level);
    float reputationValue = static_cast<float>(reputationLevel);
    return minLevel <= levelValue && levelValue <= maxLevel && minReputationLevel <= reputationValue &&
           reputationValue <= maxReputationLevel;
}

float NpcChat::getChatChance() const
{
    return static_cast<float>(chatText.size()) * chanceEachChat;
}

String NpcChat::getRandomText() const
{
    if (chatText.empty())
        return String();
    int index = randomInt(static_cast<int>(chatText.size()), 0);
    if (index < 0 || index >= static_cast<int>(chatText.size()))
        index = 0;
    return chatText[index];
}

bool DynamicNpcChat::matches(const SafeClass* entity, const DatabaseEntry* covenantDefinitionEntry, int npcKind,
                             const String& excludedText) const
{
    const SafeClass* about = subject.getSafePtr();
    if (about && about != entity)
        return false;
    if (npcKind != npcType)
        return false;
    if (text.find(excludedText) != std::string::npos)
        return false;
    return !covenant || (covenantDefinitionEntry && covenantDefinitionEntry == covenant);
}

NpcChat* GameRules::findNpcChat(const String& name) const
{
    if (name.empty())
        return nullptr;
    return findByName(npcChats, name);
}
