// The special mechanics of the quest kinds: recruits, rescues, thieves,
// money theft, supply multipliers, sieges, monster groups, followers,
// trigger objects, used objects, pending items and guards, attackers,
// escorts, covenant payments, solved bits, skipping and chaining.
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/EventSystem.h"
#include "core/MathUtil.h"
#include "core/Money.h"
#include "core/RandomGenerator.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Damage.h"
#include "server/entities/ItemGround.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "server/quests/QuestServerKind.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "shared/quests/QuestTextHelpers.h"

namespace {

// Rings searched for a free spot next to the recruit's town place.
const int recruitSearchRings = 4;
// The rescued NPC fades out over this time.
const float rescueFadeSeconds = 5.0f;
const float thiefEffectSeconds = 5.0f;
// Thieves rob the living they would attack this close to them.
const float moneyTheftRange = 100.0f;
const int moneyTheftSearchFlags = Game::SearchHostileTargets | Game::SearchOnlyLiving;
const float siegeAreaRadius = 300.0f;
const float triggerFadeSeconds = 1.0f;
// A triggered object is deleted this long after its trigger.
const float triggerDeleteDelay = 5.0f;
// An escort follows through a gate from this close to its start.
const float escortGateRange = 400.0f;
const int relationCauseQuest = 9;
// How far the search for a free spot beside the host may go when a meeting's guest is brought
// over, the same argument that recruitSearchRings fills for recruits.
const int meetingBringSteps = 10;
// Draws of the world's play.
const int playStream = 0;

// The one text every player reads, as news of the covenant (type 8 with the
// giver's covenant): dropped for a covenant the players never met.
void announceForCovenant(const String& text, Covenant* covenant)
{
    if (gGame)
        gGame->getNews().sendCovenantMessage(text, WorldNews::MessageCovenantNews, covenant, 0);
}

// Unlike announceForCovenant, this ties the text to no covenant; rescue news about a new town NPC
// goes out this way.
void broadcast(const String& text, int type)
{
    if (gGame)
        gGame->getNews().broadcastMessage(text, type, true, 0, -1, -1);
}

// Returns null when there is no event system or the name is not registered, so callers must test
// the result before queueing it. Each call creates a separate event, so one is needed per entity
// and per delay.
Event* makeNamedEvent(const char* name)
{
    if (!gEventSystem)
        return nullptr;
    Event* type = gEventSystem->findEvent(name);
    return type ? gEventSystem->createEvent(type) : nullptr;
}

} // namespace

// ---- Recruits ----

bool Quest::placeRecruit()
{
    // The cast fails both for an empty npc1 and for an entity that is no Actor. In either case the
    // quest is left as it was.
    auto* recruit = dynamic_cast<Actor*>(npc1.get());
    if (!recruit || !gGame || !gWorld)
        return false;
    // A town without a recruit slot gives -1, and the recruit's present position then serves as
    // the spot to search around.
    const int slot = gGame->getTown().getTownNpcSlotOfType(NpcTypeRecruit);
    const Position spot = slot != -1 ? gWorld->getNpcPosition(slot) : recruit->getPosition();
    // The place starts as the spot itself, so the recruit still gets a usable position if the
    // search writes nothing to it.
    Position place = spot;
    entityTable()->findOpenPosition(spot, recruitSearchRings, place, recruit, false, false, false, 0);
    recruit->setPosition(place);
    recruit->setPreviousPosition(place);
    recruit->faceTowards(spot, false);
    recruit->setNameSeed(nameSeeds[0]);
    recruit->setQuestMonster(true);
    recruit->recruitable = true;
    if (DatabaseEntry* enhancement = gDatabase ? gDatabase->findEntry("EnhancementRecruitBasic") : nullptr)
        recruit->addStatusEffect(enhancement, recruit, 1, 0);
    // A recruit the world already holds only moves.
    if (recruit->getEntityNumber() == -1 && entityTable()->addEntity(recruit) == -1) {
        // The reference is dropped before the delete so that npc1 is not left on a freed actor.
        // The entity table did not take the recruit, so it is freed here. After this false npc1 is
        // empty, while the false at the top leaves it untouched.
        npc1 = nullptr;
        delete recruit;
        return false;
    }
    return true;
}

// Only a recruit quest makes news and lets go of its NPC, but the solved mark at the end is set
// for every quest type.
void Quest::onRecruitedElsewhere(Covenant* covenant)
{
    if (questType == QuestTypeRecruit && gGame) {
        // Both names are built while npc1 is still set, because the message needs the recruit that
        // is released further down.
        const String covenantName = covenant ? gGame->getCovenantName(covenant->covenantIndex) : String();
        const String recruitName = worldNews()->getEntityDisplayName(npc1.get());
        announceForCovenant(LocalizationSystem::makeKey("QuestSolvedRecruitOtherCovenant", "%s %s",
                                                        covenantName.c_str(), recruitName.c_str()),
                            getNpcCovenant(0));
        gGame->getCovenants().clearCovenantQuestCopies();
        npc1 = nullptr;
    }
    solved = true;
}

