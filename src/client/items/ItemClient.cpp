/*
 * Adds sounds, skills and local player notices to the shared item. Loading a definition fetches
 * the sounds, and a successful validation builds the two skills, which the item owns until they
 * are rebuilt, cleared or destroyed with it. Each think advances the skills and then the install
 * timer, whose running and ending are reported to a player.
 */
#include "client/items/ItemClient.h"

#include "assets/Database.h"
#include "client/ClientSoundHooks.h"
#include "client/Systems.h"
#include "shared/game/GameBase.h"
#include "client/player/PlayerClient.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"

namespace {

// Clearing first keeps an item loaded again with an empty sound name from holding on to its former
// sound.
void loadItemSound(const String& name, ResourceHandle& handle)
{
    handle.clear();
    if (!name.empty())
        getClientSoundHooks().loadSound(name, handle);
}

// The caller owns the result. Null comes back for an empty name, without rules, or for an unknown
// skill.
SkillClient* makeSkill(const String& name, int level, ItemBase* owningItem)
{
    SkillDefinition* definition = name.empty() || !gGameRules ? nullptr : gGameRules->findSkillDefinition(name);
    if (!definition)
        return nullptr;
    auto* skill = new SkillClient();
    skill->setDefinition(definition);
    skill->setIndex(0, 0);
    skill->setFixedLevel(level);
    skill->setItem(owningItem);
    skill->build();
    return skill;
}

} // namespace

ItemClient::~ItemClient()
{
    dropTimerAndSkills();
}

// The pointers are nulled, so clear followed by the destructor does not delete a skill twice.
void ItemClient::dropTimerAndSkills()
{
    if (isTimerActive())
        resetItemTimer();
    delete onUseSkill;
    onUseSkill = nullptr;
    delete passiveSkill;
    passiveSkill = nullptr;
}

void ItemClient::processDatabaseEntry(DatabaseEntry* definition)
{
    ItemBase::processDatabaseEntry(definition);
    if (!definition)
        return;
    loadItemSound(useSoundName, useSound);
    loadItemSound(dropSoundName, dropSound);
    showSkillHint = definition->getBool("ShowSkillHint");
}

bool ItemClient::canUse() const
{
    const PlayerClient* player = PlayerClient::getLocal();
    if (!player)
        return false;
    // An item whose named timer still runs is turned down before ItemBase's own checks are asked.
    if (player->getTimerTimeLeft(itemTimer) > 0.0f)
        return false;
    return ItemBase::canUse();
}

float ItemClient::getPriceMult() const
{
    const GameBase* game = getClientGameBase();
    if (!game)
        return 1.0f;
    if (itemType == ItemTypeFood)
        return game->worldScale1;
    if (itemType == ItemTypeDrink)
        return game->worldScale2;
    return game->worldScale3;
}

bool ItemClient::validate()
{
    if (!ItemBase::validate())
        return false;
    createSkills();
    return true;
}

GameBase* ItemClient::getGame() const
{
    return getClientGameBase();
}

void ItemClient::think(float elapsed, EntityBase* holder)
{
    ItemBase::think(elapsed, holder);
    if (onUseSkill)
        onUseSkill->think(elapsed);
    if (passiveSkill)
        passiveSkill->think(elapsed);
    // A finished timer is reset and the step ends there, so the holder is not told of a running
    // timer right after the end was announced.
    if (isTimerDone()) {
        resetItemTimer();
        return;
    }
    if (!isTimerActive())
        return;
    if (auto* player = dynamic_cast<PlayerClient*>(holder))
        player->onComponentTimerStarted();
}

float ItemClient::getReuseTimePercent() const
{
    if (!onUseSkill || onUseSkill->isReady())
        return 0.0f;
    const float full = onUseSkill->getReuseTotalTime();
    // A fraction, not a percentage: 2 left of 8 gives 0.25.
    return full > 0.0f ? onUseSkill->getReuseTimeLeft() / full : 0.0f;
}

void ItemClient::resetItemTimer()
{
    ItemBase::resetItemTimer();
    if (PlayerClient* player = PlayerClient::getLocal())
        player->onComponentTimerEnded();
}

float ItemClient::getSkillDamagePerSecond() const
{
    return onUseSkill ? onUseSkill->getDps() : 0.0f;
}

bool ItemClient::canBoard() const
{
    return onUseSkill && onUseSkill->getDefinition() && onUseSkill->getDefinition()->boardEnemy;
}

void ItemClient::clear()
{
    // Goes before ItemBase's clear, while the timer state it tests is still in place.
    dropTimerAndSkills();
    ItemBase::clear();
}

// Pointers taken earlier from getOnUseSkill or getPassiveSkill are dead after this call. The
// skills keep the level the item has now, so a later level change needs another call.
void ItemClient::createSkills()
{
    delete onUseSkill;
    delete passiveSkill;
    onUseSkill = makeSkill(onUseSkillName, level, this);
    passiveSkill = makeSkill(passiveSkillName, level, nullptr);
}

void ItemClient::playDropSound()
{
    playForLocalPlayer(dropSound);
}

void ItemClient::playUseSound()
{
    playForLocalPlayer(useSound);
}

void ItemClient::playForLocalPlayer(const ResourceHandle& sound) const
{
    if (sound.isEmpty())
        return;
    const PlayerClient* player = PlayerClient::getLocal();
    const int owner = player ? player->getEntityNumber() : -1;
    getClientSoundHooks().playSound(sound, owner, -1, false, noSoundPosition(), 0.0f, 0.0f);
}
