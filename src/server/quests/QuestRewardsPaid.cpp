// What a solved quest pays: money, score, reputation, an item, chest or
// equipment piece, faction and covenant relations, fear and legend, gifts,
// town NPCs, defences and rewards, teleport stones, goods for the vendors,
// experience and a few kind-specific effects; and how the computer-run
// covenants react to the solution.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Direction.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Chest.h"
#include "server/entities/FactionSystem.h"
#include "server/entities/ItemGround.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

// The random stream passed to each randomFloat and randomRange roll below, so adding, removing or
// reordering a roll shifts the results of the later ones.
const int playStream = 0;
// Rings searched for a free spot for the reward chest.
const int chestSearchRings = 4;
// The reward chest faces this direction value.
const int chestDirection = 5;
const float chestEffectSeconds = 30.0f;
// How far in front of the solver a personal gift appears.
const float personalGiftDistance = 100.0f;
// A town defence is set between these two distances from the solver, measured outwards from the
// town centre.
const float defenseMinDistance = 100.0f;
const float defenseMaxDistance = 200.0f;
const int defenseMaxRarity = 7;
// The statement kinds in a covenant's relation records.
const int causeRelationNpcs = 9;
// These values go into the covenants' relation records with each change, so they must stay in step
// with whatever reads the records.
const int causeQuestGiver = 8;
const int causeQuestForFriend = 2;
const int causeQuestForEnemy = 3;
// Relation levels of the faction system: hate, dislike, neutral.
const int relationLevelNeutral = 2;
const int experienceKindQuest = 2;
const int outfitMaxRarity = 4;

void broadcast(const String& text, int type)
{
    if (gGame)
        gGame->getNews().broadcastMessage(text, type, true, 0, -1, -1);
}

// A solver that is not a player gets no message, and null is harmless because the cast then yields
// null.
void tellSolver(Entity* solver, const String& text)
{
    if (auto* player = dynamic_cast<Player*>(solver))
        if (gGame)
            gGame->getNews().sendMessageToPlayer(player, text, WorldNews::MessageOwnNews, true, 0, -1, -1);
}

int worldDifficulty()
{
    return gWorld ? gWorld->getDifficulty() : 0;
}

// Declared ahead because giveRewards calls both, while their bodies follow it in the reopened
// namespace.
void placeTownDefense(const Quest& quest, Entity* solver);
void awardQuestExperience(const Quest& quest, Entity* solver);

} // namespace