// ---- Rescue ----

bool Quest::rescue(Entity* npc, Player* player, bool skipSafety)
{
    // The order matters: the target check and the safety check come first and change nothing, then
    // the quest is completed, the class unlocked, and last the kind's own handler moves or fades
    // the NPC. False comes back both for a refused rescue and for an NPC that goes home; true
    // means that it fades away.
    if (!npc || !gGame || !isRescueTarget(npc))
        return false;
    const float safeRange = definition ? definition->safeRange : 0.0f;
    if (!skipSafety) {
        bool watched = entityTable()->isSeenByActor(npc, safeRange);
        // For these kinds the kidnapper's distance is enough and it need not see the NPC. With a
        // safeRange of 200, a kidnapper at exactly 200 still blocks the rescue and one at 201 does
        // not.
        if (!watched && questServerKind(questType).kidnapperWatchesRescue) {
            const Entity* kidnapper =
                gGame->getEntityTable().findEntityOfMonsterType(getTargetMonsterType(0), -1);
            watched = kidnapper && kidnapper->getDistanceTo(npc, false) <= safeRange;
        }
        if (watched) {
            if (player)
                gGame->getNews().sendMessageToPlayer(player, "$$QuestRescueNotSafe$$", WorldNews::MessageRefused, true, 0,
                                           -1, -1);
            return false;
        }
    }
    // From here on the rescue counts. The NPC is still untouched at this point, which unlockClass
    // relies on to read its class.
    gGame->getQuestBoard().completeQuestForPlayers(index);
    if (definition && definition->unlockClass)
        unlockClass(npc, player);
    // The table entry of the quest type picks the handler, such as rescuedGoesHome or
    // rescuedLeaves, and its result is passed straight to the caller.
    return (this->*questServerKind(questType).rescued)(npc);
}

// A kidnapped town NPC goes back home and stays in the world.
bool Quest::rescuedGoesHome(Entity* npc)
{
    auto* actor = dynamic_cast<Actor*>(npc);
    if (actor) {
        if (gWorld) {
            // For this kind subjectIndex is the NPC's town slot. The home position is set together
            // with the warp, so the place of captivity does not remain its home.
            const Position home = gWorld->getNpcPosition(subjectIndex);
            actor->warp(home, false);
            actor->setHomePosition(home);
        }
        // With both marks cleared the actor is an ordinary town NPC again and no longer carries
        // the state of a rescue target.
        actor->setFlag(EntityFlagRescue, false);
        actor->setQuestMonster(false);
        gGame->getTownChat().triggerNpcChat(actor->getNpcType(), "RescuedMe", getNameText(0));
    }
    return false;
}

// Any other rescued NPC thanks the town, may join it, and fades away.
bool Quest::rescuedLeaves(Entity* npc)
{
    gGame->getTownChat().triggerNpcChat(NpcTypeNone, "RescuedNpc", getNameText(0), false, nullptr, getNpcCovenant(0));
    if (definition && definition->addNpcToTown)
        addNewTownNpc(npc);
    // The fade comes last because addNewTownNpc copies look and name from this entity.
    npc->fadeRemove(rescueFadeSeconds);
    return true;
}

// The rescued entity itself does not join the town. A new NPC is made from its type's
// nonQuestVersion in a replaceable slot and then given the same appearance and name seed. If there
// is no slot, no such type or no new NPC, nothing is announced and the rescue still stands.
void Quest::addNewTownNpc(Entity* rescued)
{
    auto* source = dynamic_cast<Actor*>(rescued);
    if (!source || !gGame || !gWorld)
        return;
    const int slot = gGame->getTown().findReplaceableTownNpc(NpcTypeNormal);
    if (slot == -1)
        return;
    MonsterType* type = source->getMonsterType() ? source->getMonsterType()->nonQuestVersion : nullptr;
    if (!type)
        return;
    Actor* npc = gGame->getTown().createTownNpcForSlot(slot, type);
    if (!npc)
        return;
    npc->copyAppearance(*source);
    npc->setNameSeed(source->getNameSeed());
    // The name is looked up after the seed has been copied, so the announcement uses the new NPC's
    // final name.
    const String name = worldNews()->getEntityDisplayName(npc, true);
    broadcast(LocalizationSystem::makeKey("QuestNewNpcAnnouncement", "%s %s", name.c_str(),
                                          gWorld->getLevelName(0).c_str()),
              WorldNews::MessageOwnNews);
}

