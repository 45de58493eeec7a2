// The players' covenant: construction, the town objects of its home, the
// answers it gives in place of the computer-run covenant's plans, its turn,
// adventuring together, first contact and the recruit operations.
#include "server/covenants/PlayerCovenant.h"

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "server/Systems.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/covenants/CovenantWorld.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/Gate.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Stash.h"
#include "server/game/LevelState.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/WorldNews.h"
#include "shared/items/ItemBase.h"

namespace {

// Free spots by the gate and the lifestone are searched this close.
const int nearObjectRings = 1;

// The gate, stash or lifestone the town object of that entry is, placed and
// given the covenant; deleted again (null) when the world refuses it.
template <class T> T* placeTownObject(T* object, DatabaseEntry* entry, Position place, int covenantIndex)
{
    object->setDatabaseEntry(entry);
    // Snapping comes before both position calls, so the present and previous positions agree and
    // the object does not seem to have moved on entering.
    place.snapToGrid();
    object->setPosition(place);
    object->setPreviousPosition(place);
    object->setCovenantIndex(covenantIndex);
    // Entry, position and covenant are set by now, so the world takes in a complete object. After
    // a refusal the pointer passed in is dead, and callers may use only the returned one.
    if (!gGame || gEntityWorld->addEntity(object) == -1) {
        delete object;
        return nullptr;
    }
    return object;
}

Position freeSpotNear(const Entity& anchor, Entity* entity)
{
    Position found;
    // When the search finds nothing, or no game runs, the anchor's own position is the answer, so
    // callers always get a place.
    if (gGame && gEntityWorld->findOpenPosition(anchor.getPosition(), nearObjectRings, found, entity, false, 0))
        return found;
    return anchor.getPosition();
}

} // namespace

PlayerCovenant::PlayerCovenant()
{
    playerControlled = true;
    playerStats.setSize(PlayerStatCount);
    offerTimer.stop();
    offerTimer.setManaged();
    inventory->setInventorySize(InventoryGroupIndexStash, StashSlots);
    // The list gets its full number of places from the start, with empty ones as null, so code
    // that walks it has to test each place.
    recruits.resize(getMaxRecruits());
    // This object must exist for the covenant's whole life, because updateRecruitCandidate uses it
    // on each turn without a test for null.
    recruitCandidate = std::make_unique<Recruit>();
    clear();
    setDefinition("RacePlayer");
    setFaction("FactionPlayer");
}

PlayerCovenant::~PlayerCovenant()
{
    clear();
    recruits.clear();
    // The candidate only points at a creature it never took over.
    if (recruitCandidate)
        recruitCandidate->actor = nullptr;
    recruitCandidate.reset();
}

Player* PlayerCovenant::getHero() const
{
    return heroPlayer.get();
}

void PlayerCovenant::clear()
{
    gate = nullptr;
    raidTargetIndex = -1;
    destroyed = false;
    clearRelations();
    clearAlarm();
}

// ---- Town objects and places ----

void PlayerCovenant::createCovenantObjects()
{
    if (!gGame || !gGameRules || !gDatabase)
        return;
    int sx = 0, sy = 0;
    gGameRules->getStartTile(sx, sy);
    const float t = gGameRules->tileSize;
    const int level = gameLevels()->startLevelIndex;
    // Turns tile numbers into world units on the start level: with a start column of 50 and a tile
    // size of 2, five tiles to the left lies at x = 90.
    auto at = [&](int cx, int cy) { return Position(level, Vector2(cx * t, cy * t)); };

    if (DatabaseEntry* entry = gDatabase->findEntry("ObjectCovenantStash"))
        placeTownObject(new Stash, entry, at(sx - 5, sy - 2), covenantIndex);
    if (DatabaseEntry* entry = gDatabase->findEntry("ObjectBookshelf"))
        placeTownObject(new Entity, entry, at(sx - 5, sy), covenantIndex);
    // The shared player stash is placed only when the rules do not give players personal ones.
    if (!gGameRules->usePersonalStashes)
        if (DatabaseEntry* entry = gDatabase->findEntry("ObjectPlayerStash"))
            if (Stash* stash = placeTownObject(new Stash, entry, at(sx - 5, sy + 2), covenantIndex))
                stash->setDirection(0.0f, false);
    if (DatabaseEntry* entry = gDatabase->findEntry("ObjectLifestone")) {
        auto* stone = new Entity;
        stone->setMaxHealth(-1);
        // The lifestone is remembered only once the world has accepted it; after a refusal the
        // object is already deleted and the pointer must not be kept.
        if (placeTownObject(stone, entry, at(sx, sy), covenantIndex))
            setLifestone(stone);
    }
    if (DatabaseEntry* entry = gDatabase->findEntry("ObjectGateCovenant"))
        if (Gate* made = placeTownObject(new Gate, entry, at(sx + 3, sy), covenantIndex))
            gate = made;
    createPedestals();
}

