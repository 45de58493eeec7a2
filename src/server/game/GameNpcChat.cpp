// Monsters that kill grow into rarer ones, and the town talks: greetings,
// introductions, talk about the other townsfolk, gossip that world events
// leave behind, and the spouses among NPCs who share a house.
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
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

namespace {

// A greeting looks for a text other than the last one shown this often.
const int greetingTries = 10;
const char* const newUndeadEffect = "EnhancementNewUndead";
const int monsterUpgradeCategory = 6;

// Compares by identity, since the list holds the entities themselves and not their types: two NPCs
// of one type are introduced separately. A reference whose entity is gone cannot match a live npc.
bool isIntroduced(const Player& player, const Entity* npc)
{
    for (const SafePtr<Entity>& known : player.introducedNpcs)
        if (known.get() == npc)
            return true;
    return false;
}

// Third argument of introductions and ordinary lines. Without a world it is empty, so the key
// still gets its three arguments.
String levelZeroName()
{
    return gWorld ? gWorld->getLevelName(0) : String();
}

// The monster type's own introduction wins over the archetype's. An empty result tells
// chooseNpcChat that there is nothing to introduce with.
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
    // The kind is tested before the value, so a spouse is called married however low the value has
    // sunk. The stronger feeling then comes before the milder one on both sides: a value that
    // passes both isGoodFriend and isFriend gets the good friends text.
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
    return "";
}

// The range of replacement rarities for a killer's rarity; false for the
// rarities that never upgrade.
bool upgradeRarities(int rarity, int& lowest, int& highest)
{
    // The bands rise one step per kill: a normal killer becomes common or uncommon, a common or
    // uncommon one rare or very rare, and those two unique or legend. The outputs are written only
    // when true is returned.
    switch (rarity) {
    case MonsterRarityNormal:
        lowest = MonsterRarityCommon;
        highest = MonsterRarityUncommon;
        return true;
    case MonsterRarityCommon:
    case MonsterRarityUncommon:
        lowest = MonsterRarityRare;
        highest = MonsterRarityVeryRare;
        return true;
    case MonsterRarityRare:
    case MonsterRarityVeryRare:
        lowest = MonsterRarityUnique;
        highest = MonsterRarityLegend;
        return true;
    default:
        return false;
    }
}

// How likely killing the victim makes its killer grow.
float killUpgradeChanceOf(const Sentient& victim)
{
    // An actor victim brings its own chance, a player the one from the rules. Any other victim
    // gives 0, which upgradeKiller treats as no upgrade at all.
    if (const auto* actor = dynamic_cast<const Actor*>(&victim))
        return actor->getKillUpgradeChance();
    if (dynamic_cast<const Player*>(&victim) && gGameRules)
        return gGameRules->monsterKillPlayerUpgradeChance;
    return 0.0f;
}

} // namespace

// ---- Kill upgrades ----