// The unlock is written to the world state under the class name, not to the player who made the
// rescue. An NPC without a character class unlocks nothing.
void Quest::unlockClass(Entity* rescued, Player*)
{
    const auto* sentient = dynamic_cast<const Sentient*>(rescued);
    const CharacterClass* characterClass = sentient ? sentient->getCharacterClass() : nullptr;
    if (characterClass && gGame)
        gGame->getWorldState().addUnlock(characterClass->getName());
}

// ---- Thieves ----

void Quest::thiefSteals()
{
    // The thief only has to exist; the goods come from the vendor in town slot subjectIndex. A
    // slot that holds no Vendor ends the theft without news.
    if (!npc1.get() || !gGame || !definition)
        return;
    auto* vendor = dynamic_cast<Vendor*>(gGame->getTown().getTownNpc(subjectIndex));
    if (!vendor)
        return;
    const int wanted = randomIntRange(definition->minItemsStolen, definition->maxItemsStolen, playStream);
    long long value = 0;
    // The vendor may hand over fewer items than wanted, so everything below works with the number
    // taken and with the total worth returned through value.
    const int taken = vendor->stealRandomItems(wanted, value);
    if (taken <= 0 || value <= 0)
        return;
    // The worth is summed in 64 bits but formatMoney gets an int, so it is capped first:
    // 3000000000 becomes 2147483647 instead of wrapping to a negative sum.
    const int money = static_cast<int>(std::min<long long>(value, 2147483647LL));
    const String vendorName = worldNews()->getEntityDisplayName(vendor);
    announceForCovenant(LocalizationSystem::makeKey("QuestThiefItemsStolen", "%d %s %s %s", taken,
                                                    questtext::plural(taken).c_str(),
                                                    formatMoney(money).c_str(), vendorName.c_str()),
                        getNpcCovenant(0));
    // The counter adds up over repeated thefts, and thiefWins reports it as the whole haul. Two
    // thefts of 3 and 4 items give 7.
    counter += taken;
    // The change grows with the number of items: with specificHappinessChange at -2, three stolen
    // items change the vendor's happiness by -6.
    vendor->changeHappiness(static_cast<float>(taken) * definition->specificHappinessChange);
}

void Quest::thiefDisappears()
{
    Entity* thief = npc1.get();
    if (!thief || !gGame)
        return;
    // The effect is spawned before the thief is moved, since it takes the thief's present
    // position.
    if (definition && !definition->effectModelName.empty())
        entityTable()->spawnEffect(definition->effectModelName, thief->getPosition(), thiefEffectSeconds);
    // Level -1 takes the thief off the levels without deleting it, so npc1 still refers to it and
    // thiefHidden records the state.
    thief->setPosition(Position(-1, Vector2(0.0f, 0.0f)));
    announceForCovenant("$$QuestThiefDisappeared$$", getNpcCovenant(0));
    thiefHidden = true;
}

void Quest::thiefWins()
{
    if (!gGame)
        return;
    // The covenant is read before the thief's NPCs go.
    Covenant* covenant = getNpcCovenant(0);
    fail(false);
    // The reason is set after fail, so it stands whatever fail itself has stored there.
    failReason = QuestFailEnemyObjective;
    removeNpcs(false);
    announceForCovenant(
        LocalizationSystem::makeKey("QuestThiefWins", "%d %s", counter, questtext::plural(counter).c_str()),
        covenant);
    // The index is copied because deleteQuestIfUnused may delete this very quest; no member may be
    // touched after that call.
    const int at = index;
    gGame->getQuestBoard().failQuestForPlayers(at);
    gGame->getQuestBoard().deleteQuestIfUnused(at);
}

// At most one theft happens per call: the first thief that finds a victim with something to take
// ends the whole search. Thieves are tried in the order of the entities list.
void Quest::stealMoney()
{
    if (!gGame)
        return;
    for (size_t i = 0; i < entities.size(); ++i) {
        auto* thief = dynamic_cast<Actor*>(entities[i].get());
        if (!thief)
            continue;
        Array<Entity*> near;
        entityTable()->findEntitiesNear(thief, moneyTheftRange, moneyTheftSearchFlags, false, near);
        for (Entity* candidate : near) {
            auto* victim = dynamic_cast<Actor*>(candidate);
            if (!victim || victim == thief || !victim->isNpc())
                continue;
            // Money the victim carries goes first and is taken whole. Only a planet with none of
            // its own leads on to its covenant's treasury.
            const int money = victim->getStat(StatMoney);
            if (money > 0) {
                victim->setStat(StatMoney, 0);
                thief->setStat(StatMoney, thief->getStat(StatMoney) + money);
                return;
            }
            Covenant* covenant = victim->isPlanet() ? victim->getCovenant() : nullptr;
            if (!covenant)
                continue;
            // The loot is one round of the planet's production, rounded up, but no more than the
            // covenant has. A production of 12.3 counts as 13, and with 8 in the treasury the
            // thief gets 8.
            const int production =
                static_cast<int>(std::ceil(victim->getMoneyProduction(victim->getPopulation(), true)));
            const int loot = std::min(production, covenant->getStat(CovenantStatMoney));
            if (loot == 0)
                continue;
            thief->setStat(StatMoney, thief->getStat(StatMoney) + loot);
            covenant->setStat(CovenantStatMoney, covenant->getStat(CovenantStatMoney) - loot);
            return;
        }
    }
}