// Pays out in a fixed order, each reward behind its own condition, so a definition can combine
// them freely. Nothing here marks the quest as paid: a second call would pay again, apart from the
// item held back by the solved bit.
void Quest::giveRewards(Entity* solver)
{
    if (!solver || !gGame || !gGameRules || !definition)
        return;
    const QuestDefinition& d = *definition;
    auto* player = dynamic_cast<Player*>(solver);
    auto* sentient = dynamic_cast<Sentient*>(solver);

    // Money for every player; the giver's covenant may pay it.
    const int money = getMoneyReward(true);
    // The players get the money either way. Only under the covenantsPayForQuests rule is the same
    // sum also taken from the covenant of the first NPC role; otherwise nobody is charged.
    if (money != 0) {
        gGame->getPlayerRoster().giveMoneyToPlayers(money, gGame->getVictory());
        Covenant* payer = getNpcCovenant(0);
        if (gGameRules->covenantsPayForQuests && payer)
            payer->spendMoney(money, nullptr, -gGameRules->maxMoney);
    }

    const int score = getScore();
    if (score > 0) {
        // The solver is credited directly and the roster then handles the share of the others.
        solver->setStat(StatScore, solver->getStat(StatScore) + score);
        gGame->getPlayerRoster().shareScore(solver, score);
    }

    gGame->getNews().changeReputationOfPlayers(d.reputationChangeSuccess, questLevel);

    // These three are alternatives, tried in this order. A definition with sellItem set gives no
    // armour, weapon or chest, even if the solver's current target turns out not to be a vendor.
    if (d.sellItem) {
        if (auto* vendor = dynamic_cast<Vendor*>(solver->getCurrentTarget()))
            vendor->stockItem(rewardItemEntry, -1, false);
    } else if (d.armorReward || d.weaponReward) {
        if (player)
            giveSpecificItemReward(player, d.classSkewChance);
    } else if (d.chestReward && gSpawnSystem) {
        if (Chest* chest = gSpawnSystem->createChest(-1, d.chestReward, questLevel)) {
            // The spot begins as the solver's own position, which remains the fallback if the
            // search does not change it.
            Position spot = solver->getPosition();
            entityTable()->findOpenPosition(solver->getPosition(), chestSearchRings, spot, chest, false,
                                            false, false, 0);
            chest->setPosition(spot);
            chest->setPreviousPosition(spot);
            chest->setDirection(getDirectionAngle(chestDirection), false);
            // A result of -1 means that the world did not take the chest, so it still belongs to
            // this code and has to be deleted here.
            if (entityTable()->addEntity(chest, false, true) == -1)
                delete chest;
            else
                broadcast("$$QuestChestReward$$", WorldNews::MessageOwnNews);
            if (!d.effectModelName.empty())
                entityTable()->spawnEffect(d.effectModelName, spot, chestEffectSeconds);
        }
    }

    // The item comes once per solved bit: a solver who has the bit hears
    // nothing of it.
    const bool hasBitAlready =
        hasSolvedBit() && player && player->hasStateFlag(QuestBase::getQuestSolvedBit(worldDifficulty()));
    if (d.itemReward && !hasBitAlready && gSpawnSystem) {
        RandomItemRequest request;
        request.level = questLevel;
        request.definition = d.itemReward;
        request.startRarity = d.minItemRarity;
        bool dropped = false;
        if (ItemBase* item = gSpawnSystem->createRandomItem(request)) {
            // When no ground item comes back, the item was not handed over and must be deleted
            // here or it would leak. The flag stays false as well if no item could be created, so
            // both cases lead to the same message.
            dropped = ItemGround::dropItem(solver->getPosition(), item, false, false, true, false) != nullptr;
            if (!dropped)
                delete item;
        }
        tellSolver(solver, dropped ? "$$QuestItemReward$$" : "$$QuestItemRewardNone$$");
    }

    Entity* giverEntity = getGiver();
    if (questType == QuestTypeMonsterQuest && giverEntity && gFactionSystem) {
        // The level is read before and after the change so that only the crossing into neutral is
        // announced. Going from dislike (1) to neutral (2) declares a truce; 0 to 1 or 2 to 3 says
        // nothing.
        const int before = gFactionSystem->getRelationLevel(giverEntity, solver);
        const auto* giverSentient = dynamic_cast<const Sentient*>(giverEntity);
        const int giverFaction = giverSentient ? giverSentient->getFaction() : -1;
        // The faction the relation levels count a player by.
        const int solverFaction = player     ? gFactionSystem->playerFaction
                                  : sentient ? sentient->getFaction()
                                             : -1;
        gFactionSystem->changeReputation(giverFaction, solverFaction, d.reputationChange);
        const int after = gFactionSystem->getRelationLevel(giverEntity, solver);
        if (before < relationLevelNeutral && after >= relationLevelNeutral)
            broadcast(LocalizationSystem::makeKey("QuestMonsterQuestTruce", "%s",
                                                  gFactionSystem->getFactionName(giverFaction).c_str()),
                      WorldNews::MessageOwnNews);
    }

    applyDiplomacyReactions(solver);

    if (d.fearReward != 0.0f)
        victoryState()->addFearPoints(d.fearReward);
    if (d.legendReward != 0.0f)
        victoryState()->addLegendPoints(d.legendReward);

    const float giftChance = gGameRules->personalGiftChanceFromRewardedQuest;
    // The roll must land below the chance, so 0.25 needs a value under 0.25. The cheaper tests
    // come first, and a quest without a relation reward therefore draws nothing from the random
    // stream.
    if (d.relationReward > 0.0f && giftChance > 0.0f && randomFloat(1.0f, playStream) < giftChance &&
        npc1.get()) {
        // Directions are in degrees while cos and sin take radians. Facing 0 puts the gift 100
        // further along x, and facing 90 puts it 100 further along y.
        const float radians = solver->getDirection() * 3.14159265358979f / 180.0f;
        Position spot = solver->getPosition();
        spot.x += std::cos(radians) * personalGiftDistance;
        spot.y += std::sin(radians) * personalGiftDistance;
        Chest::createPersonalGift(npc1.get(), solver, spot, true, true);
    }

    if (npc1.get() && npc2.get() &&
        (d.relationChange2ndNpcOf1stNpc != 0.0f || d.relationChange1stNpcOf2ndNpc != 0.0f)) {
        Covenant* first = getNpcCovenant(0);
        Covenant* second = getNpcCovenant(1);
        // Each covenant keeps its own opinion of the other, so the two changes are separate and
        // may differ in size or sign. Both covenants must exist for either change to be made.
        if (first && second) {
            second->changeRelationSigned(first->covenantIndex, d.relationChange2ndNpcOf1stNpc,
                                         causeRelationNpcs);
            first->changeRelationSigned(second->covenantIndex, d.relationChange1stNpcOf2ndNpc,
                                        causeRelationNpcs);
        }
    }

    if (d.npcReward != NpcTypeNone) {
        // A slot of -1 means that no town NPC can be replaced by this type, and then nobody
        // arrives and nothing is announced.
        const int slot = gGame->getTown().findReplaceableTownNpc(d.npcReward);
        if (Actor* npc = slot != -1 ? gGame->getTown().createTownNpcForSlot(slot, nullptr) : nullptr)
            broadcast(LocalizationSystem::makeKey("QuestNewNpcAnnouncement", "%s %s",
                                                  worldNews()->getEntityDisplayName(npc, true).c_str(),
                                                  gWorld ? gWorld->getLevelName(0).c_str() : ""),
                      WorldNews::MessageOwnNews);
    }

    if (!d.townDefenseReward.empty())
        placeTownDefense(*this, solver);

    if (d.townRewardChance > 0.0f && randomFloat(1.0f, playStream) < d.townRewardChance)
        gGame->getPlayerEvents().raiseStatue(solver);

    if (d.teleportStoneReward) {
        // Every player in the roster benefits, not only the solver; empty slots are skipped. The
        // flag is set before the stone is restored.
        for (int slot = 0; slot < gGame->getPlayerRoster().getNumPlayerSlots(); ++slot) {
            if (Player* each = playerRoster()->getPlayer(slot)) {
                each->setStateFlag(PlayerFlagTeleportStone, true);
                gGame->getPlayerRoster().restoreTeleportStone(each);
            }
        }
    }

    if (d.outfitTown > 0) {
        for (int i = 0; i < d.outfitTown; ++i) {
            if (!gSpawnSystem || !gDatabase)
                break;
            const int rarity = gSpawnSystem->rollItemRarity(0, 1, outfitMaxRarity);
            const String armor = gGame->getPlayerEvents().getRandomStarterArmor();
            int highest = 0;
            playerRoster()->getPlayerLevels(nullptr, nullptr, &highest, nullptr);
            // The quest level is capped by the strongest player, so a level 12 quest with a best
            // player of level 9 yields level 9 goods. The highest level is preset to 0 in case the
            // roster has nothing to report.
            const int level = std::min(questLevel, highest);
            DatabaseEntry* entry = gDatabase->findEntry(armor);
            if (ItemBase* item =
                    entry ? gSpawnSystem->createItemFromSpawnList(level, entry, rarity) : nullptr)
                gGame->getTown().donateItem(item, false);
        }
        broadcast(LocalizationSystem::makeKey("TownOutfitted", "%d", d.outfitTown), WorldNews::MessageForeignNews);
    }

    awardQuestExperience(*this, solver);

    // For optional quests the NPC the solver is dealing with is rewarded too. A success reputation
    // of 4 with a multiplier of 0.5 adds 2 happiness, and the NPC receives the quest's money
    // reward as well.
    if (d.optional && questType != QuestTypeDebt) {
        auto* npc = dynamic_cast<Actor*>(solver->getCurrentTarget());
        if (npc && npc->isNpc()) {
            npc->changeHappiness(static_cast<float>(d.reputationChangeSuccess) *
                                 gGameRules->reputationToHappinessMult);
            npc->addMoney(getMoneyReward(true));
        }
    }

    // The second NPC role is passed as an Actor and the first as a plain entity; either may be
    // null if it no longer exists.
    if (questType == QuestTypeEvidence && d.crime)
        gGame->getTown().onCrime(d.crime->getName(), dynamic_cast<Actor*>(npc2.get()), npc1.get());

    if (d.rescuedFreighter)
        if (Covenant* covenant = getNpcCovenant(0))
            covenant->freighterRescued();
}

