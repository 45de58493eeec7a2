// What the player's client asks of quests, the tutorial, town NPCs and the
// spies a vendor hires out, and the queries over the ten quest slots. A
// client names quests by number and creatures by entity number: only a
// quest in the player's slots and a creature in reach are acted on.
#include <algorithm>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Money.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"

namespace {

// Carries out quest, tutorial, donation and spy requests and answers questions about the quests
// the player holds. Commands first check the slot, the reach or the trading vendor, then pass the
// work to the world's quest, the quest board or the game. The queries read the world's quest by
// the number in the slot, through heldQuest, so a number whose quest is gone counts as no quest.
// Spy requests share one sequence: check vendor and money, act, pass on any lost relation, then
// pay.
const int spySabotage = 13;
const int spyPropaganda = 14;
const int spyEspionage = 15;
const int relationCauseSpy = 5;

void refuse(Player* player, const char* text)
{
    if (gGame)
        gGame->getNews().sendMessageToPlayer(player, text, WorldNews::MessageRefused, true, 0, -1, -1);
}

void notify(Player* player, const char* text)
{
    if (gGame)
        gGame->getNews().sendMessageToPlayer(player, text, WorldNews::MessageOwnNews, true, 0, -1, -1);
}

// Tells by the quest's definition, not its type: a tutorial quest is one whose ReturnNpcType names
// the tutor.
bool isTutorialQuest(const Quest* quest)
{
    return quest && quest->definitionEntry &&
           gNpcTypeNames.nameToNum(quest->definitionEntry->getString("ReturnNpcType"), true) == NpcTypeTutor;
}

// The quest types for which findQuestMatching reports an item drop from a monster type.
bool isMonsterItemQuestType(int type)
{
    return type == QuestTypeMonsterQuestItem || type == QuestTypeDeadlyPoison || type == QuestTypePetrify ||
           type == QuestTypePlague || type == QuestTypeIllness;
}

} // namespace

// ---- Quest commands ----

void Player::declineQuest(int slot)
{
    if (slot < 0 || slot >= PlayerQuestSlots || questSlots[slot] == -1)
        return;
    const int questIndex = questSlots[slot];
    // The number is saved and the slot freed before the quest and the board are told, so both
    // already find the slot empty. With 42 in slot 3, slot 3 becomes -1 and the board is then told
    // to decline 42.
    questSlots[slot] = -1;
    if (quests[slot]) {
        quests[slot]->onDeclined();
        quests[slot]->clear();
    }
    if (gGame)
        gGame->getQuestBoard().declineQuest(questIndex);
}

void Player::skipQuest(int questIndex)
{
    // Skipping closes the world's quest: only its holder may.
    const int slot = findQuestSlot(questIndex);
    if (slot == -1)
        return;
    // Unlike declineQuest, this clears the copy without calling its onDeclined.
    questSlots[slot] = -1;
    if (quests[slot])
        quests[slot]->clear();
    if (gGame)
        gGame->getQuestBoard().skipQuest(questIndex, this);
}

// Finds the quest in one of three ways: by number when it is not negative, by the covenant the
// player is dealing with, or by the creature currently targeted. Whichever way is used, the
// world's quest must be valid, completed and not failed before anything is rewarded. Only the
// third way sets npc, which recruiting quests need.
void Player::solveQuest(int questIndex)
{
    if (!gGame || gGame->getVictory().gameOver)
        return;
    Quest* quest = nullptr;
    Actor* npc = nullptr;
    if (questIndex >= 0) {
        // A reward by number only for a quest the player holds.
        if (!holdsQuest(questIndex))
            return;
        quest = gGame->getQuest(questIndex);
    } else if (interactionMode == InteractionCovenant && interactionCovenant) {
        quest = gGame->getQuestBoard().findQuestForCovenant(interactionCovenant);
    } else {
        npc = dynamic_cast<Actor*>(currentTarget.get());
        if (!npc || npc->isDead() || !isTargetInReach(npc))
            return;
        quest = gGame->getQuestBoard().findQuestForGiver(npc, this);
    }
    if (!quest || !quest->valid || quest->failed || !quest->completed)
        return;

    if (quest->type == QuestTypeRecruit) {
        Covenant* own = getCovenant();
        if (!own)
            return;
        if (isLoner()) {
            refuse(this, "$$LonerChallengeWarning$$");
            return;
        }
        // Solved by number there is no one to recruit: the quest stays open.
        if (!npc)
            return;
        if (!own->canTakeRecruit(npc)) {
            refuse(this, "$$AlreadyHaveMaxCovenantRecruits$$");
            return;
        }
        // The second argument decides where the recruit goes: into the party if there is room for
        // a follower, otherwise home.
        recruit(npc, canAddFollower(npc, gGame->getSettings().maxAdventureGroupSize));
        // recruit reports nothing back, so success is read from the covenant's list. If the
        // creature has no place there, the quest stays open and no reward is given.
        if (own->findRecruitPlace(npc) == -1)
            return;
    }
    quest->giveRewards(this);
    gGame->getQuestBoard().solveQuest(this, quest->index);
}

