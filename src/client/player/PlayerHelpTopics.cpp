/*
 * Offers the player help topics and remembers which were read, as one bit per topic index. A
 * request by name passes a check on the running game, then follows read topics to the first unread
 * one and adds its button. For an entity, a table row picked by its database type collects topic
 * names, which go out one by one through the player's showHint. The bits must be sized from the
 * hooks' topic count first, since an index beyond them counts as unread and cannot be marked.
 */
#include "client/player/PlayerHelpTopics.h"

#include <algorithm>

#include "assets/Database.h"
#include "client/Client.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/UserVarSystem.h"
#include "rules/GameEnums.h"

namespace {

// Without a client object the hooks' own answers (the database's topics)
// still size the bits; nothing is offered then, since no game runs.
ClientHooks& hooks()
{
    static ClientHooks standIn;
    return gClient ? gClient->getHooks() : standIn;
}

bool hintsAllowed()
{
    return gGameClient && (gGameClient->gameStarted || gGameClient->snapshotSeen) && !gGameClient->fakeGame;
}

bool isNamed(const EntityClient& entity, const char* name)
{
    return entity.getName().compareNoCase(name) == 0;
}

// ---- The hints of each kind of entity ----

void itemHints(const EntityClient& entity, int type, Array<String>& out)
{
    out.push_back("Alt");
    // At most one of these three is added: a bag with a non-zero rarity gives ItemRarity and not
    // Bags. SlotTypes below is tested on its own and may join any of them.
    if (type == DbTypeMoney)
        out.push_back("Money");
    else if (entity.itemRarity != 0)
        out.push_back("ItemRarity");
    else if (entity.itemType == ItemTypeBag)
        out.push_back("Bags");
    if (entity.itemType == ItemTypeHeavy || entity.itemType == ItemTypeMedium || entity.itemType == ItemTypeLight)
        out.push_back("SlotTypes");
}

void caveInHints(const EntityClient& entity, int, Array<String>& out)
{
    if (isNamed(entity, "MonsterCaveIn"))
        out.push_back("CaveIns");
}

void trapHints(const EntityClient& entity, int, Array<String>& out)
{
    if (isNamed(entity, "TrapAcid"))
        out.push_back("Acid");
}

void doorHints(const EntityClient& entity, int, Array<String>& out)
{
    if (entity.isSecret)
        out.push_back("SecretDoors");
}

void otherHints(const EntityClient& entity, int, Array<String>& out)
{
    if (entity.isGate && entity.gateType == GateTypeJumpGate)
        out.push_back("JumpGate");
}

struct KindHints {
    int entryType; // DbTypeNone: every type no other row has
    void (*collect)(const EntityClient& entity, int entryType, Array<String>& out);
};

// The DbTypeNone row must stay last: it is the only thing that stops the search in
// collectEntityHints, so a row placed after it would not be reached.
const KindHints kindHints[] = {
    {DbTypeItem, itemHints},         {DbTypeMoney, itemHints}, {DbTypeQuestItem, itemHints},
    {DbTypeMonsterType, caveInHints}, {DbTypeTrap, trapHints},  {DbTypeDoor, doorHints},
    {DbTypeNone, otherHints},
};

} // namespace

void PlayerHelpTopics::sizeToTopics()
{
    // Sizing also clears every read mark; a negative count gives no bits instead of a huge size_t.
    shownHints.assign(static_cast<size_t>(std::max(0, hooks().getHelpTopicCount())), false);
}

void PlayerHelpTopics::showHint(const String& name, bool openTopic) const
{
    if (!hintsAllowed() || name.empty())
        return;
    ClientHooks& ui = hooks();
    int index = ui.findHelpTopic(name);
    // A read topic leads on along its follow-ons to the first unread one;
    // the chain is data, so it may loop.
    Array<int> visited;
    // With topics 3 and 5 read and leading to each other, a start at 3 visits 3 and 5, gets 3
    // again and returns without a button.
    while (index != -1 && isHelpTopicRead(index)) {
        visited.push_back(index);
        index = ui.findHelpTopic(ui.getNextHelpTopic(index));
        if (visited.find(index) != -1)
            return;
        openTopic = false;
    }
    if (index == -1)
        return;
    ui.addHelpTopicButton(index);
    // Still true only when no follow-on was taken, so name is the topic at index.
    if (openTopic) {
        if (gUserVarSystem)
            gUserVarSystem->setVar("helpTopic", name);
        ui.showMenu("helpTopic");
    }
}

bool PlayerHelpTopics::isHelpTopicRead(int index) const
{
    return index >= 0 && index < static_cast<int>(shownHints.size()) && shownHints[static_cast<size_t>(index)];
}

void PlayerHelpTopics::readHelpTopic(PlayerClient& player, int index)
{
    if (index < 0 || index >= static_cast<int>(shownHints.size()))
        return;
    // Marked before the follow-on is requested, so a chain that leads back here finds this topic
    // read.
    shownHints[static_cast<size_t>(index)] = true;
    player.showHint(hooks().getNextHelpTopic(index), false);
}

void PlayerHelpTopics::readAllHelpTopics()
{
    shownHints.assign(shownHints.size(), true);
}

void PlayerHelpTopics::resetAllHelpTopics(PlayerClient& player)
{
    // Cleared before the start topic is requested, so that topic counts as unread again.
    shownHints.assign(shownHints.size(), false);
    showStartHint(player);
}

void PlayerHelpTopics::showStartHint(PlayerClient& player) const
{
    player.showHint(hooks().getStartHelpTopic(), true);
}

void PlayerHelpTopics::collectEntityHints(const PlayerClient& player, const EntityClient& entity,
                                          Array<String>& out)
{
    out.clear();
    const int type = entity.getDatabaseEntryType();
    if (!entity.getDatabaseEntry() || type == DbTypeNone)
        return;
    const int covenant = entity.getCovenantIndex();
    if (covenant != -1 && covenant != getEntityClientHost().getPlayerCovenantIndex())
        out.push_back("Relations");
    const KindHints* row = &kindHints[0];
    while (row->entryType != DbTypeNone && row->entryType != type)
        ++row;
    row->collect(entity, type, out);
    // On level 0 the names collected so far are kept; only ObjectInteraction is left out.
    if (player.getPosition().level == 0)
        return;
    // Being attackable does not count for a monster, but a usable one still gets the hint.
    if ((type != DbTypeMonsterType && entity.isAttackable(true)) || entity.isUsable())
        out.push_back("ObjectInteraction");
}

void PlayerHelpTopics::showEntityHints(PlayerClient& player, const EntityClient* entity) const
{
    if (!entity)
        return;
    Array<String> hints;
    collectEntityHints(player, *entity, hints);
    for (const String& hint : hints)
        player.showHint(hint, false);
}
