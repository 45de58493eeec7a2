// The town talks: greetings, introductions, talk about the other
// townsfolk, gossip that world events leave behind, and the spouses among
// NPCs who share a house.
#include <cmath>

#include "assets/LocalizationSystem.h"
#include "core/CommandSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/entities/FactionSystem.h"
#include "server/game/EntityTable.h"
#include "server/game/GameSettings.h"
#include "server/game/PlayerRoster.h"
#include "server/game/Town.h"
#include "server/game/TownChat.h"
#include "server/game/Weather.h"
#include "server/game/WorldNews.h"
#include "shared/World.h"

namespace {

// A greeting looks for a text other than the last one shown this often.
const int greetingTries = 10;

// Entries are compared by the live pointer, so one whose NPC is gone reads as null and matches no
// NPC that can still speak. The search is linear, and chooseNpcChat makes it once per call.
bool isIntroduced(const Player& player, const Entity* npc)
{
    for (const SafePtr<Entity>& known : player.introducedNpcs)
        if (known.get() == npc)
            return true;
    return false;
}

// Fills the third "%s" of introductions and ordinary lines. Without a world it gives an empty
// string, so the key still carries its three arguments.
String levelZeroName()
{
    return gWorld ? gWorld->getLevelName(0) : String();
}

// The monster type's own text wins over the one of its archetype. The result may be empty, which
// chooseNpcChat takes as having nothing to introduce itself with.
String introKeyOf(const Actor& npc)
{
    const MonsterType* type = npc.getMonsterType();
    if (type && !type->introText.empty())
        return type->introText;
    return npc.archetype ? npc.archetype->introText : String();
}

// The relationship key for a record's value, "" when none fits.
const char* relationshipKey(const NpcRelationship& record)
{
    if (!gFactionSystem)
        return "";
    // Marriage is tested before any value, so spouses who hate each other still speak of being
    // married. Below it the stronger degree comes before the weaker one: a value that passes both
    // friend tests gets the good friends key only because of this order.
    if (FactionSystem::isSpouseKind(record.kind))
        return "NpcRelationshipMarried";
    if (gFactionSystem->isGoodFriend(record.value))
        return "NpcRelationshipGoodFriends";
    if (gFactionSystem->isFriend(record.value))
        return "NpcRelationshipFriends";
    if (gFactionSystem->isHated(record.value))
        return "NpcRelationshipHate";
    if (gFactionSystem->isDisliked(record.value))
        return "NpcRelationshipDislike";
    // A value in none of the bands gives no key, and the greeting then goes on to gossip and
    // ordinary lines.
    return "";
}

String displayName(const WorldNews* news, const Entity* entity)
{
    return news ? news->getEntityDisplayName(entity) : String();
}

// Chats hold and compare the covenant's definition entry instead of the covenant itself, so a line
// keeps no pointer to a covenant that may end before the line does.
DatabaseEntry* definitionEntryOf(const Covenant* covenant)
{
    return covenant ? covenant->getDefinitionEntry() : nullptr;
}

} // namespace

// ---- Dynamic chats ----

bool TownChat::hasDynamicChat(const Entity* subject, const Covenant* covenant, NpcType type,
                              const String& excludedText) const
{
    // The same test as in pickDynamicChat, but nothing is spent, so asking does not change what
    // can be picked afterwards.
    for (const DynamicNpcChat& chat : dynamicChats)
        if (chat.isActive() && chat.matches(subject, definitionEntryOf(covenant), type, excludedText))
            return true;
    return false;
}

namespace {

// Stronger weather over the town centre counts as rain.
const float rainStrength = 0.2f;

} // namespace

void TownChat::updateWeather(Weather* weather, float dt)
{
    if (!weather)
        return;
    // The state index is read before the step, because only a step that changes it can set off
    // talk. Rain that lasts over many steps is therefore mentioned once, when it begins, and not
    // on each update.
    const int before = weather->getStateIndex();
    weather->update(dt);
    if (weather->getStateIndex() == before || !gWorld)
        return;
    float strength = 0.0f;
    Vector2 wind;
    weather->getWeatherAt(gWorld->townCenterPosition, strength, wind);
    // The strength counts at the town centre only, so a storm elsewhere passes in silence. Exactly
    // 0.2 is not rain yet. NpcTypeNone lets NPCs of every role react.
    if (strength > rainStrength)
        triggerNpcChat(NpcTypeNone, "Rain", String());
}

void TownChat::updateDynamicChats(float seconds)
{
    // Spent lines stay in the array as free slots for addDynamicChat; nothing is erased here.
    for (DynamicNpcChat& chat : dynamicChats)
        if (chat.isActive())
            chat.update(seconds);
}