void Game::upgradeKiller(Sentient* killer, Entity* victim)
{
    // Growing replaces the killer: a rarer monster of the same type is spawned in its place and
    // the old one removed. Nothing about the killer changes until the replacement has passed its
    // checks, so each early return leaves it as it was.
    auto* actor = dynamic_cast<Actor*>(killer);
    auto* prey = dynamic_cast<Sentient*>(victim);
    if (!actor || !prey)
        return;
    const int rarity = actor->rarity;
    // From unique upwards there is no band left to rise into, so the kill only moves quests on.
    // This returns before the chance is rolled, so such a kill counts every time.
    if (rarity >= MonsterRarityUnique) {
        // The quests about this monster count its kill instead.
        for (size_t i = 0; i < questBoard.quests.size(); ++i) {
            Quest* quest = questBoard.quests[i];
            if (!quest || !quest->isOpen())
                continue;
            // Boss and spotted-monster quests follow one particular monster, so the entity itself
            // must match. A group quest accepts any monster of its type, and needs a type set, or
            // a null type would match an actor that has none.
            const bool aboutIt =
                (quest->type == QuestTypeBoss || quest->type == QuestTypeUniqueMonsterSpotted) &&
                quest->subject.get() == actor;
            const bool ofItsKind = quest->type == QuestTypeKillMonsterGroup && quest->targetMonsterType &&
                                   quest->targetMonsterType == actor->getMonsterType();
            if (aboutIt || ofItsKind)
                quest->advanceProgress(1);
        }
        return;
    }

    // The victim's chance is scaled by the killer: 0.2 with a multiplier of 1.5 gives 0.3, so a
    // draw of 0.25 upgrades and one of 0.3 does not. Written as !(chance > 0), the test below also
    // turns away a value that is not a number.
    const float chance = killUpgradeChanceOf(*prey) * actor->getUpgradeChanceMult();
    if (actor->isPet() || actor->isNpc() || actor->gargoyle || actor->gargoyleStatue ||
        actor->isInanimate() || actor->isQuestMonster() || !(chance > 0.0f) ||
        !(randomFloat(1.0f, 0) < chance))
        return;
    if (actor->hasStatusEffect(String(newUndeadEffect)) || actor->getLeader(false))
        return;

    int lowest = 0, highest = 0;
    if (!upgradeRarities(rarity, lowest, highest) || !gSpawnSystem || !actor->getMonsterType())
        return;
    // The replacement keeps the killer's type and level; only the rarity band differs.
    Entity* made = gSpawnSystem->spawnMonster(actor->getPosition(), actor->getMonsterType(),
                                              actor->getStat(StatLevel), lowest, highest);
    auto* replacement = dynamic_cast<Actor*>(made);
    if (!replacement) {
        // Something was spawned that is no actor. It must be removed here, or it would stay in the
        // world beside the killer.
        if (made)
            removeEntity(made, true);
        return;
    }
    // The top band is held strictly: if the spawn came out below unique it is thrown away and the
    // killer stays. The lower bands take whatever rarity the spawner gave.
    if (lowest == MonsterRarityUnique && replacement->rarity != MonsterRarityUnique &&
        replacement->rarity != MonsterRarityLegend) {
        removeEntity(replacement, true);
        return;
    }

    // Position, previous position and direction are all copied so the new monster stands just as
    // the old one did, wherever the spawner put it.
    replacement->setPosition(actor->getPosition());
    replacement->setPreviousPosition(actor->getPreviousPosition());
    replacement->setDirection(actor->getDirection(), false);
    replacement->setHidden(false);
    // The flags alone would leave the statue's effects on it.
    replacement->clearGargoyle();

    // Both names are taken while the killer is still in the world; it is removed only at the end,
    // after the news has also used its position.
    const String killerName = getEntityDisplayName(actor, true);
    const String victimName = getEntityDisplayName(prey, true);
    String text;
    // The wording follows the killer's old rarity, not the new one. Only the last form, for rare
    // and very rare killers, also names the replacement.
    if (rarity == MonsterRarityNormal)
        text = LocalizationSystem::makeKey("NormalMonsterUpgrade", "%s %s", killerName.c_str(),
                                           victimName.c_str());
    else if (rarity == MonsterRarityCommon || rarity == MonsterRarityUncommon)
        text = LocalizationSystem::makeKey("ChampionMonsterUpgrade", "%s %s", killerName.c_str(),
                                           victimName.c_str());
    else
        text =
            LocalizationSystem::makeKey("EliteMonsterUpgrade", "%s %s %s", killerName.c_str(),
                                        victimName.c_str(), getEntityDisplayName(replacement, true).c_str());
    const float reach = gGameRules ? gGameRules->levelWidth : 0.0f;
    news.sendMessageNear(text, WorldNews::MessageForeignNews, actor->getPosition(), reach, true, monsterUpgradeCategory, -1,
                    -1);
    removeEntity(actor, false);
}

// ---- What an NPC says ----