// ---- Supply, siege, groups and followers ----

void Quest::setSupplyMult(float oldMult, float newMult)
{
    // The world multiplier is a product shared by several sources, so this quest first divides out
    // its old share and then multiplies in the new one. With a world value of 1.5, an old share of
    // 1.5, a new one of 2.0 and a maxMult of 1.8, the world goes to 1.0 and then to 1.8.
    if (!gGame || !definition)
        return;
    String text;
    if (subjectIndex >= 0 && subjectIndex < static_cast<int>(definition->textList.size()))
        text = definition->textList[subjectIndex];
    // The kind of supply is read from the text picked by subjectIndex: a text with "Food" or
    // "food" in it selects the food multiplier, and anything else, even a missing text, the other
    // one.
    const bool food = text.find("Food") != String::npos || text.find("food") != String::npos;
    float& world = food ? gGame->getWorldState().foodSupplyMult : gGame->getWorldState().otherSupplyMult;
    // An old share of zero means there is nothing to take back, and dividing by it would ruin the
    // shared value.
    if (oldMult != 0.0f)
        world /= oldMult;
    // The capped value is what enters the world, so supplyMult, not the requested newMult, is the
    // share that has to be divided out later.
    supplyMult = std::min(newMult, definition->maxMult);
    world *= supplyMult;
}

void Quest::fireSiege()
{
    if (!gWorld)
        return;
    // Without a definition the factor is 0 and the projectiles carry damage scaled to nothing.
    const float damageMult = definition ? definition->damageMult : 0.0f;
    for (size_t i = 0; i < entities.size(); ++i) {
        auto* actor = dynamic_cast<Actor*>(entities[i].get());
        if (!actor)
            continue;
        // Each besieger draws a target of its own anywhere on level 0, so one call spreads the
        // shots instead of aiming them at one place.
        const Position target = gWorld->getRandomLevelPosition(0);
        Damage damage;
        actor->getDamage(nullptr, nullptr, damage);
        damage.scale(damageMult);
        actor->fireProjectile("ProjSiege", damage, false, false, actor, nullptr, target, nullptr, 1,
                              siegeAreaRadius, damage, nullptr, nullptr, 0.0f, false, false, nullptr, 1.0f);
    }
}

namespace {

// The monster gets a quest of its own, a random place on its level and no
// group any more.
void sendMonsterOff(Actor* monster)
{
    if (!monster || !gGame || !gWorld)
        return;
    gGame->getQuestBoard().createQuestOfType(QuestTypeUniqueMonsterSpotted, monster, nullptr);
    monster->warp(gWorld->getRandomLevelPosition(monster->getPosition().level), false);
    monster->setLeader(nullptr);
    monster->removeAllFollowers();
}

} // namespace

void Quest::splitGroup()
{
    if (!gGame)
        return;
    // A goal with a count of 0 is one whose monster has not been killed yet. Fewer than two of
    // them leave no group to split, and the quest goes on unchanged.
    Array<int> open;
    for (size_t i = 0; i < goals.size(); ++i)
        if (goals[i].count == 0)
            open.push_back(static_cast<int>(i));
    if (open.size() < 2)
        return;
    for (int goal : open) {
        auto* monster = dynamic_cast<Actor*>(
            gGame->getEntityTable().findEntityOfMonsterType(goals[goal].monsterType, -1));
        // A goal whose monster is not found or is already dead is passed over; the split still
        // goes on for the others.
        if (monster && monster->isAlive())
            sendMonsterOff(monster);
    }
    announceForCovenant(LocalizationSystem::makeKey("QuestEventGroupSplit", "%s",
                                                    getTargetName(false, false, 0, false, 1).c_str()),
                        getNpcCovenant(0));
    // Obsolete only: none of a failure's own consequences follow.
    QuestBase::fail(true);
    npc1 = nullptr;
    const int at = index;
    gGame->getQuestBoard().failQuestForPlayers(at);
    gGame->getQuestBoard().deleteQuestIfUnused(at);
}

