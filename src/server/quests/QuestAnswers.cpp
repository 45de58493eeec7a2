// The specific item reward of a quest and the answer to a quest question.
#include <algorithm>

#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "rules/QuestDefinition.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/Damage.h"
#include "server/entities/ItemGround.h"
#include "server/Systems.h"
#include "server/entities/EntityWorld.h"
#include "server/game/EntityTable.h"
#include "server/game/QuestBoard.h"
#include "server/game/WorldNews.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/items/ItemBase.h"

namespace {

// Random stream used by the chance roll in this part of the code.
const int playStream = 0;
// Reward items go to the first bag (and on into the next bags).
const int rewardGroup = InventoryGroupIndexBag1;
// Sentient::addItem's refusal (no room counts the same).
const int addRefused = 1;
const float kidnapperFadeSeconds = 2.0f;
const int hateKindDamage = 1;

// A chance of zero or less returns before drawing, so it does not advance the random stream. A
// chance of 0.25 succeeds when the draw is below 0.25.
bool rollChance(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, playStream);
}

void tellPlayer(Player* player, const String& token)
{
    if (WorldNews* news = worldNews())
        news->sendMessageToPlayer(player, token, WorldNews::MessageOwnNews, true, 0, -1, -1);
}

} // namespace

// ---- The specific item reward ----

ItemBase* Quest::createRewardItem(Player* player, float classSkewChance)
{
    // The caller owns the returned item and must hand it on or delete it. Null means that nothing
    // suitable was made.
    if (!definition || !gSpawnSystem)
        return nullptr;
    const QuestDefinition& d = *definition;
    RandomItemRequest request;
    request.level = questLevel;
    request.magicFind = d.magicChance;
    request.minSpread = d.minSpread;
    request.maxSpread = d.maxSpread;
    request.aboveChance = d.aboveLevelChance;
    request.aboveBonus = d.aboveLevelSpread;
    request.startRarity = d.minItemRarity;
    // A failed creation uses up a try as well, so the loop is bounded even if the spawn system
    // returns nothing.
    for (int i = 0; i < d.maxItemGenerationTries; ++i) {
        ItemBase* item = gSpawnSystem->createRandomItem(request);
        if (!item)
            continue;
        // Each flag restricts the item only when it is set; shields count as armor.
        bool fits =
            (!d.armorReward || item->isArmor() || item->isShield()) && (!d.weaponReward || item->isWeapon());
        // The class rule is rolled anew for each candidate: with 0.3, about three in ten must be
        // usable by the player and the rest skip the test.
        if (fits && player && rollChance(classSkewChance))
            fits = player->meetsItemRequirement(item->requirement);
        if (fits)
            return item;
        // Rejected candidates belong to this loop and would leak without the delete.
        delete item;
    }
    // Nothing suited the player's class: try once more without that rule.
    if (player && classSkewChance > 0.0f)
        return createRewardItem(player, 0.0f);
    // Reached when the class rule was off, so the retry ends after one extra pass. With 10 tries
    // set, at most 20 items are generated.
    return nullptr;
}

bool Quest::giveSpecificItemReward(Player* player, float classSkewChance)
{
    if (!player || !definition || !questBoard())
        return false;
    // Secrecy hides only the failure messages; a reward that is handed over is still announced.
    const bool secret = definition->itemRewardSecret;
    ItemBase* item = createRewardItem(player, classSkewChance);
    if (!item) {
        if (!secret)
            tellPlayer(player, LocalizationSystem::makeKey("QuestItemRewardNone"));
        return false;
    }
    item->identified = true;
    // The display name is read before the item changes hands: a stacked
    // item is deleted on the way.
    const String name = item->getDisplayName();
    const char* key = nullptr;
    // A lone player gets the item straight into the bags. With several players, or when the bags
    // refuse it, it is dropped at the player's position.
    if (gEntityWorld->getNumPlayers() == 1 && player->addItem(item, rewardGroup, true) != addRefused) {
        key = "QuestSpecificItemRewardDirect";
    } else if (ItemGround::dropItem(player->getPosition(), item, false, false, true, false)) {
        key = "QuestSpecificItemReward";
    } else {
        // Neither the bags nor the ground took the item, so it is still owned here.
        delete item;
        if (!secret)
            tellPlayer(player, LocalizationSystem::makeKey("QuestItemRewardNone"));
        return false;
    }
    tellPlayer(player, LocalizationSystem::makeKey(key, "%s", name.c_str()));
    return true;
}

// ---- Question answers ----

void Quest::answerQuestion(Player* player, Entity* npc, int answerIndex)
{
    // An answer counts only while a question is pending, and only from an NPC this quest accepts
    // as its return NPC.
    if (!player || !npc || !questionPending || !definition || !questBoard())
        return;
    if (!isReturnNpcType(npc->getNpcType(), npc, player))
        return;
    const QuestDefinition& d = *definition;
    if (answerIndex < 0 || answerIndex >= static_cast<int>(d.answerFormat.size()))
        return;
    // Cleared before anything else happens, so a second answer to the same question is ignored.
    questionPending = false;
    answer = answerIndex;

    if (questType == QuestTypeKidnapping)
        if (auto* kidnapper = dynamic_cast<Actor*>(
                entityTable()->findEntityOfMonsterType(getTargetMonsterType(0), -1))) {
            if (answer == 0) {
                const int money = player->getStat(StatMoney);
                // Too little money turns the answer into a refusal: with a cost of 500 and 300 in
                // hand, answer becomes 1. The next test is a separate if so that this case runs
                // into it, and the follow-on quests below use the changed answer too.
                if (money < cost) {
                    answer = 1;
                    worldNews()->broadcastMessage("$$NotEnoughMoney$$", WorldNews::MessageOwnNews, true, 0, -1, -1);
                } else {
                    rescue(npc1.get(), player, true);
                    kidnapper->fadeRemove(kidnapperFadeSeconds);
                    // Money is at least the cost on this path, so exactly the cost is taken.
                    player->changeMoney(-std::min(cost, money));
                }
            }
            if (answer == 1) {
                // It no longer waits for the answer: players may fight it.
                kidnapper->setQuestMonster(false);
                kidnapper->questPeaceful = false;
                Damage damage;
                // The starting hate is the kidnapper's minimum damage against the hostage times
                // hateMult: 20 with a factor of 1.5 gives 30. The maximum is not used.
                kidnapper->getAttackDamage(nullptr, npc1.get(), damage);
                int minimum = 0;
                int maximum = 0;
                damage.getTotals(minimum, maximum);
                if (Entity* hostage = npc1.get())
                    kidnapper->addHate(hostage, static_cast<float>(minimum) * d.hateMult, hateKindDamage);
            }
        }

    // Both limits matter: the answer must fit the fixed number of answers and the list actually
    // loaded. Otherwise no quest follows, but the answer stays recorded.
    if (answer >= 0 && answer < QuestDefinition::kAnswerCount &&
        answer < static_cast<int>(d.onAnswerQuestName.size()))
        startQuestsFromList(d.onAnswerQuestName[answer], d.onAnswerQuestChance[answer],
                            d.onAnswerQuestOnlyOne[answer], d.onAnswerQuestAlwaysOne[answer]);
    // May delete this quest: nothing may follow.
    if (questType == QuestTypeMonsterQuest)
        questBoard()->deleteQuestIfUnused(index);
}