void TownChat::addDynamicChat(NpcType type, const String& text, float time, Entity* subject,
                              const Covenant* covenant)
{
    DynamicNpcChat* chat = nullptr;
    // The first spent slot is reused, so the array grows only when all its lines are active at
    // once.
    for (DynamicNpcChat& existing : dynamicChats) {
        if (!existing.isActive()) {
            chat = &existing;
            break;
        }
    }
    if (!chat) {
        dynamicChats.push_back(DynamicNpcChat());
        // Taken after the push, since growing the array may move its elements and would leave an
        // earlier pointer dangling.
        chat = &dynamicChats.back();
    }
    // Each of these is written even when it is null or empty, because a reused slot still holds
    // the values of its old line.
    chat->npcType = type;
    chat->text = text;
    chat->timeLeft = time;
    chat->setSubject(subject);
    chat->setCovenant(definitionEntryOf(covenant));
}

bool TownChat::pickDynamicChat(const Entity* subject, const Covenant* covenant, NpcType type, bool useUp,
                               const String& excludedText, String& out)
{
    DynamicNpcChat* best = nullptr;
    for (DynamicNpcChat& chat : dynamicChats) {
        if (!chat.isActive() || !chat.matches(subject, definitionEntryOf(covenant), type, excludedText))
            continue;
        // The line with the most time left wins, and on a tie the earlier slot. With 30, 120 and
        // 120 seconds left the second line is picked.
        if (!best || chat.timeLeft > best->timeLeft)
            best = &chat;
    }
    if (!best)
        return false;
    // The text is copied out before the line is spent. When nothing matches, out keeps what the
    // caller had in it.
    out = best->text;
    if (useUp)
        best->timeLeft = 0.0f;
    return true;
}

// ---- What an NPC says ----

void TownChat::chooseNpcChat(Actor* npc, Player* player, bool greeting, const String& eventKey,
                             int eventKeyHash, String& text, NpcChat** line)
{
    // Reset before the checks below, so no way out leaves the caller with the line of an earlier
    // call.
    if (line)
        *line = nullptr;
    if (!npc || !player || !npc->archetype || !links.settings)
        return;
    const GameSettings& settings = *links.settings;
    // getNpcChat passes the same string on each of its tries. Several returns below write nothing,
    // so the text of the last try has to go first.
    text.clear();
    const int level = player->getStat(StatLevel);
    const int reputationLevel = player->getStat(StatReputationLevel);
    const NpcType npcType = static_cast<NpcType>(npc->getNpcType());
    const String npcName = displayName(links.news, npc);
    const String playerName = displayName(links.news, player);

    if (isIntroduced(*player, npc)) {
        // The tests run in this order on purpose of the draws: stream 0 is used only for a
        // greeting with a chance above zero, and then even if the NPC turns out to have no
        // relationships. Reordering them shifts the later draws of the stream.
        if (greeting && settings.relationshipChatChance > 0.0f &&
            randomFloat(1.0f, 0) < settings.relationshipChatChance && !npc->npcRelationships.empty()) {
            const int pick = randomInt(static_cast<int>(npc->npcRelationships.size()), 0);
            const NpcRelationship* record = pick >= 0 && pick < static_cast<int>(npc->npcRelationships.size())
                                                ? npc->npcRelationships[pick]
                                                : nullptr;
            // A missing record, or one whose other NPC is gone, is no reason for silence: the text
            // stays empty and the choice falls through to gossip and then to the NPC's own lines.
            if (record && record->other.get()) {
                const String key = relationshipKey(*record);
                if (!key.empty())
                    text = LocalizationSystem::makeKey(key, "%s",
                                                       displayName(links.news, record->other.get()).c_str());
            }
            if (!text.empty())
                return;
        }
    } else if (greeting) {
        // Someone new always introduces themselves first; one with nothing
        // to introduce itself with (a monster) goes on to its lines, never
        // sending an empty key.
        const String introKey = introKeyOf(*npc);
        // Marked before the text is looked at, so an NPC without an introduction also counts as
        // known and its next greeting may be relationship talk. Without the mark an NPC would
        // introduce itself at every greeting.
        player->setNpcIntroduced(npc, true);
        if (!introKey.empty()) {
            text = LocalizationSystem::makeKey(introKey, "%s %s %s", playerName.c_str(), npcName.c_str(),
                                               levelZeroName().c_str());
            return;
        }
    }

    // Gossip is told in greetings only, and telling it uses it up. The return leaves line null,
    // which keeps triggerNpcChat from making new gossip out of old.
    if (greeting && randomFloat(1.0f, 0) < settings.dynamicChatChance &&
        pickDynamicChat(player, npc->getCovenant(), npcType, true, npcName, text))
        return;

    // The two arrays run in parallel: the index drawn from weights is used on eligible, so a line
    // must be added to both or to neither. Weights of 2, 1 and 1 give the first line half of the
    // draws.
    Array<NpcChat*> eligible;
    Array<float> weights;
    float total = 0.0f;
    for (NpcChat* chat : npc->npcChats) {
        if (!chat || !chat->matches(greeting, eventKey, eventKeyHash, level, reputationLevel))
            continue;
        // Each of the line's texts weighs "ChanceEachChat".
        const float weight = std::max(0.0f, chat->getChatChance());
        eligible.push_back(chat);
        weights.push_back(weight);
        total += weight;
    }
    // Covers both no matching line and lines that all weigh zero; neither leaves anything to draw
    // from.
    if (!(total > 0.0f))
        return;
    const int pick = randomWeightedIndex(weights, 0);
    if (pick < 0)
        return;
    NpcChat* chosen = eligible[pick];
    const String said = chosen->getRandomText();
    if (said.empty())
        return;
    // A dynamic line is returned as the bare key, since triggerNpcChat still has to add the
    // event's arguments to it. Any other line gets the player, the NPC and the town's level name
    // here.
    text = chosen->dynamic ? said
                           : LocalizationSystem::makeKey(said, "%s %s %s", playerName.c_str(),
                                                         npcName.c_str(), levelZeroName().c_str());
    if (line)
        *line = chosen;
}