void Quest::onGroupBroken()
{
    if (!gGame)
        return;
    auto* second = dynamic_cast<Actor*>(npc2.get());
    auto* third = dynamic_cast<Actor*>(npc3.get());
    // Both states are taken once at the start, so creating the child quests below cannot change
    // who counts as a survivor.
    const bool secondAlive = second && second->isAlive();
    const bool thirdAlive = third && third->isAlive();
    if (goals.size() >= 2) {
        // Copies, not references, because the goals are overwritten for each child quest and must
        // be put back afterwards. With goals A and B, the second monster's child sees A alone, the
        // third's sees B alone, and this quest ends with A and B again.
        const QuestGoal first = goals[0];
        const QuestGoal other = goals[1];
        if (secondAlive) {
            // The child takes goal 0's target while goal 1's is hidden.
            goals[1].monsterType = nullptr;
            gGame->getQuestBoard().createQuestOfType(QuestTypeWarAgainstBarbarians, second, nullptr);
            goals[1] = other;
        }
        if (thirdAlive) {
            goals[0] = other;
            goals[1].monsterType = nullptr;
            gGame->getQuestBoard().createQuestOfType(QuestTypeWarAgainstBarbarians, third, nullptr);
            goals[0] = first;
            goals[1] = other;
        }
    }
    if (secondAlive)
        sendMonsterOff(second);
    // Each survivor is released once it has been sent off, so the failure below works on a quest
    // that no longer holds it.
    npc2 = nullptr;
    if (thirdAlive)
        sendMonsterOff(third);
    npc3 = nullptr;
    fail(false);
    failReason = QuestFailEnemyObjective;
    const int at = index;
    gGame->getQuestBoard().failQuestForPlayers(at);
    gGame->getQuestBoard().deleteQuestIfUnused(at);
}

void Quest::killRandomFollower(Entity* entity)
{
    auto* planet = dynamic_cast<Sentient*>(entity);
    if (!planet || !planet->isPlanet() || !gGame)
        return;
    Array<Sentient*> followers;
    planet->getFollowers(followers);
    if (followers.empty())
        return;
    // One draw only: if it falls on a follower that is itself a planet, nobody dies this time.
    Sentient* victim = followers[randomInt(static_cast<int>(followers.size()), playStream)];
    if (!victim || victim->isPlanet())
        return;
    // It dies in its next update.
    victim->setHealth(0);
    if (!definition)
        return;
    const String text = LocalizationSystem::makeKeyWithArgs(
        definition->eventText,
        LocalizationSystem::makeArgs("%s %s", worldNews()->getEntityDisplayName(npc1.get(), true).c_str(),
                                     worldNews()->getEntityDisplayName(victim, true).c_str()));
    announceForCovenant(text, getNpcCovenant(0));
}

// ---- Trigger objects and used objects ----

void Quest::onTriggerTouched(Entity*, Entity* entity)
{
    // Players' copies are left out so that one touch counts once, on the world's quest. Copies get
    // their news through updateQuestForPlayers.
    if (isCopy || !isOpen() || questType != QuestTypeTrigger || !definition || !gGame)
        return;
    const int at = findEntity(entity);
    if (at == -1)
        return;
    // With a triggerSpawn the touched object is replaced: the new one appears at its position and
    // joins the quest, and the old one goes at once. Without it the object can only fade.
    if (definition->triggerSpawn) {
        if (Entity* spawned =
                gGame->getLevelSpawning().spawnObjectByName(definition->triggerSpawn->getName(), entity->getPosition(), false))
            addEntity(spawned);
        if (definition->triggerObject)
            entityTable()->removeEntity(entity, false);
    } else if (definition->triggerObject && definition->triggerObjectFade) {
        entity->fadeRemove(triggerFadeSeconds);
    }
    // The slot is emptied, not erased, so other indexes stay valid. A further touch of the same
    // object is no longer found by findEntity and does not count again.
    entities[at] = nullptr;
    --entityCount;
    if (progress < required) {
        ++progress;
        updateCompleted();
    }
    gGame->getQuestBoard().updateQuestForPlayers(index);
    // This runs when exactly one step is missing. With required at 5 it is the fourth touch:
    // progress is 4, and 4 + 1 equals 5.
    if (definition->triggerSpawnedStartTime > 0.0f && required == progress + 1) {
        int k = 0;
        for (SafePtr<Entity>& slot : entities) {
            Entity* left = slot.get();
            if (!left)
                continue;
            // The objects go off one after another. With a start time of 2 and a next time of 0.5
            // they fire after 2, 2.5 and 3 seconds and are deleted after 7, 7.5 and 8. Empty slots
            // do not advance k, so they leave no gap in the row.
            const float t = static_cast<float>(k) * definition->triggerSpawnedNextTime +
                            definition->triggerSpawnedStartTime;
            left->setTriggerName("TriggeredByEvent");
            if (Event* fire = makeNamedEvent("trigger"))
                left->queueEvent(fire, t);
            if (Event* removal = makeNamedEvent("delete"))
                left->queueEvent(removal, t + triggerDeleteDelay);
            ++k;
        }
    }
    if (isComplete(true))
        gGame->getQuestBoard().completeQuestForPlayers(index);
}

