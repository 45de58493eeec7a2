// A client names quests by number and creatures by entity number: only a
// quest in the player's slots and a creature in reach are acted on. An order
// is paid only when its quest lands in the player's slot; a quest the player
// did not get leaves the world again.
#include "server/quests/QuestPlayerServices.h"

#include <algorithm>

#include "assets/Database.h"
#include "core/PackedData.h"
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
#include "shared/items/ItemBase.h"

namespace {

const char* const MoneySound = "Sounds/Items/money.wav";

// orderBomb picks among those of these names that the database knows, so a missing entry narrows
// the choice and does not end the order.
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
    // The type of the entry found is checked as well, so callers get a quest definition or null
    // and nothing else.
    return entry && gDatabase->getEntryType(entry) == DbTypeQuest ? entry : nullptr;
}

// The ordered quest goes to the player; the price is paid only when it
// landed in a slot, else the quest leaves the world unused.
void deliverOrder(Player& player, Vendor& vendor, Quest* quest, int price)
{
    if (!quest || !gGame)
        return;
    if (!player.acceptQuest(quest->index)) {
        // No money has moved yet, so a refused order costs the player nothing.
        gGame->getQuestBoard().deleteQuestIfUnused(quest->index);
        return;
    }
    // Both callers compare price and money before the quest is created. The max keeps the stat
    // from going below 0 should acceptance have changed it in between.
    player.setStat(StatMoney, std::max(0, player.getStat(StatMoney) - price));
    vendor.addMoney(price);
    player.playSound(MoneySound, 100.0f, 0);
}

bool isTutorialQuest(const Quest* quest)
{
    return quest && quest->definitionEntry &&
           gNpcTypeNames.nameToNum(quest->definitionEntry->getString("ReturnNpcType"), true) == NpcTypeTutor;
}

// findQuestMatching asks for an item drop for these types alone; quests of other types are passed
// over there even if they aim at the same monster.
bool isMonsterItemQuestType(int type)
{
    return type == QuestTypeMonsterQuestItem || type == QuestTypeDeadlyPoison || type == QuestTypePetrify ||
           type == QuestTypePlague || type == QuestTypeIllness;
}

// The world's quest in a slot of the player; null for an empty slot or one
// whose quest is gone or no longer valid.
Quest* heldQuest(const int (&slots)[PlayerQuestSlots], int slot)
{
    // The slot must lie within 0 and PlayerQuestSlots - 1, as it is not checked here. An index of
    // -1 marks an empty slot.
    Quest* quest = gGame && slots[slot] != -1 ? questBoard()->getQuest(slots[slot]) : nullptr;
    return quest && quest->valid ? quest : nullptr;
}

const Quest* worldQuest(int questIndex)
{
    return gEntityWorld ? gEntityWorld->getQuest(questIndex) : nullptr;
}

// Holds no state of its own, so one object serves all players. A slot is spread over two parallel
// arrays: questSlots holds the number of the world quest or -1, and quests holds the player's
// copy. Rules are checked and effects applied on the world quest, while the copy is what the
// journal shows, so a change to a slot has to keep both arrays in step.
class QuestPlayerServices final : public PlayerQuests {
  public:
    // ---- The journal's copies ----

    Quest* createCopy() const override
    {
        // The caller owns the new copy and gives it back through destroyCopy.
        Quest* copy = new Quest;
        copy->playerCopy = true;
        return copy;
    }

    void destroyCopy(Quest* copy) const override { delete copy; }

    void clearCopy(Quest& copy) const override
    {
        copy.clear();
        // Set again after the clearing, so the object stays marked as a player's copy whatever
        // clear resets.
        copy.playerCopy = true;
    }

    void copyWorldQuest(Quest& copy, int questIndex) const override
    {
        // When the world quest is gone the copy keeps what it had.
        if (const Quest* world = worldQuest(questIndex))
            copy.copyFrom(*world);
    }

    bool isCopyComplete(const Quest& copy) const override { return copy.isComplete(false); }

    void refreshQuestCopy(Player& player, int questIndex) const override
    {
        Quest* copy = player.findQuestCopy(questIndex);
        const Quest* world = worldQuest(questIndex);
        if (!copy || !world)
            return;
        // Growing must come first: the update skips goals while the lists differ in length. If the
        // world quest went from 2 goals to 3, the copy gets its third here and the update then
        // finds equal lists.
        copy->growGoals(world);
        updateQuestCopy(player, questIndex);
    }