void Game::chooseNpcChat(Actor* npc, Player* player, bool greeting, const String& eventKey, int eventKeyHash,
                         String& text, NpcChat** line)
{
    // Cleared before anything can return, so a caller that finds it null knows that no line of the
    // NPC's own was chosen. The text is cleared only after the null checks below.
    if (line)
        *line = nullptr;
    if (!npc || !player || !npc->archetype)
        return;
    text.clear();
    const int level = player->getStat(StatLevel);
    const int reputationLevel = player->getStat(StatReputationLevel);
    const NpcType npcType = static_cast<NpcType>(npc->getNpcType());
    const String npcName = getEntityDisplayName(npc);
    const String playerName = getEntityDisplayName(player);

    // A greeting tries its sources in order: the introduction for a stranger or a relationship
    // remark for an acquaintance, then gossip, then the NPC's own weighted lines. An event chat,
    // with greeting false, goes straight to the lines.
    if (isIntroduced(*player, npc)) {
        if (greeting && settings.relationshipChatChance > 0.0f &&
            randomFloat(1.0f, 0) < settings.relationshipChatChance && !npc->npcRelationships.empty()) {
            // The drawn index is checked against the list before use, so a draw outside it gives
            // no record instead of a bad read.
            const int pick = randomInt(static_cast<int>(npc->npcRelationships.size()), 0);
            const NpcRelationship* record = pick >= 0 && pick < static_cast<int>(npc->npcRelationships.size())
                                                ? npc->npcRelationships[pick]
                                                : nullptr;
            // The other party may have left the world since the record was made, and a lukewarm
            // relationship has no key. Either way the text stays empty and the search goes on to
            // gossip.
            if (record && record->other.get()) {
                const String key = relationshipKey(*record);
                if (!key.empty())
                    text = LocalizationSystem::makeKey(key, "%s",
                                                       getEntityDisplayName(record->other.get()).c_str());
            }
            if (!text.empty())
                return;
        }
    } else if (greeting) {
        // Someone new always introduces themselves first; one with nothing
        // to introduce itself with (a monster) goes on to its lines, never
        // sending an empty key.
        const String introKey = introKeyOf(*npc);
        // Marked before the key is examined, so an NPC without an introduction counts as known too
        // and can talk about its relationships at the next greeting.
        player->setNpcIntroduced(npc, true);
        if (!introKey.empty()) {
            text = LocalizationSystem::makeKey(introKey, "%s %s %s", playerName.c_str(), npcName.c_str(),
                                               levelZeroName().c_str());
            return;
        }
    }

    // Gossip that is found ends the search with line still null, which keeps triggerNpcChat from
    // spreading the same gossip again.
    if (greeting && randomFloat(1.0f, 0) < settings.dynamicChatChance &&
        pickDynamicChat(player, npc->getCovenant(), npcType, true, npcName, text))
        return;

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
    // With no matching line, or only lines of weight 0, the NPC says nothing: text stays empty.
    if (!(total > 0.0f))
        return;
    const int pick = randomWeightedIndex(weights, 0);
    if (pick < 0)
        return;
    NpcChat* chosen = eligible[pick];
    const String said = chosen->getRandomText();
    if (said.empty())
        return;
    // A dynamic line goes out bare, because triggerNpcChat adds the event's arguments later. Other
    // lines get the player, the NPC and the name of level 0 now.
    text = chosen->dynamic ? said
                           : LocalizationSystem::makeKey(said, "%s %s %s", playerName.c_str(),
                                                         npcName.c_str(), levelZeroName().c_str());
    if (line)
        *line = chosen;
}