void TownChat::triggerNpcChat(int npcType, const String& eventKey, const String& arguments, bool greeting,
                              Player* player, Covenant* covenant)
{
    // Lines are chosen for the first player when the event is nobody's;
    // the gossip is then for every player.
    Player* listener = player ? player : links.players ? links.players->getPlayer(0) : nullptr;
    if (!listener)
        return;
    // The list may hold nulls, from empty slots or from a planet that is no Actor; the loop below
    // skips them.
    Array<Actor*> speakers;
    if (links.town)
        for (const SafePtr<Actor>& slot : links.town->townNpcs)
            speakers.push_back(slot.get());
    if (covenant)
        speakers.push_back(dynamic_cast<Actor*>(covenant->getRandomPlanet(nullptr)));

    // Hashed once for all speakers; it must be the same hash that the chat lines are matched by.
    const int hash = hashStringNoCase(eventKey);
    for (Actor* speaker : speakers) {
        if (!speaker || (npcType != NpcTypeNone && speaker->getNpcType() != npcType))
            continue;
        String text;
        NpcChat* line = nullptr;
        chooseNpcChat(speaker, listener, greeting, eventKey, hash, text, &line);
        // A text without a line is an introduction, relationship talk or old gossip, and none of
        // these spreads. A line with no dynamic chance is chosen but leaves no trace.
        if (text.empty() || !line || !(line->dynamicChance > 0.0f) ||
            !(randomFloat(1.0f, 0) < line->dynamicChance))
            continue;
        // A line used as written is a key still waiting for the event's
        // arguments; any other already carries its own.
        const String gossip = line->dynamic ? LocalizationSystem::makeKeyWithArgs(text, arguments) : text;
        // The gossip is stored under the speaker's role, not the speaker. It is given player and
        // not listener, so an event that is nobody's stays without a subject.
        addDynamicChat(static_cast<NpcType>(speaker->getNpcType()), gossip, line->dynamicTimeLimit, player,
                       covenant);
    }
}

void TownChat::getNpcChat(Player* player)
{
    Actor* npc = player ? dynamic_cast<Actor*>(player->getCurrentTarget()) : nullptr;
    if (!npc)
        return;
    String text;
    // Drawing is random, so the same text can come up again. After the last try the text is kept
    // even if it repeats, which is how an NPC with a single line still answers.
    for (int i = 0; i < greetingTries; ++i) {
        chooseNpcChat(npc, player, true, String(), 0, text, nullptr);
        if (text.compareNoCase(player->npcChatText) != 0)
            break;
    }
    player->npcChatText = text;
    // The text is quoted so that its spaces do not split it into several arguments of the command.
    // An empty text is sent as well.
    if (links.news)
        links.news->sendToPlayer(player, "npcChat " + CommandSystem::quoteArgument(text));
}

// ---- Roommates ----

void TownChat::pairRoommateSpouses()
{
    if (!gWorld || !gGameRules || !gFactionSystem || !links.town || !links.entities)
        return;
    // The radius reaches from one corner of a block to the opposite one: a block of 30 by 40 gives
    // 50. It also reaches into neighbouring blocks, so the grid cells are compared below.
    const float diagonal = std::hypot(gGameRules->blockWidth, gGameRules->blockHeight);
    const float chance = gGameRules->roommateSpouseChance;
    for (const SafePtr<Actor>& slot : links.town->townNpcs) {
        Actor* npc = slot.get();
        if (!npc)
            continue;
        int level = -1, cell = -1;
        gWorld->getGridCell(npc->getPosition(), level, cell);
        Array<Entity*> near;
        links.entities->getEntitiesInRadius(npc->getPosition(), diagonal, false, near);
        for (Entity* entity : near) {
            auto* other = dynamic_cast<Actor*>(entity);
            // The partner must be an NPC of the other sex but need not hold a town slot.
            if (!other || other == npc || !other->isNpc() || other->isMale() == npc->isMale())
                continue;
            int otherLevel = -1, otherCell = -1;
            gWorld->getGridCell(other->getPosition(), otherLevel, otherCell);
            if (otherLevel != level || otherCell != cell)
                continue;
            // Two NPCs who both hold slots are met once from each side and can get two rolls: at a
            // chance of 0.1 that makes about 0.19 for the pair.
            if (chance > 0.0f && randomFloat(1.0f, 0) < chance)
                gFactionSystem->marry(npc, other, true);
        }
    }
}