namespace {

// A defence a little away from the solver, on the side away from the
// town centre.
void placeTownDefense(const Quest& quest, Entity* solver)
{
    const QuestDefinition* definition = quest.definition;
    const int questLevel = quest.questLevel;
    if (!definition || !gSpawnSystem || !gWorld || !gGameRules)
        return;
    const String& name = definition->townDefenseReward;
    const Position& from = gWorld->townCenterPosition;
    Position spot = solver->getPosition();
    // This vector from the town centre to the solver, divided by its length, gives the outward
    // direction. With the centre at (0, 0), the solver at (30, 40) and a distance of 150, the
    // length is 50, the direction (0.6, 0.8) and the spot (120, 160).
    const float dx = spot.x - from.x;
    const float dy = spot.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float distance = randomRange(defenseMinDistance, defenseMaxDistance, playStream);
    // A solver exactly on the centre has no outward direction; skipping the step avoids a division
    // by zero and leaves the defence where the solver stands.
    if (length > 0.0f) {
        spot.x += dx / length * distance;
        spot.y += dy / length * distance;
    }
    String shown;
    // The name is tried as a monster type first and taken as an object name only if no such type
    // exists. If nothing can be spawned the function returns early, so no defence is announced
    // that is not there.
    if (MonsterType* type = gGameRules->findMonsterType(name)) {
        if (Entity* monster = gSpawnSystem->spawnMonster(spot, type, questLevel, 0, defenseMaxRarity))
            shown = worldNews()->getEntityDisplayName(monster, true);
        else
            return;
    } else {
        Entity* object = gSpawnSystem->spawnObjectByName(name, spot, false);
        if (!object)
            return;
        DatabaseEntry* entry = object->getDatabaseEntry();
        shown = entry ? entry->getString("Name") : String();
    }
    broadcast(LocalizationSystem::makeKey("DefenseAddedToTown", "%s", shown.c_str()),
              WorldNews::MessageForeignNews);
}

// The award factor makes a receiver at the quest level gain exactly the
// quest's experience reward before its own split and the world modifiers.
void awardQuestExperience(const Quest& quest, Entity* solver)
{
    const int questLevel = quest.questLevel;
    auto* sentient = dynamic_cast<Sentient*>(solver);
    if (!sentient || !gGameRules || !gGame)
        return;
    const float percent = gGameRules->getLevelDifferenceXpPercent(questLevel, questLevel, true);
    // The percentage is the divisor below, so a zero has to leave before the factor is worked out.
    if (percent == 0.0f)
        return;
    // With a reward of 500 and a same-level percentage of 50 the factor is 10, and 50 times 10
    // gives the 500 back. Receivers of another level get more or less as their own percentage
    // differs.
    const float factor = static_cast<float>(quest.xpReward) / percent;
    sentient->awardKillExperience(questLevel, experienceKindQuest, factor);
    gGame->getPlayerRoster().shareExperience(solver, questLevel, experienceKindQuest, factor);
    // The first follower gets an award of its own, and the floating number is sent to nearby
    // players only if it actually gained something.
    Sentient* follower = sentient->getFirstFollower();
    if (!follower)
        return;
    const int gained = follower->awardKillExperience(questLevel, experienceKindQuest, factor);
    if (gained > 0)
        gGame->getNews().sendToPlayersNear(formatString("dmg %d +%s$$xp$$", follower->getEntityNumber(),
                                                        LocalizationSystem::formatNumber(gained).c_str()),
                                           follower->getPosition(), gGameRules->onScreenDistance, nullptr);
}

} // namespace