void Game::triggerNpcChat(int npcType, const String& eventKey, const String& arguments, bool greeting,
                          Player* player, Covenant* covenant)
{
    // Lines are chosen for the first player when the event is nobody's;
    // the gossip is then for every player.
    Player* listener = player ? player : getPlayer(0);
    if (!listener)
        return;
    Array<Actor*> speakers;
    for (const SafePtr<Actor>& slot : town.townNpcs)
        speakers.push_back(slot.get());
    // May add a null, when the covenant offers no planet or one that is no actor; the loop below
    // skips it like an empty town slot.
    if (covenant)
        speakers.push_back(dynamic_cast<Actor*>(covenant->getRandomPlanet(nullptr)));

    // Hashed once for all speakers, and without regard to case.
    const int hash = hashStringNoCase(eventKey);
    for (Actor* speaker : speakers) {
        // NpcTypeNone lets every speaker try; any other value keeps only NPCs of that type.
        if (!speaker || (npcType != NpcTypeNone && speaker->getNpcType() != npcType))
            continue;
        String text;
        NpcChat* line = nullptr;
        chooseNpcChat(speaker, listener, greeting, eventKey, hash, text, &line);
        // Only one of the speaker's own lines can become gossip. Introductions, relationship
        // remarks and repeated gossip leave line null and stop here, as does a line whose
        // dynamicChance is 0.
        if (text.empty() || !line || !(line->dynamicChance > 0.0f) ||
            !(randomFloat(1.0f, 0) < line->dynamicChance))
            continue;
        // A line used as written is a key still waiting for the event's
        // arguments; any other already carries its own.
        const String gossip = line->dynamic ? LocalizationSystem::makeKeyWithArgs(text, arguments) : text;
        addDynamicChat(static_cast<NpcType>(speaker->getNpcType()), gossip, line->dynamicTimeLimit, player,
                       covenant);
    }
}

void Game::getNpcChat(Player* player)
{
    Actor* npc = player ? dynamic_cast<Actor*>(player->getCurrentTarget()) : nullptr;
    if (!npc)
        return;
    String text;
    // The last text shown is kept on the player, and a new one is drawn until it differs, ignoring
    // case. An NPC with a single line uses up all the tries and then repeats itself, so the player
    // still gets an answer.
    for (int i = 0; i < greetingTries; ++i) {
        chooseNpcChat(npc, player, true, String(), 0, text, nullptr);
        if (text.compareNoCase(player->npcChatText) != 0)
            break;
    }
    player->npcChatText = text;
    // Quoted so that a text with spaces stays one argument of the command.
    news.sendToPlayer(player, "npcChat " + CommandSystem::quoteArgument(text));
}

// ---- Roommates ----

void Game::pairRoommateSpouses()
{
    if (!gWorld || !gGameRules || !gFactionSystem)
        return;
    // No two points of a block lie further apart than its diagonal: a block of 30 by 40 gives 50.
    // The search therefore reaches everyone under the same roof, and the grid cell test below
    // drops the neighbours it also catches.
    const float diagonal = std::hypot(gGameRules->blockWidth, gGameRules->blockHeight);
    const float chance = gGameRules->roommateSpouseChance;
    for (const SafePtr<Actor>& slot : town.townNpcs) {
        Actor* npc = slot.get();
        if (!npc)
            continue;
        int level = -1, cell = -1;
        gWorld->getGridCell(npc->getPosition(), level, cell);
        Array<Entity*> near;
        getEntitiesInRadius(npc->getPosition(), diagonal, false, near);
        for (Entity* entity : near) {
            auto* other = dynamic_cast<Actor*>(entity);
            // Needs two different NPCs of opposite sex. The other one need not be in the town's
            // list, only near.
            if (!other || other == npc || !other->isNpc() || other->isMale() == npc->isMale())
                continue;
            int otherLevel = -1, otherCell = -1;
            gWorld->getGridCell(other->getPosition(), otherLevel, otherCell);
            // Level and cell must both agree, as the same cell number can occur on two levels.
            if (otherLevel != level || otherCell != cell)
                continue;
            // Rolled once from each side when both are town NPCs: with a chance of 0.25 such a
            // couple has 1 - 0.75 * 0.75, about 0.44, of at least one roll succeeding.
            if (chance > 0.0f && randomFloat(1.0f, 0) < chance)
                gFactionSystem->marry(npc, other, true);
        }
    }
}
