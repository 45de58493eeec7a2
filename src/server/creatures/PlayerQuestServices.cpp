// What the player's client asks of quests, the tutorial, town NPCs and the
// spies a vendor hires out, and the queries over the ten quest slots. A
// client names quests by number and creatures by entity number: only a
// quest in the player's slots and a creature in reach are acted on. The
// quest layer answers the quest commands and queries (PlayerQuests.h).
#include <algorithm>

#include "assets/LocalizationSystem.h"
#include "core/Money.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/creatures/PlayerQuests.h"
#include "server/creatures/Vendor.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/LootSpawner.h"

namespace {

const int spySabotage = 13;
const int spyPropaganda = 14;
const int spyEspionage = 15;
const int relationCauseSpy = 5;

void refuse(Player* player, const char* text)
{
    if (gEntityWorld)
        gEntityWorld->sendMessageToPlayer(player, text, NewsMessageTypes::MessageRefused, true, 0, -1, -1);
}

void notify(Player* player, const char* text)
{
    if (gEntityWorld)
        gEntityWorld->sendMessageToPlayer(player, text, NewsMessageTypes::MessageOwnNews, true, 0, -1, -1);
}

} // namespace

// ---- Quest commands ----

void Player::declineQuest(int slot)
{
    if (questLayer)
        questLayer->declineQuest(*this, slot);
}

void Player::skipQuest(int questIndex)
{
    if (questLayer)
        questLayer->skipQuest(*this, questIndex);
}

void Player::solveQuest(int questIndex)
{
    if (questLayer)
        questLayer->solveQuest(*this, questIndex);
}

void Player::completeQuest(int questIndex, int onlyFromClient)
{
    if (questLayer)
        questLayer->completeQuest(*this, questIndex, onlyFromClient);
}

void Player::rescue(Actor* actor)
{
    if (questLayer)
        questLayer->rescue(*this, actor);
}

// ---- Tutorial ----

void Player::finishTutorial(bool skipped)
{
    notify(this, skipped ? "$$TutorialSkipped$$" : "$$TutorialFinished$$");
    if (questLayer)
        questLayer->finishTutorial(*this, skipped);
    setStateFlag(PlayerFlagTutorialDone, true);
}

void Player::restartTutorial()
{
    if (questLayer)
        questLayer->restartTutorial(*this);
    setStateFlag(PlayerFlagTutorialDone, false);
}

// ---- Town NPCs ----

void Player::npcFight(Actor* actor)
{
    if (questLayer && actor && isTargetInReach(actor))
        questLayer->onNpcAttackedByPlayer(*this, actor);
}

void Player::npcDonation(Actor* actor)
{
    if (!gEntityWorld || !gGameRules || !actor || !actor->isNpc() || actor->isDead() ||
        !isTargetInReach(actor))
        return;
    const int price = gGameRules->getDonationAmount(actor->getStat(StatLevel));
    if (price <= 0)
        return;
    if (getStat(StatMoney) < price) {
        refuse(this, "$$CantAffordDonation$$");
        return;
    }
    changeMoney(-price);
    actor->changeMoney(price);
    if (actor->getNpcType() == NpcTypeAvatar)
        gEntityWorld->broadcastMessage(
            LocalizationSystem::makeKey("LotteryIncreased", "%s %s", formatMoney(price).c_str(),
                                        formatMoney(actor->getStat(StatMoney)).c_str()),
            NewsMessageTypes::MessageForeignNews, false, 0, -1, -1);
    actor->onDonation(this);
    if (questLayer)
        questLayer->onNpcDonation(actor, *this);
}

// ---- Spies for hire ----

namespace {

// The vendor's covenant when it hires out spies; null otherwise.
Covenant* spyCovenantOf(const Vendor* vendor)
{
    Covenant* covenant = vendor ? vendor->getCovenant() : nullptr;
    return covenant && covenantView(covenant)->definition && covenantView(covenant)->definition->canHireSpy
               ? covenant
               : nullptr;
}

// A relation the action cost the vendor's covenant is passed on to the
// buyer's covenant.
void passOnRelationDrop(Covenant* hirer, float before, int towardIndex, Player* player)
{
    const float drop = before - covenantView(hirer)->getRelation(towardIndex);
    Covenant* own = player->getCovenant();
    if (drop > 0.0f && own && own != hirer)
        covenantView(hirer)->changeRelationWithCause(covenantView(own)->covenantIndex, drop, false, player,
                                                     relationCauseSpy);
}

void paySpy(Player* player, Vendor* vendor, int price)
{
    player->changeMoney(-price);
    vendor->addMoney(price);
    player->playSound("Sounds/Items/money.wav", 100.0f, 0);
}

} // namespace