    // Leaves the length of the goal list alone. When the lengths differ, only the overall progress
    // is brought over; refreshQuestCopy is the way to add goals.
    void updateQuestCopy(Player& player, int questIndex) const override
    {
        Quest* copy = player.findQuestCopy(questIndex);
        const Quest* world = worldQuest(questIndex);
        if (!copy || !world)
            return;
        // A goal may be aimed at another kind of monster on the way.
        if (copy->goals.size() == world->goals.size())
            for (size_t i = 0; i < copy->goals.size(); ++i)
                copy->goals[i].monsterType = world->goals[i].monsterType;
        copy->syncCopyProgress(world);
    }

    void failQuestCopy(Player& player, int questIndex, int flag, int value) const override
    {
        Quest* copy = player.findQuestCopy(questIndex);
        if (!copy)
            return;
        // The journal shows the world quest's own failure: obsolete or not,
        // and why.
        const Quest* world = worldQuest(questIndex);
        copy->fail(world ? world->obsolete : false);
        // Written after fail, so the world quest's reason stands whatever the failure itself has
        // recorded.
        if (world)
            copy->failReason = world->failReason;
        copy->failureFlag = flag;
        copy->failureValue = value;
    }

    bool readCopy(Quest& copy, PackedData& data) const override
    {
        // By id; the copy's derived values are rolled again from the seed.
        copy.QuestBase::readPackedData(data, true, false, GameRules::saveVersion);
        // The read gives no result of its own; whether it went wrong shows in the data afterwards.
        return !data.hasFailed();
    }

    void writeCopy(const Quest* copy, PackedData& data) const override
    {
        // A missing copy is written as a default quest, so the stream holds a record either way
        // and what follows stays in its place.
        if (copy)
            copy->QuestBase::writePackedData(data, false);
        else
            Quest().QuestBase::writePackedData(data, false);
    }

    void notifyCopies(Player& player, Event* event) const override
    {
        for (Quest* quest : player.quests)
            if (quest)
                quest->onPlayerEvent(event);
    }