// Marks the player's copy complete and, for quests flagged AutoSolveQuestByPlayer, goes straight
// on to solveQuest. A quest the player has no copy of is ignored.
void Player::completeQuest(int questIndex, int onlyFromClient)
{
    Quest* copy = findQuestCopy(questIndex);
    if (!copy)
        return;
    const Quest* world = gGame ? gGame->getQuest(questIndex) : nullptr;
    // With onlyFromClient set, the world's quest must exist and carry the flag; a quest missing
    // from the world is refused too.
    if (onlyFromClient && !(world && world->hasDefinitionFlag("CanSolveFromClient")))
        return;
    copy->complete();
    if (world && world->hasDefinitionFlag("AutoSolveQuestByPlayer"))
        solveQuest(questIndex);
}

void Player::rescue(Actor* actor)
{
    if (!gGame || !actor || !isTargetInReach(actor))
        return;
    Quest* quest = gGame->findQuestOfTypeFor(actor, QuestTypeRescueNpc, 1);
    // The kidnapping quest is tried both when no rescue quest is found and when the one found is
    // no longer open.
    if (!quest || !quest->isOpen())
        quest = gGame->findQuestOfTypeFor(actor, QuestTypeKidnapping, 0);
    if (quest && quest->isOpen())
        quest->rescue(actor, this);
}

// ---- Tutorial ----

void Player::finishTutorial(bool skipped)
{
    if (skipped) {
        notify(this, "$$TutorialSkipped$$");
        // Only skipping removes the tutorial quests from the slots; a tutorial finished normally
        // leaves them as they are.
        for (int slot = 0; slot < PlayerQuestSlots; ++slot)
            if (questSlots[slot] != -1 && gGame && isTutorialQuest(gGame->getQuest(questSlots[slot])))
                clearQuestCopy(questSlots[slot]);
    } else {
        notify(this, "$$TutorialFinished$$");
    }
    if (gGame)
        gGame->endTutorial(skipped);
    setStateFlag(PlayerFlagTutorialDone, true);
}

// Clears the held tutorial quests and ends the running tutorial with the same call as a skip, but
// leaves the done flag off and sends no message.
void Player::restartTutorial()
{
    for (int slot = 0; slot < PlayerQuestSlots; ++slot)
        if (questSlots[slot] != -1 && gGame && isTutorialQuest(gGame->getQuest(questSlots[slot])))
            clearQuestCopy(questSlots[slot]);
    if (gGame)
        gGame->endTutorial(true);
    setStateFlag(PlayerFlagTutorialDone, false);
}

// ---- Town NPCs ----

void Player::npcFight(Actor* actor)
{
    if (gGame && actor && isTargetInReach(actor))
        gGame->onNpcAttackedByPlayer(this, actor);
}