void Quest::onTriggerEvent(Entity* user, Entity* entity)
{
    if (!isCopy && isOpen() && questType == QuestTypeTrigger)
        onTriggerTouched(user, entity);
}

void Quest::onObjectUsed(Entity* user, Entity* entity)
{
    // The table's handler is called without a check of entity, so null is stopped here. The
    // handlers are the used... methods at the end.
    if (isCopy || !isOpen() || !entity || !gGame)
        return;
    (this->*questServerKind(questType).objectUsed)(user, entity);
}

// ---- Pending items and guards ----

void Quest::spawnPendingItems()
{
    // This may be called at any time, from accepting, joining or loading; until the level is
    // loaded it does nothing and the items stay pending.
    if (!itemsPending || !gWorld || !gWorld->isLevelLoaded(levelIndex) || !gSpawnSystem)
        return;
    if (questType != QuestTypeLevelQuestItem && questType != QuestTypePoisonedSupply)
        return;
    Level* level = gWorld->getLevel(levelIndex);
    if (!level || !itemEntry)
        return;
    int wanted = required;
    if (definition &&
        (definition->spawnExtrasMinPercent > 0.0f || definition->spawnExtrasMaxPercent > 0.0f)) {
        // The extras are a random share on top of the required number, rounded up. With 10
        // required and a draw of 0.25 the sum is 12.5, so 13 are wanted.
        const float r =
            randomRange(definition->spawnExtrasMinPercent, definition->spawnExtrasMaxPercent, playStream);
        wanted = static_cast<int>(std::ceil((1.0f + r) * static_cast<float>(required)));
    }
    int placed = 0;
    for (int i = 0; i < wanted; ++i) {
        ItemBase* item = gSpawnSystem->createItemFromSpawnList(getItemLevel(), itemEntry, 0);
        if (!item)
            continue;
        ItemGround* ground =
            ItemGround::dropItem(level->getRandomPosition(), item, true, false, false, false);
        if (!ground)
            continue;
        addEntity(ground);
        ++placed;
    }
    // Items that fail to appear are skipped, so the number placed decides. Below the required
    // number the flag stays set and a later call tries again.
    if (placed >= required)
        itemsPending = false;
}

void Quest::onPlayerJoined(Player* player)
{
    // A joining player brings out the items only if they hold this quest, as nobody else needs
    // them on the level.
    if (itemsPending && player && player->holdsQuest(index))
        spawnPendingItems();
}

void Quest::onLevelLoaded(int loadedLevel)
{
    if (loadedLevel != levelIndex || !gGame)
        return;
    // Pending items wait until some journal holds the quest. Guards have no such condition, but
    // they are looked at only when no items are pending.
    if (itemsPending) {
        if (gGame->getQuestBoard().isQuestInAnyJournal(index))
            spawnPendingItems();
    } else if (guardSpawnSlot != -1) {
        spawnGuards();
    }
    auto* host = dynamic_cast<Actor*>(npc1.get());
    auto* guest = dynamic_cast<Actor*>(npc2.get());
    const Entity* third = npc3.get();
    // The guest is brought beside the host only while guest and third NPC both live; the host
    // merely has to be there. The guest's home moves along with it.
    if (questType == QuestTypeMeeting && host && guest && guest->isAlive() && third && third->isAlive()) {
        Position place = host->getPosition();
        entityTable()->findOpenPosition(host->getPosition(), meetingBringSteps, place, guest, false, false,
                                        false, 0);
        guest->warp(place, false);
        guest->setHomePosition(place);
    }
}

void Quest::announceAccepted(Player* player)
{
    if (!player || !gGame)
        return;
    const String title = getTitleText(false, Position(), false, false);
    gGame->getNews().sendMessageToPlayer(player, LocalizationSystem::makeKey("QuestAccepted", "%s", title.c_str()),
                               WorldNews::MessageForeignNews, true, 0, -1, -1);
    // The level may already be loaded when the quest is accepted, in which case onLevelLoaded has
    // passed without placing anything.
    if (itemsPending)
        spawnPendingItems();
}

void Quest::spawnGuards()
{
    if (guardSpawnSlot == -1 || !gWorld || !gWorld->isLevelLoaded(levelIndex) || !gSpawnSystem)
        return;
    gSpawnSystem->spawnBlock(levelIndex, guardSpawnSlot, true, false);
    // Clearing the slot makes the guards a one-time spawn, since this method and onLevelLoaded
    // both take -1 as nothing to do.
    guardSpawnSlot = -1;
}

// ---- Attackers and escorts ----

void Quest::addAttacker(Actor* actor)
{
    if (!actor)
        return;
    makeQuestActor(actor, false);
    addEntity(actor);
}

