// Quest slots, escorts, the paid orders at a covenant's vendor, raids, the
// non-player characters the player was introduced to and the dismissal of
// followers. An order is paid only when its quest lands in the player's
// slot; a quest the player did not get leaves the world again.
#include <algorithm>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "server/entities/UseCheck.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"

namespace {

// Turns player requests into changes to the quest slots, the covenant's raids and the follower
// list. A slot has two halves: questSlots holds the quest's number, with -1 for free, and quests
// holds the player's own copy of the world's quest. acceptQuest fills both, and escorts and vendor
// orders go through it. An order first passes its checks on vendor, rights, money and quest
// definition; only then is a quest created and handed to deliverOrder, which settles it.
const char* const MoneySound = "Sounds/Items/money.wav";

// One is drawn at random per order. Names the database does not know are left out of the draw, so
// with two missing the choice is among the other three.
const char* const bombQuestNames[] = {
    "QuestDeliveryNuclearBombUpFrontBought",    "QuestDeliveryChemicalBombUpFrontBought",
    "QuestDeliveryBiologicalBombUpFrontBought", "QuestDeliveryWeaponsUpFrontBought",
    "QuestDeliveryZombiesUpFrontBought",
};

void refuse(Player* player, const char* key)
{
    if (gGame)
        gGame->getNews().sendMessageToPlayer(player, key, WorldNews::MessageRefused, true, 0, -1, -1);
}

DatabaseEntry* findQuestDefinition(const String& name)
{
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(name, String(), DbTypeQuest) : nullptr;
    return entry && gDatabase->getEntryType(entry) == DbTypeQuest ? entry : nullptr;
}

// The ordered quest goes to the player; the price is paid only when it
// landed in a slot, else the quest leaves the world unused.
void deliverOrder(Player& player, Vendor& vendor, Quest* quest, int price)
{
    if (!quest || !gGame)
        return;
    if (!player.acceptQuest(quest->index)) {
        gGame->getQuestBoard().deleteQuestIfUnused(quest->index);
        return;
    }
    // Both order methods compare money and price beforehand. The floor at 0 still keeps the
    // balance from going negative: 80 less a price of 100 gives 0, not -20.
    player.setStat(StatMoney, std::max(0, player.getStat(StatMoney) - price));
    vendor.addMoney(price);
    player.playSound(MoneySound, 100.0f, 0);
}

} // namespace

// ---- Quest slots ----

Quest* Player::acceptQuest(int questIndex)
{
    Quest* quest = gGame ? gGame->getQuest(questIndex) : nullptr;
    // A quest already held is turned down, so accepting it twice cannot put one number in two
    // slots.
    if (!quest || holdsQuest(questIndex) || !quest->canAccept(this, true))
        return nullptr;
    int slot = 0;
    // Finds the first free slot: numbers 4, -1, 9 give slot 1. With no -1 left, slot ends equal to
    // PlayerQuestSlots, which the next test reads as full.
    while (slot < PlayerQuestSlots && questSlots[slot] != -1)
        ++slot;
    if (slot == PlayerQuestSlots) {
        refuse(this, "$$FullQuestSlots$$");
        return nullptr;
    }
    // Comes before the slot is claimed, so after a failure there is no number to take back out.
    if (!quest->prepareAcceptance(this) || !quests[slot])
        return nullptr;
    questSlots[slot] = questIndex;
    quests[slot]->copyFrom(*quest);
    quests[slot]->playerCopy = true;
    // Needs the filled copy, because the world's quest is looked up through the copy's index.
    shareQuestState(quests[slot]);
    quest->announceAccepted(this);
    return quests[slot];
}

// Refreshes the given copy from the world's quest, then writes the same state into the copy of
// every other player on the roster who holds that number. The world's quest is the source:
// whatever differs in the copy passed in is overwritten first.
void Player::shareQuestState(Quest* slotQuest)
{
    Quest* world = slotQuest && gGame ? gGame->getQuest(slotQuest->index) : nullptr;
    if (!world)
        return;
    slotQuest->copyFrom(*world);
    for (Player* other : gGame->getPlayerRoster().players) {
        if (!other || other == this)
            continue;
        for (int slot = 0; slot < PlayerQuestSlots; ++slot)
            if (other->questSlots[slot] == slotQuest->index && other->quests[slot])
                other->quests[slot]->copyFrom(*slotQuest);
    }
}

// Continues an escort the player already holds for this actor, or else accepts the first quest on
// the board that escorts it and starts that one. The first matching slot decides the result, even
// when continuing fails.
bool Player::escort(Actor* actor)
{
    if (!actor || !gGame || !canPlayerUse(this, actor, "escort"))
        return false;
    for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
        const Quest* copy = quests[slot];
        if (questSlots[slot] == -1 || !copy || !copy->valid || copy->failed ||
            copy->type != QuestTypeEscort || copy->getGiver() != actor)
            continue;
        Quest* quest = gGame->getQuest(questSlots[slot]);
        return quest && quest->continueEscort(this, actor);
    }
    // Checked before the board is searched, so a player with full slots gets this message whether
    // or not the actor has an escort to offer.
    if (!hasFreeQuestSlot()) {
        refuse(this, "$$NoFreeQuestSlots$$");
        return false;
    }
    Quest* offered = nullptr;
    for (Quest* quest : gGame->getQuestBoard().quests)
        if (quest && quest->isEscortedBy(actor)) {
            offered = quest;
            break;
        }
    if (!offered || !acceptQuest(offered->index))
        return false;
    return offered->startEscort(this, actor);
}