Position PlayerCovenant::getGatePosition(Entity* entity) const
{
    if (const Entity* own = gate.get())
        return freeSpotNear(*own, entity);
    Position none;
    // Level -1 marks that there is no gate, so a caller has to check the level before sending
    // anyone there.
    none.level = -1;
    return none;
}

Position PlayerCovenant::getLifestonePosition(Entity* entity) const
{
    if (const Entity* stone = getLifestone())
        return freeSpotNear(*stone, entity);
    // Unlike the gate, a missing lifestone still gives a usable place, the start position from the
    // rules.
    return gGameRules ? gGameRules->getStartPosition() : Position();
}

// ---- Answers in place of the computer-run covenant's ----

int PlayerCovenant::getLevel() const
{
    const Player* hero = getHero();
    // The hero's level stands for the covenant's; the stored level serves only while there is no
    // hero.
    return hero ? hero->getStat(StatLevel) : level;
}

void PlayerCovenant::calculatePowerPeople()
{
    // The base count has to run first, because the hero's share is added to the result it leaves.
    Covenant::calculatePowerPeople();
    setPower(CovenantPowerPeople, getPower(CovenantPowerPeople) + getEntityPeoplePower(getHero()));
}

void PlayerCovenant::calculatePowerItems()
{
    Covenant::calculatePowerItems();
    // Without a hero the base count of the items stands unchanged.
    if (const Player* hero = getHero())
        setPower(CovenantPowerItems, getPower(CovenantPowerItems) + getItemsValue(hero->getInventory()));
}

Entity* PlayerCovenant::getNonRecruitHero() const
{
    return getHero();
}

Entity* PlayerCovenant::getLeader() const
{
    // Naming the hero as leader is what makes removeTradeableItem and receiveItem turn to the hero
    // when they are given no entity.
    return getHero();
}

void PlayerCovenant::deleteItem(int group, int slot)
{
    // The house group lives in the covenant's inventory, where the house
    // and the guards read it.
    if (inventory)
        inventory->deleteItem(group, slot);
}

ItemBase* PlayerCovenant::getTradeableItem(int group, int slot) const
{
    return getLeaderItem(group, slot);
}

ItemBase* PlayerCovenant::removeTradeableItem(int group, int slot, Entity* owner)
{
    if (!owner)
        owner = getLeader();
    Inventory* carried = owner ? owner->getInventory() : nullptr;
    // The item leaves the inventory and passes to the caller; null means there was no owner, no
    // inventory or nothing to remove.
    return carried ? carried->removeItem(group, slot) : nullptr;
}

bool PlayerCovenant::receiveItem(ItemBase* item, Entity* receiver)
{
    if (!receiver)
        receiver = getLeader();
    auto* player = dynamic_cast<Player*>(receiver);
    if (!player || !item)
        return false;
    const int placed = 0, stacked = 2;
    const int result = player->addItem(item, InventoryGroupIndexBag1, true);
    // Any result other than these two sends the item to the ground, so a full bag does not make
    // the trade fail.
    if (result == placed || result == stacked)
        return true;
    // Refused or no room: it lies at the player's feet.
    return ItemGround::dropItem(player->getPosition(), item, false, true, true, false) != nullptr;
}

bool PlayerCovenant::isRaidingMember(const Entity* entity) const
{
    const Player* hero = getHero();
    // Membership follows the hero's present group, so a crew member outside that group does not
    // count as raiding.
    return entity && hero && isRaiding() && hero->isInGroupOf(entity);
}

void PlayerCovenant::countRaidParty(int& alive, int& dead) const
{
    // Both counts are cleared before the early return, so a caller reads zeros when there is no
    // hero or no raid.
    alive = 0;
    dead = 0;
    const Player* hero = getHero();
    if (!hero || !isRaiding())
        return;
    forEachCrewMember([&](Actor& creature) {
        if (hero->isInGroupOf(&creature))
            ++(creature.isDead() ? dead : alive);
    });
}

void PlayerCovenant::onPeaceMade(Covenant* other, int treaty)
{
    Covenant::onPeaceMade(other, treaty);
    // Peace with the covenant being raided ends the raid; peace with another one leaves it
    // running.
    if (other && other->covenantIndex == raidTargetIndex)
        endPlayerRaid(getHero());
}

void PlayerCovenant::addHeroFunStat(int stat) const
{
    if (Player* hero = getHero())
        hero->addGameStat(stat, 1);
}