    void updateQuests(Player& player, float dt) const override
    {
        for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
            Quest* quest = player.quests[slot];
            // The number is tested besides the pointer because a copy object outlives its quest:
            // declineQuest and skipQuest set the number to -1 and clear the copy, but leave it in
            // the slot for the next quest.
            if (player.questSlots[slot] != -1 && quest && quest->valid && !quest->failed && !quest->completed)
                quest->updateForPlayer(dt, &player);
        }
    }

    // ---- Quest items ----

    bool takeQuestItem(Player& player, const ItemBase& item) const override
    {
        const EntityWorld* board = gEntityWorld;
        if (!board)
            return false;
        for (int questIndex : player.questSlots) {
            Quest* quest = questIndex == -1 ? nullptr : board->getQuest(questIndex);
            // The first quest that takes the item ends the search, so one stack is never credited
            // to two quests. A stack count of 0 is passed as 1.
            if (quest && quest->takeQuestItem(&player, item.getDatabaseEntry(), std::max(item.stackCount, 1)))
                return true;
        }
        return false;
    }

    int getQuestIndex(const Quest& quest) const override { return quest.index; }

    void onItemPickedUp(Quest& quest, Player& player) const override { quest.onItemPickedUp(&player); }

    // ---- The player's quest commands ----

    Quest* acceptQuest(Player& player, int questIndex) const override
    {
        Quest* quest = gGame ? questBoard()->getQuest(questIndex) : nullptr;
        // The test for a quest already held keeps the same quest from filling two slots.
        if (!quest || player.holdsQuest(questIndex) || !quest->canAccept(&player, true))
            return nullptr;
        int slot = 0;
        // Finds the first empty slot. Ending at PlayerQuestSlots means that there is none.
        while (slot < PlayerQuestSlots && player.questSlots[slot] != -1)
            ++slot;
        if (slot == PlayerQuestSlots) {
            refuse(&player, "$$FullQuestSlots$$");
            return nullptr;
        }
        // Runs after the search for a slot, so a full journal turns the player away before the
        // world quest has been prepared for them.
        if (!quest->prepareAcceptance(&player) || !player.quests[slot])
            return nullptr;
        player.questSlots[slot] = questIndex;
        // Copied after prepareAcceptance, so the journal gets the quest as that call has left it.
        player.quests[slot]->copyFrom(*quest);
        player.quests[slot]->playerCopy = true;
        // Other players who hold the same quest get the prepared state too, so their journals do
        // not lag behind.
        player.shareQuestState(player.quests[slot]);
        quest->announceAccepted(&player);
        // The result is the slot's copy, not the world quest. Null means that the quest did not
        // land.
        return player.quests[slot];
    }

    void shareQuestState(Player& player, Quest* slotQuest) const override
    {
        Quest* world = slotQuest && gGame ? questBoard()->getQuest(slotQuest->index) : nullptr;
        if (!world)
            return;
        // The given copy is refreshed from the world quest before it is passed on, so all holders
        // end up with the same state.
        slotQuest->copyFrom(*world);
        for (Player* other : gGame->getPlayerRoster().players) {
            if (!other || other == &player)
                continue;
            for (int slot = 0; slot < PlayerQuestSlots; ++slot)
                if (other->questSlots[slot] == slotQuest->index && other->quests[slot])
                    other->quests[slot]->copyFrom(*slotQuest);
        }
    }

    // One command both resumes and begins an escort. A quest already held for this actor is
    // continued; otherwise the board is searched for one to accept and start.
    bool escort(Player& player, Actor* actor) const override
    {
        if (!actor || !gGame || !canPlayerUse(&player, actor, "escort"))
            return false;
        for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
            const Quest* copy = player.quests[slot];
            // Slots are judged by the player's copy, whose getGiver looks up the live giver
            // through the world quest. The escort itself is then continued on the world quest.
            if (player.questSlots[slot] == -1 || !copy || !copy->valid || copy->failed ||
                copy->type != QuestTypeEscort || copy->getGiver() != actor)
                continue;
            Quest* quest = questBoard()->getQuest(player.questSlots[slot]);
            // Ends the search even on failure, so an actor whose quest is held is not offered
            // again.
            return quest && quest->continueEscort(&player, actor);
        }
        // Checked before the board is searched, so a player with a full journal is told why
        // nothing happens.
        if (!player.hasFreeQuestSlot()) {
            refuse(&player, "$$NoFreeQuestSlots$$");
            return false;
        }
        Quest* offered = nullptr;
        for (Quest* quest : gGame->getQuestBoard().quests)
            if (quest && quest->isEscortedBy(actor)) {
                offered = quest;
                break;
            }
        // The escort starts only once the quest has landed in a slot; a refused acceptance leaves
        // the actor where it is.
        if (!offered || !player.acceptQuest(offered->index))
            return false;
        return offered->startEscort(&player, actor);
    }

    void declineQuest(Player& player, int slot) const override
    {
        // The slot number is used as an array index below, so it must be within range, and an
        // empty slot has nothing to decline.
        if (slot < 0 || slot >= PlayerQuestSlots || player.questSlots[slot] == -1)
            return;
        const int questIndex = player.questSlots[slot];
        // The number is kept aside and the slot freed first, so code run by the calls below no
        // longer finds the quest in it.
        player.questSlots[slot] = -1;
        if (Quest* copy = player.quests[slot]) {
            // Must come before clear, which empties the copy that the callback still needs.
            copy->onDeclined();
            copy->clear();
        }
        if (gGame)
            gGame->getQuestBoard().declineQuest(questIndex);
    }

    void skipQuest(Player& player, int questIndex) const override
    {
        // Skipping closes the world's quest: only its holder may.
        const int slot = player.findQuestSlot(questIndex);
        if (slot == -1)
            return;
        // Freed before the board closes the quest, in the same order as in declineQuest.
        player.questSlots[slot] = -1;
        if (player.quests[slot])
            player.quests[slot]->clear();
        if (gGame)
            gGame->getQuestBoard().skipQuest(questIndex, &player);
    }

    void solveQuest(Player& player, int questIndex) const override
    {
        // Once the game is over no more rewards are handed out.
        if (!gGame || gGame->getVictory().gameOver)
            return;
        Quest* quest = nullptr;
        Actor* npc = nullptr;
        // The quest is found in one of three ways: by number, through the covenant the player is
        // talking with, or through the targeted creature. Only the last sets npc, on which the
        // recruit branch depends.
        if (questIndex >= 0) {
            // A reward by number only for a quest the player holds.
            if (!player.holdsQuest(questIndex))
                return;
            quest = questBoard()->getQuest(questIndex);
        } else if (player.interactionMode == InteractionCovenant && player.interactionCovenant) {
            quest = gGame->getQuestBoard().findQuestForCovenant(player.interactionCovenant);
        } else {
            npc = dynamic_cast<Actor*>(player.currentTarget.get());
            // The target may have died or moved away since it was chosen, so both are checked at
            // the moment of handing in.
            if (!npc || npc->isDead() || !player.isTargetInReach(npc))
                return;
            quest = gGame->getQuestBoard().findQuestForGiver(npc, &player);
        }
        if (!quest || !quest->valid || quest->failed || !quest->completed)
            return;

        // Each return in this branch comes before the rewards, so a recruit quest that cannot be
        // settled now stays completed and can be handed in later.
        if (quest->type == QuestTypeRecruit) {
            Covenant* own = player.getCovenant();
            if (!own)
                return;
            if (player.isLoner()) {
                refuse(&player, "$$LonerChallengeWarning$$");
                return;
            }
            // Solved by number there is no one to recruit: the quest stays
            // open.
            if (!npc)
                return;
            // Room is checked before recruiting, so the player hears of a full covenant and
            // nothing has to be undone.
            if (!own->canTakeRecruit(npc)) {
                refuse(&player, "$$AlreadyHaveMaxCovenantRecruits$$");
                return;
            }
            player.recruit(npc, player.canAddFollower(npc, gGame->getSettings().maxAdventureGroupSize));
            // Whether recruiting worked is read from the covenant: -1 means that the creature
            // found no place, and then no reward is given.
            if (own->findRecruitPlace(npc) == -1)
                return;
        }
        // Rewards are given before the board solves the quest, while it still stands as completed
        // and unsolved.
        quest->giveRewards(&player);
        gGame->getQuestBoard().solveQuest(&player, quest->index);
    }

    void completeQuest(Player& player, int questIndex, int onlyFromClient) const override
    {
        Quest* copy = player.findQuestCopy(questIndex);
        if (!copy)
            return;
        const Quest* world = gGame ? questBoard()->getQuest(questIndex) : nullptr;
        // A completion asked for by the client counts only if the world quest's definition allows
        // it. If the world quest is gone, such a request is refused.
        if (onlyFromClient && !(world && world->hasDefinitionFlag("CanSolveFromClient")))
            return;
        copy->complete();
        if (world && world->hasDefinitionFlag("AutoSolveQuestByPlayer"))
            player.solveQuest(questIndex);
    }

    void rescue(Player& player, Actor* actor) const override
    {
        if (!gGame || !actor || !player.isTargetInReach(actor))
            return;
        Quest* quest = questBoard()->findQuestOfTypeFor(actor, QuestTypeRescueNpc, 1);
        // A rescue quest comes first. A kidnapping quest is looked for when there is none or when
        // the one found is no longer open.
        if (!quest || !quest->isOpen())
            quest = questBoard()->findQuestOfTypeFor(actor, QuestTypeKidnapping, 0);
        // Tested again because the second search may have given null or a closed quest.
        if (quest && quest->isOpen())
            quest->rescue(actor, &player);
    }

    void finishTutorial(Player& player, bool skipped) const override
    {
        // Only skipping drops the tutorial quests; after a regular finish they stay in their
        // slots.
        if (skipped)
            dropTutorialQuests(player);
        if (gGame)
            gGame->getTown().endTutorial(skipped);
    }

    void restartTutorial(Player& player) const override
    {
        // A restart drops the quests in any case and then ends the tutorial in the same way as
        // skipping does.
        dropTutorialQuests(player);
        if (gGame)
            gGame->getTown().endTutorial(true);
    }

    void orderBomb(Player& player, int targetCovenant) const override
    {
        Vendor* vendor = player.getTradingVendor();
        Covenant* own = vendor ? vendor->getCovenant() : nullptr;
        // The vendor's covenant must allow such orders, so trading with an ordinary vendor leads
        // nowhere. No vendor means no covenant and ends here too.
        if (!own || !own->definition || !own->definition->canOrderBomb || !gGame || !gGameRules)
            return;
        Covenant* target = gGame->getCovenants().getCovenant(targetCovenant);
        if (!target)
            return;
        // The price depends on the vendor's level and on how the vendor's covenant stands towards
        // the target.
        const int price = gGameRules->getOrderBombCost(vendor->getLevel(), own->getRelation(targetCovenant));
        // Checked before a quest is created, so a player short of money leaves no quest behind
        // that would have to be deleted.
        if (player.getStat(StatMoney) < price) {
            refuse(&player, "$$CantAffordOrderBomb$$");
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
        // Creation may fail; deliverOrder takes a null quest and then charges nothing.
        deliverOrder(player, *vendor, gGame->getQuestBoard().createQuest(chosen, vendor, planet, nullptr, false, nullptr),
                     price);
    }

    void orderNewCrew(Player& player) const override
    {
        Vendor* vendor = player.getTradingVendor();
        if (!vendor || !vendor->canRepairItems() || !gGame || !gGameRules)
            return;
        Covenant* own = vendor->getCovenant();
        if (!own || !own->definition || !own->definition->canOrderNewCrew || !own->getDefinitionEntry())
            return;
        const int price = gGameRules->getOrderNewCrewCost(vendor->getLevel());
        if (player.getStat(StatMoney) < price) {
            refuse(&player, "$$CantAffordOrderNewCrew$$");
            return;
        }
        // "RaceMeravin" orders "QuestRecruitMeravinTimed".
        const String race = own->getDefinitionEntry()->getName();
        // The first four characters of the name are cut. A name of four or fewer gives
        // "QuestRecruitTimed". If no quest goes by the name that results, the order ends below
        // before money changes hands.
        const String name = "QuestRecruit" + (race.size() > 4 ? race.substr(4) : String()) + "Timed";
        DatabaseEntry* definition = findQuestDefinition(name);
        if (!definition)
            return;
        deliverOrder(player, *vendor, gGame->getQuestBoard().createRandomQuest(definition, nullptr, -1, false, false), price);
    }

    void onNpcAttackedByPlayer(Player& player, Actor* npc) const override
    {
        if (gGame)
            gGame->getTown().onNpcAttackedByPlayer(&player, npc);
    }

    void onNpcDonation(Actor* npc, Player& player) const override
    {
        if (gGame)
            gGame->getQuestBoard().onNpcDonation(npc, &player);
    }

    // ---- Queries over the slots ----

    bool isQuestComplete(const Player& player, int questIndex) const override
    {
        const int slot = player.findQuestSlot(questIndex);
        if (slot == -1)
            return false;
        const Quest* quest = heldQuest(player.questSlots, slot);
        // Either side is enough: the player's journal may count the quest as complete before the
        // world quest does, or the other way round.
        return player.isQuestCompleteInJournal(questIndex) || (quest && quest->completed);
    }

    // Counts quests that still exist, not slots in use. With slots 4, -1 and 9 and quest 9 gone,
    // the answer is 1.
    int countQuests(const Player& player) const override
    {
        int count = 0;
        for (int slot = 0; slot < PlayerQuestSlots; ++slot)
            count += heldQuest(player.questSlots, slot) ? 1 : 0;
        return count;
    }

    bool findQuestMatching(const Player& player, const MonsterType* type, DatabaseEntry*& entry,
                           float& chance) const override
    {
        for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
            const Quest* quest = heldQuest(player.questSlots, slot);
            // The first fitting slot wins. Entry and chance are written for a match only, so
            // callers must not read them after false.
            if (quest && isMonsterItemQuestType(quest->type) && quest->isOpen() &&
                quest->targetMonsterType == type) {
                quest->getQuestItemDrop(entry, chance);
                return true;
            }
        }
        return false;
    }

    bool hasQuestForTarget(const Player& player, const DatabaseEntry* target) const override
    {
        for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
            const Quest* quest = heldQuest(player.questSlots, slot);
            // The test on target keeps a null from matching a quest that has no target object.
            if (quest && target && quest->type == QuestTypeTechnologyKnowledge &&
                quest->targetObject == target)
                return true;
        }
        return false;
    }

    bool hasQuestWithDefinition(const Player& player, const DatabaseEntry* definition) const override
    {
        for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
            const Quest* quest = heldQuest(player.questSlots, slot);
            // A null definition must not match a quest without an entry, hence the test before the
            // comparison.
            if (quest && definition && quest->definitionEntry == definition)
                return true;
        }
        return false;
    }

    bool hasOpenCovenantQuestInLevel(const Player& player, const Covenant* covenant, int level) const override
    {
        for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
            const Quest* quest = heldQuest(player.questSlots, slot);
            // All three must hold for one and the same quest; an open quest of another covenant in
            // the level does not count.
            if (quest && quest->isOpen() && quest->isInLevel(level) && quest->belongsToCovenant(covenant))
                return true;
        }
        return false;
    }

  private:
    static void dropTutorialQuests(Player& player)
    {
        // Walks all slots instead of stopping at the first match, as several tutorial quests may
        // be held at once. Each is dropped by number, and the other slots keep their places.
        for (int slot = 0; slot < PlayerQuestSlots; ++slot)
            if (player.questSlots[slot] != -1 && gGame &&
                isTutorialQuest(questBoard()->getQuest(player.questSlots[slot])))
                player.clearQuestCopy(player.questSlots[slot]);
    }
};

} // namespace

const PlayerQuests& questPlayerServices()
{
    // Built on the first call and kept until the program ends, so the reference stays good for
    // callers that store it. They see the PlayerQuests interface alone.
    static const QuestPlayerServices services;
    return services;
}
