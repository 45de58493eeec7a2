#pragma once
// CovenantWorld: what covenant code asks of the world it runs in beyond
// what entities ask (EntityWorld) and the covenant list (CovenantRegistry):
// the world's news and scores, sounds to every player, the quests' events
// about covenants, influence shares, gate prices and a covenant's end. The
// Game answers it; covenantWorld() is null while no server world runs.
#include "core/Position.h"
#include "core/String.h"

class Covenant;
class Entity;
class PersistentGalaxy;
class VictoryState;
class WorldNews;
struct TradeOffer;

class CovenantWorld {
  public:
    virtual ~CovenantWorld() = default;

    virtual WorldNews& getNews() = 0;
    virtual VictoryState& getVictory() = 0;
    // Each player's own client hears it once; answers the player slots.
    virtual int playSoundToAllPlayers(const String& sound, float range, int value) = 0;
    virtual void playNonAggressionSound(Covenant* a, Covenant* b) = 0;
    virtual void announcePeaceRejected(Covenant* proposer, Covenant* answerer, const TradeOffer& offer,
                                       bool accepted) = 0;

    // The quests hear of two covenants paid or met, of a covenant's entity,
    // of propaganda and sabotage done; escalating is true at the first
    // quest that took it.
    virtual void onCovenantsPaid(Covenant* a, Covenant* b) = 0;
    virtual void onCovenantsMet(Covenant* a, Covenant* b) = 0;
    virtual void onCovenantEntityEvent(Covenant* covenant, Entity* entity) = 0;
    virtual bool escalateQuests(Entity* entity, int questTypeIndex, float seconds) = 0;
    virtual void onSabotageDone(int kind, Entity* actor, Entity* target) = 0;
    virtual void onPropagandaDone(int kind, Entity* actor, Entity* target) = 0;
    virtual bool isQuestInAnyJournal(int index) const = 0;

    // This world's persistent galaxy; null for none.
    virtual PersistentGalaxy* getPersistentGalaxy() const = 0;

    // A planet of the entity's covenant; else the entity itself when
    // fallBackToSelf, else null.
    virtual Entity* getRandomCovenantPlanet(Entity* entity, bool excludeSelf, bool fallBackToSelf) = 0;
    // Rounded up; 0 for a null payer or a level outside the world.
    virtual int getJumpGatePrice(const Covenant* payer, int level, const Covenant* singleOwner) = 0;
    // Before the destroyed flag is set; destroyer null: monsters did it.
    virtual void onCovenantDestroyed(Covenant* destroyed, Covenant* destroyer, const Position& position) = 0;
};

CovenantWorld* covenantWorld();