void PlayerCovenant::onRaidDefended(Covenant*)
{
    if (destroyed)
        return;
    // A defence that holds adds to both the won and the total count, while destroy adds to the
    // total alone when a raid succeeds. The two together give wins out of raids.
    addHeroFunStat(CharacterFunStatRaidsDefensiveWon);
    addHeroFunStat(CharacterFunStatRaidsDefensiveTotal);
}

void PlayerCovenant::destroy(Entity* destroyer, bool killMembers, bool credit)
{
    // The cause is recorded before the base class takes the covenant down, while the raid can
    // still be asked about. A raid takes precedence; otherwise a destroyer that belongs to no
    // covenant counts as a monster.
    if (isBeingRaided(nullptr))
        addHeroFunStat(CharacterFunStatRaidsDefensiveTotal);
    else if (destroyer && !destroyer->getCovenant())
        addHeroFunStat(CharacterFunStatDestroyedByMonsters);
    Covenant::destroy(destroyer, killMembers, credit);
}

bool PlayerCovenant::isFullCovenant() const
{
    // False only when the rules say that players share a covenant; with no rules loaded the answer
    // is true.
    return !(gGameRules && gGameRules->playersShareCovenant);
}

void PlayerCovenant::onCovenantDefeated(Covenant*)
{
    if (!gGame)
        return;
    // The credit goes to the whole roster, not just to this covenant's hero.
    for (Player* player : playerRoster()->players)
        if (player)
            player->addGameStat(CharacterFunStatCovenantsDestroyed, 1);
}

void PlayerCovenant::startWorld(Entity*)
{
    resetForWorld();
}

// ---- The turn ----

void PlayerCovenant::think(float seconds)
{
    Covenant::think(seconds);
    updateRaidApproach();
    updateRecruitCandidate();
    offerKnowledgeTrades(seconds);
}

void PlayerCovenant::updateRaidApproach()
{
    // Waits for the approach only while a target is chosen and the raid has not begun, so the
    // start below happens once.
    if (raidTargetIndex == -1 || raidStarted || !gGame)
        return;
    Covenant* target = covenantRegistry()->at(raidTargetIndex);
    const Player* hero = getHero();
    if (!target || !hero)
        return;
    const Position& from = hero->getPosition();
    // The level is compared first, because a distance between positions on different levels says
    // nothing about being near.
    if (from.level != target->position.level || from.getDistanceTo(target->position) >= RaidStartDistance)
        return;
    // War is declared before the raid starts, so the raid opens between covenants that are already
    // at war.
    covenantRelations()->setTreaty(covenantIndex, target->covenantIndex, CovenantTreatyWar, false, nullptr);
    covenantRelations()->startRaid(covenantIndex, target->covenantIndex);
    raidStarted = true;
}

bool PlayerCovenant::isRecruitCandidate(const Player& hero, const Entity* target)
{
    const auto* creature = dynamic_cast<const Actor*>(target);
    if (!creature || creature->getCovenant() || creature->isDead() || !creature->recruitable || hero.isEnemy(creature))
        return false;
    const MonsterArchetype* archetype = creature->archetype;
    if (!archetype || archetype->canBeRescued || archetype->canReceiveDelivery || archetype->canBeEscorted)
        return false;
    // A creature that gives quests is refused unless its type is recruit; one that gives none
    // passes, having met the conditions above.
    return !archetype->givesQuests || creature->getNpcType() == NpcTypeRecruit;
}

void PlayerCovenant::updateRecruitCandidate()
{
    // Emptying the candidate first means that one from an earlier turn does not linger after the
    // hero looks away or the target stops qualifying.
    recruitCandidate->setActor(nullptr, false);
    const Player* hero = getHero();
    Entity* target = hero ? hero->getCurrentTarget() : nullptr;
    // The plain cast holds because isRecruitCandidate has just found the target to be an Actor.
    if (hero && isRecruitCandidate(*hero, target))
        recruitCandidate->setActor(static_cast<Actor*>(target), true);
}

// ---- Adventuring together and first contact ----

void PlayerCovenant::startAdventureTogether(Covenant* other)
{
    Player* hero = getHero();
    Entity* partner = other ? other->getLeader() : nullptr;
    if (!hero || !partner || !gGame)
        return;
    const int ownNews = WorldNews::MessageOwnNews;
    // A raid on either side, made or suffered, rules out the adventure, and the hero is told why
    // before anything has changed.
    if (isRaiding() || isBeingRaided(nullptr) || other->isRaiding() || other->isBeingRaided(nullptr)) {
        covenantWorld()->getNews().sendMessageToPlayer(hero, "$$CantAdventureTogetherDuringRaids$$", ownNews, false, 0, -1, -1);
        return;
    }
    if (questBoard()->isQuestTypeActive(QuestTypeTownAttack) || questBoard()->isQuestTypeActive(QuestTypeSiege)) {
        covenantWorld()->getNews().sendMessageToPlayer(hero, "$$CantAdventureTogetherDuringTownAttacks$$", ownNews, false, 0, -1, -1);
        return;
    }
    // Old followers go first; done after addFollower, this would send the new partner away as
    // well.
    hero->removeAllFollowers();
    adventurePartnerIndex = other->covenantIndex;
    other->startAdventureTogether(this);
    hero->addFollower(partner, -1);
    const String partnerName = gEntityWorld->getCovenantName(other->covenantIndex);
    covenantWorld()->getNews().sendMessageToPlayer(hero, LocalizationSystem::makeKey("AdventuringWithX", "%s", partnerName.c_str()),
                               ownNews, false, 0, -1, -1);
}