void Player::npcDonation(Actor* actor)
{
    if (!gGame || !gGameRules || !actor || !actor->isNpc() || actor->isDead() || !isTargetInReach(actor))
        return;
    const int price = gGameRules->getDonationAmount(actor->getStat(StatLevel));
    // A price of 0 or less ends here. Otherwise a price of -5 would turn the payment around, since
    // changeMoney(-price) would add 5 to the player.
    if (price <= 0)
        return;
    if (getStat(StatMoney) < price) {
        refuse(this, "$$CantAffordDonation$$");
        return;
    }
    changeMoney(-price);
    actor->changeMoney(price);
    // Sent after the transfer, so the avatar's sum in the message already includes this donation.
    if (actor->getNpcType() == NpcTypeAvatar)
        gGame->getNews().broadcastMessage(LocalizationSystem::makeKey("LotteryIncreased", "%s %s", formatMoney(price).c_str(),
                                                            formatMoney(actor->getStat(StatMoney)).c_str()),
                                WorldNews::MessageForeignNews, false, 0, -1, -1);
    actor->onDonation(this);
    gGame->getQuestBoard().onNpcDonation(actor, this);
}

// ---- Spies for hire ----

namespace {

// The vendor's covenant when it hires out spies; null otherwise.
Covenant* spyCovenantOf(const Vendor* vendor)
{
    // All the conditions on the vendor end in one null, so callers need only test the covenants
    // they look up from the result.
    Covenant* covenant = vendor ? vendor->getCovenant() : nullptr;
    return covenant && covenant->definition && covenant->definition->canHireSpy ? covenant : nullptr;
}

// A relation the action cost the vendor's covenant is passed on to the
// buyer's covenant.
void passOnRelationDrop(Covenant* hirer, float before, int towardIndex, Player* player)
{
    // Positive only when the relation fell: 0.5 before and 0.3 now gives a drop of 0.2. An
    // unchanged or improved relation passes nothing on, and neither does a buyer from the hirer's
    // own covenant, which would otherwise change its relation with itself.
    const float drop = before - hirer->getRelation(towardIndex);
    Covenant* own = player->getCovenant();
    if (drop > 0.0f && own && own != hirer)
        hirer->changeRelationWithCause(own->covenantIndex, drop, false, player, relationCauseSpy);
}

// Does not check the balance; both callers compare money and price before the spy acts.
void paySpy(Player* player, Vendor* vendor, int price)
{
    player->changeMoney(-price);
    vendor->addMoney(price);
    player->playSound("Sounds/Items/money.wav", 100.0f, 0);
}

} // namespace

// Runs one of three spy actions against a planet of the target covenant. An unknown kind returns
// before anything is charged or done.
void Player::hireSpy(int kind, int targetCovenant)
{
    Vendor* vendor = getTradingVendor();
    Covenant* hirer = spyCovenantOf(vendor);
    Covenant* target = hirer && gGame ? gGame->getCovenant(targetCovenant) : nullptr;
    if (!target || !gGameRules)
        return;
    // Read before the action because it serves twice: it sets the price, and it is the starting
    // value from which passOnRelationDrop measures the loss.
    const float relation = hirer->getRelation(target->covenantIndex);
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
        gGame->performPropaganda(hirer, nullptr, planet, RumorPlanningWellCrafted, true);
    else if (kind == spyEspionage)
        stolen = gGame->performEspionage(hirer, nullptr, planet, RumorPlanningWellCrafted, true);
    else
        gGame->performSabotage(hirer, nullptr, planet, RumorPlanningWellCrafted, true);
    passOnRelationDrop(hirer, relation, target->covenantIndex, this);
    // The price is due whatever the action brought; its outcome is not looked at here.
    paySpy(this, vendor, price);
    // Only espionage can set stolen. The item is put on the ground at the vendor's position, not
    // into the player's bags.
    if (stolen && gSpawnSystem)
        gSpawnSystem->spawnItemOnGround(vendor->getPosition(), 1, stolen);
}

void Player::hireSpyRumor(int covenant, int aboutCovenant, bool positive)
{
    Vendor* vendor = getTradingVendor();
    Covenant* hirer = spyCovenantOf(vendor);
    Covenant* hearer = hirer && gGame ? gGame->getCovenant(covenant) : nullptr;
    Covenant* subject = hirer && gGame ? gGame->getCovenant(aboutCovenant) : nullptr;
    if (!hearer || !subject || !gGameRules)
        return;
    // Two relations matter here. For a rumor told to covenant 3 about covenant 5, the price
    // follows the hirer's relation with 5, while the drop passed on is measured on its relation
    // with 3.
    const float relation = hirer->getRelation(subject->covenantIndex);
    const int price = positive ? gGameRules->getHireSpyPositiveRumorCost(subject->level, relation)
                               : gGameRules->getHireSpyNegativeRumorCost(subject->level, relation);
    if (getStat(StatMoney) < price) {
        refuse(this, "$$CantAffordOrderHireSpy$$");
        return;
    }
    const float before = hirer->getRelation(hearer->covenantIndex);
    gGame->performSpyRumor(hirer, nullptr, hearer->getRandomPlanet(nullptr), RumorPlanningWellCrafted, positive,
                           subject->covenantIndex, true);
    passOnRelationDrop(hirer, before, hearer->covenantIndex, this);
    paySpy(this, vendor, price);
}