// Lets each living computer-run covenant judge the solver by its attitude to the giver. The giver
// applies the relation reward, friends of the giver apply the friend value and its enemies the
// enemy value, the last two scaled by how strong the feeling is.
void Quest::applyDiplomacyReactions(Entity* solver)
{
    Entity* giverEntity = getGiver();
    Covenant* giverCovenantOf = giverEntity ? giverEntity->getCovenant() : nullptr;
    if (!giverCovenantOf || !gGame)
        return;
    Covenant* solverCovenant = solver ? solver->getCovenant() : nullptr;
    const int solverIndex = solver ? solver->getCovenantIndex() : -1;
    const String giverName = gGame->getCovenantName(giverCovenantOf->covenantIndex);
    for (int i = 0; i < covenantRegistry()->size(); ++i) {
        Covenant* covenant = gGame->getCovenants().getCovenant(i);
        if (!covenant || !covenant->isComputerRun() || covenant->destroyed)
            continue;
        const bool isGiver = covenant == giverCovenantOf;
        // Read before any change is made, and used both for the size of the change and for the
        // choice of statement below.
        const float relation = covenant->getRelation(giverCovenantOf->covenantIndex);
        const bool met = covenant->hasMet(giverCovenantOf);
        float change = 0.0f;
        int cause = 0;
        if (isGiver) {
            change = getRelationReward();
            // Relations centre on 50, and the distance from it scales the change. At 80 the share
            // is (80 - 50) / 50 = 0.6, so a friend value of 10 gives 6; at 20 the enemy value is
            // scaled by the same 0.6.
            cause = causeQuestGiver;
        } else if (relation > 50.0f && met) {
            change =
                (relation - 50.0f) / 50.0f * (definition ? definition->relationChangeSolvedForFriend : 0.0f);
            cause = causeQuestForFriend;
        } else if (relation < 50.0f && met) {
            change =
                (50.0f - relation) / 50.0f * (definition ? definition->relationChangeSolvedForEnemy : 0.0f);
            cause = causeQuestForEnemy;
        } else {
            // A covenant at exactly 50, or one that has not met the giver, has no opinion and
            // stays out of it.
            continue;
        }
        if (change == 0.0f)
            continue;
        covenant->changeRelationWithCause(solverIndex, change, change > 0.0f, solver, cause);
        // The relation change is already recorded; the notices and statements below need a solver
        // covenant to address.
        if (!solverCovenant)
            continue;
        if (isGiver) {
            solverCovenant->notifyRelationChange(covenant, change, "$$RelationChangeQuest$$");
            continue;
        }
        const CovenantDefinition* own = covenant->definition;
        const float complain = own ? own->complainStatementChance : 0.0f;
        const float praise = own ? own->praiseStatementChance : 0.0f;
        // Between 45 and 55 the covenant adjusts its relation but says nothing, so a relation of
        // 47 changes silently. A chance of zero skips the roll.
        if (relation <= 45.0f && complain > 0.0f && randomFloat(1.0f, playStream) < complain)
            covenant->sayStatement(solverCovenant, "DiplomacyTextQuestForEnemy", giverName);
        else if (relation >= 55.0f && praise > 0.0f && randomFloat(1.0f, playStream) < praise)
            covenant->sayStatement(solverCovenant, "DiplomacyTextQuestForFriend", giverName);
    }
}