void Quest::onFollowerSpawned(Entity* follower, Entity* leader)
{
    // The leader must already be one of this quest's entities. An accepted follower is added to
    // them, so followers it leads later qualify as well.
    auto* actor = dynamic_cast<Actor*>(follower);
    if (!actor || questType != QuestTypeTownAttack || findEntity(leader) == -1)
        return;
    addAttacker(actor);
    makeQuestActor(actor, true);
}

bool Quest::startEscort(Player* player, Entity* npc)
{
    if (!player || !isEscortedBy(npc) || !player->holdsQuest(index))
        return false;
    auto* follower = dynamic_cast<Sentient*>(npc);
    if (!follower)
        return false;
    if (follower->getLeader() != player)
        player->addFollower(follower, -1);
    // The second look at the leader catches a player who could not take the follower. Only an NPC
    // that really follows gets the escort flag; one that already did counts as a success.
    if (follower->getLeader() != player)
        return false;
    follower->setFlag(EntityFlagEscorted, true);
    return true;
}

void Quest::onGateUsed(Player* player, const Position& from, const Position& to)
{
    Entity* escorted = npc1.get();
    if (questType != QuestTypeEscort || !escorted || !player || !player->holdsQuest(index))
        return;
    const Position& at = escorted->getPosition();
    // Distances mean nothing between levels, so an NPC on another level stays where it is.
    if (at.level != from.level)
        return;
    const float dx = at.x - from.x;
    const float dy = at.y - from.y;
    // Measured from the gate's start, not from the player. An NPC 300 and 200 away on the axes is
    // about 361 off and comes along; at 300 and 300 it is about 424 off and stays behind.
    if (std::sqrt(dx * dx + dy * dy) <= escortGateRange)
        escorted->teleportNear(to);
}

void Quest::onPlayerTeleported(Player* player, const Position& from, const Position& to)
{
    // A teleport carries the escorted NPC under the same conditions as a gate.
    onGateUsed(player, from, to);
}

// ---- Covenant reward ----

void Quest::payRelationReward(Covenant* covenant)
{
    // A covenant that solves a quest of its own giver gets neither money nor relation.
    Covenant* giverCovenantOf = getNpcCovenant(0);
    if (!giverCovenantOf || !covenant || giverCovenantOf == covenant || !gGameRules)
        return;
    const int reward = getMoneyReward(false);
    // Money moves only where vendors use real money, and the giver's side is charged only if
    // covenants pay for quests; otherwise the reward is new money. The relation change below
    // happens in both cases.
    if (reward != 0 && gGameRules->vendorsUseRealMoney) {
        covenant->earnMoney(reward, nullptr);
        if (gGameRules->covenantsPayForQuests)
            giverCovenantOf->spendMoney(reward, nullptr, -gGameRules->maxMoney);
    }
    giverCovenantOf->changeRelationSigned(covenant->covenantIndex,
                                          definition ? definition->relationReward : 0.0f, relationCauseQuest);
}

// ---- Solved bits and skipping ----

namespace {

// setSolvedBit and isSolvedByPlayer must both go through this value, or one would read a different
// bit than the other has written.
int worldDifficulty()
{
    return gWorld ? gWorld->getDifficulty() : 0;
}

} // namespace

void Quest::setSolvedBit(Player* player)
{
    if (!hasSolvedBit() || !gGame)
        return;
    const int bit = QuestBase::getQuestSolvedBit(worldDifficulty());
    // With shared bits every player in the roster gets the flag and the argument is not needed;
    // otherwise it goes to the given player alone.
    if (gGameRules && gGameRules->shouldShareQuestBits) {
        for (int slot = 0; slot < gGame->getPlayerRoster().getNumPlayerSlots(); ++slot)
            if (Player* each = playerRoster()->getPlayer(slot))
                each->setStateFlag(bit, true);
    } else if (player) {
        player->setStateFlag(bit, true);
    }
}

bool Quest::isSolvedByPlayer(const Player* player) const
{
    return player && hasSolvedBit() && player->hasStateFlag(QuestBase::getQuestSolvedBit(worldDifficulty()));
}

void Quest::skip(Player* player)
{
    // Only a quest this player has solved before can be skipped, so the bit from setSolvedBit is
    // the ticket.
    if (!isSolvedByPlayer(player) || !gGame)
        return;
    const String title = getTitleText(false, Position(), false, false);
    gGame->getNews().sendMessageToPlayer(player, LocalizationSystem::makeKey("QuestSkipped", "%s", title.c_str()),
                               WorldNews::MessageForeignNews, true, 0, -1, -1);
    if (questType == QuestTypeLevelQuestItem)
        removeEntities();
    removeNpcs(false);
    // The next quest is started while this one still exists, because the chain is read from its
    // definition.
    startNextQuest();
    const int at = index;
    // Starting the next quest may already have taken this one off the board. In that case its
    // place is not touched again.
    if (questBoard()->getQuest(at) != this)
        return;
    // Other holders lose their copy with the world quest, so none keeps an
    // index a new quest may take.
    if (gGame->getQuestBoard().isQuestInAnyJournal(at)) {
        obsolete = true;
        gGame->getQuestBoard().failQuestForPlayers(at);
        for (int slot = 0; slot < gGame->getPlayerRoster().getNumPlayerSlots(); ++slot)
            if (Player* holder = playerRoster()->getPlayer(slot))
                holder->clearQuestCopy(at);
    }
    // This deletes the quest the method runs on, so it has to stay the last step.
    gGame->getQuestBoard().deleteQuestAt(at);
}

