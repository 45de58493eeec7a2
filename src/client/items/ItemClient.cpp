#include "client/items/ItemClient.h"

#include "client/game/GameClient.h"
#include "client/skills/SkillClient.h"
#include "rules/GameRules.h"

ItemClient::ItemClient() = default;

// The skill object belongs to one item: a copy makes its own on demand.
ItemClient::ItemClient(const ItemClient& other) : ItemBase(other) {}

ItemClient& ItemClient::operator=(const ItemClient& other)
{
    if (this != &other) {
        ItemBase::operator=(other);
        onUseSkill.reset();
    }
    return *this;
}

ItemClient::~ItemClient() = default;

GameBase* ItemClient::getGame() const
{
    return gGameClient;
}

SkillClient* ItemClient::getOnUseSkillClient()
{
    if (onUseSkillName.empty() || !gGameRules)
        return nullptr;
    SkillDefinition* definition = gGameRules->findSkillDefinition(onUseSkillName);
    if (!definition)
        return nullptr;
    if (!onUseSkill || onUseSkill->getDefinition() != definition) {
        onUseSkill = std::make_unique<SkillClient>();
        onUseSkill->setDefinition(definition);
        onUseSkill->setIndex(0, 0);
        onUseSkill->setFixedLevel(level);
        onUseSkill->setItem(this);
        onUseSkill->build();
    }
    return onUseSkill.get();
}