// ---- Queries over the quest slots ----

namespace {

// The world's quest in a slot of the player; null for an empty slot or one
// whose quest is gone or no longer valid.
Quest* heldQuest(const int (&slots)[PlayerQuestSlots], int slot)
{
    // The slot number is not checked, so callers must keep it from 0 to PlayerQuestSlots - 1.
    Quest* quest = gGame && slots[slot] != -1 ? gGame->getQuest(slots[slot]) : nullptr;
    return quest && quest->valid ? quest : nullptr;
}

} // namespace

int Player::findQuestSlot(int questIndex) const
{
    // Since -1 marks a free slot, a search for -1 would otherwise return the first empty slot as a
    // match.
    if (questIndex < 0)
        return -1;
    for (int slot = 0; slot < PlayerQuestSlots; ++slot)
        if (questSlots[slot] == questIndex)
            return slot;
    return -1;
}

bool Player::isQuestComplete(int questIndex) const
{
    const int slot = findQuestSlot(questIndex);
    if (slot == -1)
        return false;
    const Quest* quest = heldQuest(questSlots, slot);
    // The number must be in a slot, but the journal alone is then enough: the answer can be true
    // even after the world's quest is gone.
    return isQuestCompleteInJournal(questIndex) || (quest && quest->completed);
}

// Can be lower than the number of occupied slots: with 3 and 7 held and quest 7 no longer valid,
// the result is 1.
int Player::countQuests() const
{
    int count = 0;
    for (int slot = 0; slot < PlayerQuestSlots; ++slot)
        count += heldQuest(questSlots, slot) ? 1 : 0;
    return count;
}

bool Player::hasQuestMatching(const MonsterType* type) const
{
    DatabaseEntry* entry = nullptr;
    float chance = 0.0f;
    return findQuestMatching(type, entry, chance);
}

// Reports the item and chance of the first open quest, in slot order, that targets this monster
// type; later matches are not considered. Both outputs are reset at the start, so on false they
// are null and 0.
bool Player::findQuestMatching(const MonsterType* type, DatabaseEntry*& entry, float& chance) const
{
    entry = nullptr;
    chance = 0.0f;
    if (!type)
        return false;
    for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
        const Quest* quest = heldQuest(questSlots, slot);
        if (quest && isMonsterItemQuestType(quest->type) && quest->isOpen() && quest->targetMonsterType == type) {
            quest->getQuestItemDrop(entry, chance);
            return true;
        }
    }
    return false;
}

bool Player::hasQuestForTarget(const DatabaseEntry* target) const
{
    for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
        const Quest* quest = heldQuest(questSlots, slot);
        // The test on target keeps a null argument from matching a quest whose targetObject is
        // null.
        if (quest && target && quest->type == QuestTypeTechnologyKnowledge && quest->targetObject == target)
            return true;
    }
    return false;
}

bool Player::hasQuestWithDefinition(const DatabaseEntry* definition) const
{
    for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
        const Quest* quest = heldQuest(questSlots, slot);
        if (quest && definition && quest->definitionEntry == definition)
            return true;
    }
    return false;
}

bool Player::hasOpenCovenantQuestInLevel(const Covenant* covenant, int level) const
{
    for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
        const Quest* quest = heldQuest(questSlots, slot);
        // One quest must meet all three conditions; an open quest in the level and another of the
        // covenant do not add up to a match.
        if (quest && quest->isOpen() && quest->isInLevel(level) && quest->belongsToCovenant(covenant))
            return true;
    }
    return false;
}
