// Quest slots, escorts, the paid orders at a covenant's vendor, raids, the
// non-player characters the player was introduced to and the dismissal of
// followers. The quest layer takes the quests and orders (PlayerQuests.h).
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/creatures/PlayerQuests.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"

// ---- Quest slots ----

Quest* Player::acceptQuest(int questIndex)
{
    return questLayer ? questLayer->acceptQuest(*this, questIndex) : nullptr;
}

void Player::shareQuestState(Quest* slotQuest)
{
    if (questLayer)
        questLayer->shareQuestState(*this, slotQuest);
}

bool Player::escort(Actor* actor)
{
    return questLayer && questLayer->escort(*this, actor);
}

// ---- Orders at a covenant's vendor ----

void Player::orderBomb(int targetCovenant)
{
    if (questLayer)
        questLayer->orderBomb(*this, targetCovenant);
}

void Player::orderNewCrew()
{
    if (questLayer)
        questLayer->orderNewCrew(*this);
}

// ---- Raids, introductions, followers ----

void Player::startRaid(const Array<int>& arguments)
{
    Covenant* own = getCovenant();
    if (!own || arguments.empty())
        return;
    const Array<int> crew(arguments.begin() + 1, arguments.end());
    covenantView(own)->startPlayerRaid(arguments[0], crew, this);
}

void Player::setNpcIntroduced(Entity* npc, bool on)
{
    size_t at = 0;
    while (at < introducedNpcs.size() && introducedNpcs[at].get() != npc)
        ++at;
    const bool known = npc && at < introducedNpcs.size();
    if (on) {
        if (npc && !known)
            introducedNpcs.push_back(SafePtr<Entity>(npc));
        return;
    }
    if (known)
        introducedNpcs.erase(introducedNpcs.begin() + static_cast<long>(at));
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

void Player::dismissFollowers()
{
    // By number: each dismissal changes the list being walked.
    Array<int> numbers;
    getFollowerIndices(numbers);
    for (int number : numbers)
        removeNpc(dynamic_cast<Actor*>(gEntityWorld ? gEntityWorld->getEntity(number) : nullptr));
}