void Quest::onSkipped(Player* player)
{
    skip(player);
}

// ---- Chaining ----

Quest* Quest::startNextQuest()
{
    if (!definition || definition->nextQuest.empty() || !gGame || !gDatabase)
        return nullptr;
    DatabaseEntry* next = gDatabase->findEntry(definition->nextQuest);
    if (!next || !gGameRules || !gGameRules->findQuestDefinition(next))
        return nullptr;
    // The guard lives until the method returns and so spans the creation of the next quest,
    // including anything that creation starts in turn.
    QuestStartGuard guard(next->getName());
    if (!guard.allowed())
        return nullptr;
    return gGame->getQuestBoard().createRandomQuest(next, nullptr, -1, false, false);
}

void Quest::stopQuests(const Array<String>& names)
{
    if (!gGame || !gDatabase)
        return;
    for (const String& name : names) {
        DatabaseEntry* entry = gDatabase->findEntry(name);
        if (!entry || !gGameRules || !gGameRules->findQuestDefinition(entry))
            continue;
        // The size is read anew on each pass and quests are fetched by index, since failing one
        // can delete it or change the list.
        for (int i = 0; i < static_cast<int>(gGame->getQuestBoard().quests.size()); ++i) {
            Quest* other = questBoard()->getQuest(i);
            if (!other || other == this || !other->isValid() || other->failed || other->completed ||
                other->getName() != entry)
                continue;
            // A needed-item quest stops only quests of its own giver; the other types stop them
            // whoever gave them.
            if (questType == QuestTypeNeededItem && other->getGiver() != getGiver())
                continue;
            other->fail(false);
            gGame->getQuestBoard().failQuestForPlayers(i);
            gGame->getQuestBoard().deleteQuestIfUnused(i);
        }
    }
}

void Quest::startOnCovenantPlanets(const String& name)
{
    if (!gGame || !gDatabase)
        return;
    DatabaseEntry* entry = gDatabase->findEntry(name);
    Covenant* covenant = getNpcCovenant(1);
    if (!entry || !covenant || !gGameRules || !gGameRules->findQuestDefinition(entry))
        return;
    Array<Entity*> planets;
    covenant->getPlanets(planets);
    for (Entity* planet : planets) {
        // Each planet needs its own permission. The first refusal ends the whole round, and
        // planets served before it keep their quests.
        QuestStartGuard guard(name);
        if (!guard.allowed())
            return;
        gGame->getQuestBoard().createQuestWithTries(entry, planet, nullptr, nullptr, false, nullptr);
    }
}

// ---- Arrival ----

Position Quest::getRandomArrivalPosition()
{
    if (!gGameRules || !gGame)
        return Position();
    if (gGameRules->townIsFirstLevel)
        return LevelState::getFarEdgePosition();
    // The point lies on a circle of 0.95 grid around (grid, grid). With a gridSize of 100,
    // direction (1, 0) gives (195, 100) and (0, -1) gives (100, 5), so both coordinates stay
    // between 5 and 195.
    const float grid = gGameRules->gridSize;
    const Vector2 direction = randomUnitVector2(0);
    return Position(sourceLevelIndex,
                    Vector2(grid + direction.x * 0.95f * grid, grid + direction.y * 0.95f * grid));
}

// ---- objectUsed by quest type ----

void Quest::usedTreasureMap(Entity* user, Entity* entity)
{
    if (entity != chest.get())
        return;
    // With returnForReward the find only completes the quest and the reward waits for the return;
    // otherwise it is solved at once for the user.
    if (definition && definition->returnForReward)
        gGame->getQuestBoard().completeQuestForPlayers(index);
    else
        gGame->getQuestBoard().solveQuest(user, index);
}

void Quest::usedEvidence(Entity*, Entity* entity)
{
    // Evidence has no direct solving: finding it completes the quest, whatever returnForReward
    // says.
    if (entity == chest.get())
        gGame->getQuestBoard().completeQuestForPlayers(index);
}

void Quest::usedTrigger(Entity* user, Entity* entity)
{
    onTriggerTouched(user, entity);
}

// An empty handler for quest types that ignore used objects, because onObjectUsed calls the table
// entry without testing it for null.
void Quest::usedNothing(Entity*, Entity*) {}