void PlayerCovenant::stopAdventureTogether(Covenant* other)
{
    if (adventurePartnerIndex == -1)
        return;
    Player* hero = getHero();
    // Two directions meet here. Called with itself, the covenant is the one that stops and passes
    // the word to its partner; called with another, the partner has stopped and the hero is told
    // so.
    if (other == this) {
        if (Covenant* partner = gGame ? covenantRegistry()->at(adventurePartnerIndex) : nullptr)
            partner->stopAdventureTogether(this);
    } else if (hero && gGame) {
        const String otherName = gEntityWorld->getCovenantName(other ? other->covenantIndex : -1);
        covenantWorld()->getNews().sendMessageToPlayer(hero,
                                   LocalizationSystem::makeKey("XHasStoppedAdventuringWithUs", "%s", otherName.c_str()),
                                   WorldNews::MessageOwnNews, false, 0, -1, -1);
    }
    if (hero)
        hero->removeAllFollowers();
    // With the index back at -1, a further call returns at the top without sending a second
    // message.
    adventurePartnerIndex = -1;
}

void PlayerCovenant::onFirstContact(Covenant* other)
{
    if (!other || !gGame)
        return;
    const String otherName = gEntityWorld->getCovenantName(other->covenantIndex);
    // The news goes out to all players, and the legend points follow only when the rules that set
    // their number are present.
    covenantWorld()->getNews().broadcastMessage(LocalizationSystem::makeKey("DiscoveredRaceA", "%s", otherName.c_str()),
                            WorldNews::MessageForeignNews, false, 0, -1, -1);
    if (gGameRules)
        gEntityWorld->addLegendPoints(gGameRules->legendChangeCovenantDiscovered);
}

// ---- Recruits ----

void PlayerCovenant::releaseRecruit(Entity* creature)
{
    // This takes the recruit out of the world but leaves its place in the list filled;
    // dismissRecruit is what empties the place.
    if (Recruit* recruit = findRecruit(creature))
        recruit->leaveWorld();
}

void PlayerCovenant::dismissRecruit(int place, Entity* hero)
{
    auto* leader = dynamic_cast<Sentient*>(hero);
    // The place is checked against both the allowed number and the real length of the list, since
    // the two may differ, and an empty place ends the call as well.
    if (place < 0 || place >= getMaxRecruits() || !leader || place >= static_cast<int>(recruits.size()) ||
        !recruits[place])
        return;
    if (Actor* creature = recruits[place]->getActor()) {
        // The order matters: the equipment is dropped and the leader let go while the creature is
        // still in the world, and the recruit record, through which releaseRecruit finds it, goes
        // last.
        creature->dropAllItems(InventoryGroupIndexEquipment);
        leader->removeFollower(creature);
        releaseRecruit(creature);
    }
    recruits[place].reset();
}

Entity* PlayerCovenant::getRecruitEntity(int place, Entity* hero) const
{
    // The hero only has to be given; the lookup itself goes by place alone.
    if (place < 0 || place >= getMaxRecruits() || !hero)
        return nullptr;
    return Covenant::getRecruitEntity(place);
}

void PlayerCovenant::moveRecruitHome(Entity* creature)
{
    auto* actor = dynamic_cast<Actor*>(creature);
    if (!actor || !findRecruit(actor))
        return;
    const Position home = getSafePlace(actor);
    actor->warp(home, true);
    // The home position moves along with the creature, so that it belongs where it now stands and
    // not at its former place.
    actor->setHomePosition(home);
}

bool PlayerCovenant::sendRecruitHome(Entity* recruit)
{
    // An entity that is no recruit of this covenant is left where it is, and the caller learns so
    // from the false.
    if (!findRecruit(recruit))
        return false;
    moveRecruitHome(recruit);
    return true;
}

void PlayerCovenant::refreshRecruits()
{
    for (const std::unique_ptr<Recruit>& recruit : recruits)
        if (recruit)
            recruit->syncFromActor(recruit->getActor());
}