void Player::hireSpy(int kind, int targetCovenant)
{
    Vendor* vendor = getTradingVendor();
    Covenant* hirer = spyCovenantOf(vendor);
    CovenantView* target =
        covenantView(hirer && gEntityWorld ? gEntityWorld->getCovenant(targetCovenant) : nullptr);
    if (!target || !gGameRules)
        return;
    const float relation = covenantView(hirer)->getRelation(target->covenantIndex);
    int price = 0;
    if (kind == spyPropaganda)
        price = gGameRules->getHireSpyPropagandaCost(target->level, relation);
    else if (kind == spyEspionage)
        price = gGameRules->getHireSpyEspionageCost(target->level, relation);
    else if (kind == spySabotage)
        price = gGameRules->getHireSpySabotageCost(target->level, relation);
    else
        return;
    if (getStat(StatMoney) < price) {
        refuse(this, "$$CantAffordOrderHireSpy$$");
        return;
    }
    Entity* planet = target->getRandomPlanet(nullptr);
    DatabaseEntry* stolen = nullptr;
    if (kind == spyPropaganda)
        gEntityWorld->performPropaganda(hirer, nullptr, planet, RumorPlanningWellCrafted, true);
    else if (kind == spyEspionage)
        stolen = gEntityWorld->performEspionage(hirer, nullptr, planet, RumorPlanningWellCrafted, true);
    else
        gEntityWorld->performSabotage(hirer, nullptr, planet, RumorPlanningWellCrafted, true);
    passOnRelationDrop(hirer, relation, target->covenantIndex, this);
    paySpy(this, vendor, price);
    if (stolen && lootSpawner())
        lootSpawner()->spawnItemOnGround(vendor->getPosition(), 1, stolen);
}

void Player::hireSpyRumor(int covenant, int aboutCovenant, bool positive)
{
    Vendor* vendor = getTradingVendor();
    Covenant* hirer = spyCovenantOf(vendor);
    CovenantView* hearer =
        covenantView(hirer && gEntityWorld ? gEntityWorld->getCovenant(covenant) : nullptr);
    CovenantView* subject =
        covenantView(hirer && gEntityWorld ? gEntityWorld->getCovenant(aboutCovenant) : nullptr);
    if (!hearer || !subject || !gGameRules)
        return;
    const float relation = covenantView(hirer)->getRelation(subject->covenantIndex);
    const int price = positive ? gGameRules->getHireSpyPositiveRumorCost(subject->level, relation)
                               : gGameRules->getHireSpyNegativeRumorCost(subject->level, relation);
    if (getStat(StatMoney) < price) {
        refuse(this, "$$CantAffordOrderHireSpy$$");
        return;
    }
    const float before = covenantView(hirer)->getRelation(hearer->covenantIndex);
    gEntityWorld->performSpyRumor(hirer, nullptr, hearer->getRandomPlanet(nullptr), RumorPlanningWellCrafted,
                                  positive, subject->covenantIndex, true);
    passOnRelationDrop(hirer, before, hearer->covenantIndex, this);
    paySpy(this, vendor, price);
}

// ---- Queries over the quest slots ----

int Player::findQuestSlot(int questIndex) const
{
    if (questIndex < 0)
        return -1;
    for (int slot = 0; slot < PlayerQuestSlots; ++slot)
        if (questSlots[slot] == questIndex)
            return slot;
    return -1;
}

bool Player::isQuestComplete(int questIndex) const
{
    return questLayer && questLayer->isQuestComplete(*this, questIndex);
}

int Player::countQuests() const
{
    return questLayer ? questLayer->countQuests(*this) : 0;
}

bool Player::hasQuestMatching(const MonsterType* type) const
{
    DatabaseEntry* entry = nullptr;
    float chance = 0.0f;
    return findQuestMatching(type, entry, chance);
}

bool Player::findQuestMatching(const MonsterType* type, DatabaseEntry*& entry, float& chance) const
{
    entry = nullptr;
    chance = 0.0f;
    if (!type || !questLayer)
        return false;
    return questLayer->findQuestMatching(*this, type, entry, chance);
}

bool Player::hasQuestForTarget(const DatabaseEntry* target) const
{
    return questLayer && questLayer->hasQuestForTarget(*this, target);
}

bool Player::hasQuestWithDefinition(const DatabaseEntry* definition) const
{
    return questLayer && questLayer->hasQuestWithDefinition(*this, definition);
}

bool Player::hasOpenCovenantQuestInLevel(const Covenant* covenant, int level) const
{
    return questLayer && questLayer->hasOpenCovenantQuestInLevel(*this, covenant, level);
}
