#pragma once
// Item: the server's half of an item. On top of the shared definition and
// instance data it owns the skills its definition names, ages on a
// ten-second rhythm (self-repair, crew morale), performs its use on its
// holder, wears and breaks, adds its values to its holder's statistics and
// reacts to the holder's combat events.
//
// The holder is the Sentient whose inventory holds the item. Messages go to
// a holder that is a player; other holders hear nothing.
//
// Sources: Item.cpp (set-up, aging, use, identify, install), ItemWear.cpp
// (durability, repair, combat wear), ItemCrew.cpp (crew morale), ItemEgo.cpp
// (ego level-ups and chips), ItemContributions.cpp (statistics, damage,
// events, bags).
#include "core/SafePtr.h"
#include "core/Timer.h"
#include "shared/items/ItemBase.h"
#include "server/skills/Skill.h"

class Damage;
class Entity;
class Event;
class ItemGround;
class Sentient;
class Skill;

class Item : public ItemBase {
  public:
    Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;
    ~Item() override;

    // ---- ItemBase's operations ----
    float getPriceMult() const override;
    // The base set-up, then the skills are rebuilt.
    bool validate() override;
    GameBase* getGame() const override;
    void think(float seconds, EntityBase* holder) override;
    void updatePeriodic(float seconds, EntityBase* holder) override;
    Skill* getOnUseSkill() const override { return onUseSkill; }
    Skill* getPassiveSkill() const override { return passiveSkill; }
    // Starts the install timer and tells the holder's client, only when
    // announced and the entity is a Sentient.
    void startInstall(EntityBase* entity) override;
    void startInstall(EntityBase* entity, int group, int slot, bool announce);
    float getSkillDamagePerSecond() const override;
    bool canBoard() const override;
    bool isBoarding() const override;
    void clear() override;

    // ---- Use ----
    // True when the item is used up and must leave its slot.
    bool use(Sentient* holder, Sentient* target, Entity* source);
    void moveToBags(Sentient* holder);
    bool equipFromBag(Sentient* holder, bool announce);
    void showPickupText(Sentient* holder);
    // The guard of the item's source monster type joins the holder (the
    // spawn system makes it).
    void summonGuard(Sentient* holder);
    void startIdentify(Sentient* holder);
    void identify() { identified = true; }
    void endBoarding(Entity* target, int tag);

    // ---- Wear (ItemWear.cpp) ----
    // The wear that durability could not take. Breaking is reported once,
    // when durability reaches 0.
    int damageDurability(int amount, Sentient* holder, bool skipWhenSkillBusy);
    void checkDamageOnHit(Sentient* holder, Entity* target);
    void checkDamageOnHardMiss(Sentient* holder, int missKind);
    void checkDamageWhenHit(Sentient* holder, bool critical, bool crushing, bool unused, bool stunning);
    void repairFully(Sentient* holder);

    // ---- Crew morale (ItemCrew.cpp) ----
    // Crew of the holder's own race feel gains and losses by the same-race
    // factors. Falling to the unhappiness level tells the holder once;
    // falling to the leaving level sets the floor, and nothing changes it
    // after. Answers the change made.
    bool isSameRaceCrew(const Sentient* holder) const;
    float changeCrewHappiness(float amount, Sentient* holder);
    void payCrew(Sentient* holder);
    void changeCrewRaceRelation(const DatabaseEntry* covenantDefinition, Sentient* holder, float amount);

    // ---- Ego level-ups and chips (ItemEgo.cpp) ----
    // Whether the holder's kill of victim levels this ego weapon or crew
    // item up: the checks, then a chance on stream 0. skillIndex is the
    // holder's skill that made the kill (-1 for none).
    bool canEgoLevelUp(Entity* killer, Entity* victim, Sentient* holder, bool skipSkillCheck, int skillIndex);
    // A weapon gains physical maximum damage; a crew item upgrades one
    // modifier to its family's next level (or gains a level when it can
    // board) and is cheered by it. Nothing without a holder.
    void egoLevelUp(Sentient* holder);
    void checkEgoLevelUp(Sentient* holder, Entity* victim);
    // Fits the chip's first modifier into an empty socket; false, with a
    // refusal unless quiet, when it cannot go in. The caller deletes the
    // chip on success.
    bool insertChip(const ItemBase* chip, Sentient* holder, bool quiet);

    // ---- Contributions (ItemContributions.cpp) ----
    void addStatContribution(int stat, int& value, int phase, Sentient* holder) const;
    float getStatPercentBonus(int stat, Sentient* holder) const;
    float getDynamicStatPercent(int dynamicStat, Sentient* holder) const;
    void addDynamicStatValue(int mode, int dynamicStat, Sentient* holder, float& value) const;
    // Adds the six damage types; only kind 1 (melee).
    void addDamageRanges(int kind, Damage& damage) const;
    float getArchetypeDamageMult(const Entity* victim) const;
    // The passive skill's three per-level values (0, 1, 2).
    float getPassiveValue(int which) const;
    bool applySetBonuses(Sentient* holder);
    bool canDefendWith(int kind) const;
    void processEvent(Event* event, Sentient* holder);

    // Whether the item adds nothing now: broken, unhappy crew or installing.
    bool isInactive() const;

    SafePtr<ItemGround> groundItem;

  private:
    void deleteSkills();
    void rebuildSkills();
    void age(float chanceOfMoraleDrop, Sentient* holder);
    bool restore(Sentient* holder, bool& stop);
    void useGenerally(Sentient* holder, Sentient* target, Entity* source, bool& usedUp, bool& refused);
    void sendToHolder(Sentient* holder, const String& text, int type) const;
    String localizedWithName(const char* key) const;
    // The crew half of an ego level-up.
    void upgradeCrew(Sentient* holder);
    // The base maximum durability a fresh rebuild of this item gives.
    int rebuiltMaxDurability() const;

    Skill* onUseSkill = nullptr;
    Skill* passiveSkill = nullptr;
    Skill* onHitSkill = nullptr;
    Skill* whenHitSkill = nullptr;
    Timer agingTimer;
};