// ---- Orders at a covenant's vendor ----

void Player::orderBomb(int targetCovenant)
{
    Vendor* vendor = getTradingVendor();
    Covenant* own = vendor ? vendor->getCovenant() : nullptr;
    if (!own || !own->definition || !own->definition->canOrderBomb || !gGame || !gGameRules)
        return;
    Covenant* target = gGame->getCovenant(targetCovenant);
    if (!target)
        return;
    // The price depends on the vendor's level and on how the vendor's covenant, not the player's,
    // stands with the target.
    const int price = gGameRules->getOrderBombCost(vendor->getLevel(), own->getRelation(targetCovenant));
    if (getStat(StatMoney) < price) {
        refuse(this, "$$CantAffordOrderBomb$$");
        return;
    }
    Array<DatabaseEntry*> definitions;
    for (const char* name : bombQuestNames)
        if (DatabaseEntry* definition = findQuestDefinition(name))
            definitions.push_back(definition);
    if (definitions.empty())
        return;
    // A delivery needs somewhere to go.
    Entity* planet = target->getRandomPlanet(nullptr);
    if (!planet)
        return;
    DatabaseEntry* chosen = definitions[randomInt(static_cast<int>(definitions.size()), 0)];
    deliverOrder(*this, *vendor, gGame->createQuest(chosen, vendor, planet, nullptr, false, nullptr), price);
}

// Orders a recruiting quest matched to the race of the vendor's covenant. The vendor must be one
// that can repair items, and its covenant's definition must allow crew orders.
void Player::orderNewCrew()
{
    Vendor* vendor = getTradingVendor();
    if (!vendor || !vendor->canRepairItems() || !gGame || !gGameRules)
        return;
    Covenant* own = vendor->getCovenant();
    if (!own || !own->definition || !own->definition->canOrderNewCrew || !own->getDefinitionEntry())
        return;
    const int price = gGameRules->getOrderNewCrewCost(vendor->getLevel());
    if (getStat(StatMoney) < price) {
        refuse(this, "$$CantAffordOrderNewCrew$$");
        return;
    }
    // "RaceMeravin" orders "QuestRecruitMeravinTimed".
    const String race = own->getDefinitionEntry()->getName();
    // Drops the first four characters of the entry's name. A name of four characters or fewer adds
    // nothing, giving "QuestRecruitTimed".
    const String name = "QuestRecruit" + (race.size() > 4 ? race.substr(4) : String()) + "Timed";
    DatabaseEntry* definition = findQuestDefinition(name);
    if (!definition)
        return;
    deliverOrder(*this, *vendor, gGame->getQuestBoard().createRandomQuest(definition, nullptr, -1, false, false), price);
}

// ---- Raids, introductions, followers ----

void Player::startRaid(const Array<int>& arguments)
{
    Covenant* own = getCovenant();
    if (!own || arguments.empty())
        return;
    // The first argument is passed on its own and the rest form the crew: 7, 2, 5 gives 7 with
    // crew 2, 5. A single argument gives an empty crew.
    const Array<int> crew(arguments.begin() + 1, arguments.end());
    own->startPlayerRaid(arguments[0], crew, this);
}

void Player::setNpcIntroduced(Entity* npc, bool on)
{
    size_t at = 0;
    while (at < introducedNpcs.size() && introducedNpcs[at].get() != npc)
        ++at;
    // Without the test on npc, a null argument could match a list entry whose pointer is null.
    const bool known = npc && at < introducedNpcs.size();
    if (on) {
        if (npc && !known)
            introducedNpcs.push_back(SafePtr<Entity>(npc));
        return;
    }
    if (known)
        introducedNpcs.erase(introducedNpcs.begin() + static_cast<long>(at));
    // Runs on each call that turns the introduction off, even if the character was not in the
    // list.
    npcChatText.clear();
}

bool Player::wasNpcIntroduced(const Entity* npc) const
{
    if (!npc)
        return false;
    for (const SafePtr<Entity>& known : introducedNpcs)
        if (known.get() == npc)
            return true;
    return false;
}

// Sends each follower home through removeNpc, which checks that this player leads it. A number
// that no longer resolves to an actor becomes null, which removeNpc ignores.
void Player::dismissFollowers()
{
    // By number: each dismissal changes the list being walked.
    Array<int> numbers;
    getFollowerIndices(numbers);
    for (int number : numbers)
        removeNpc(dynamic_cast<Actor*>(gGame ? gGame->getEntityTable().getEntity(number) : nullptr));
}
