// The player's flag bits and the smaller Sentient and Entity operations it
// overrides: covenant, looks, size, messages, events and the music hooks.
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/Hull.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/PlayerQuests.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "server/items/Item.h"
#include "shared/items/ItemBase.h"

// ---- Flag bits ----

bool Player::isFlagBitSet(int index) const
{
    // The vector may still be shorter than PlayerFlagCount, since it grows in setFlagBit. An index
    // past its end reads as a flag that is not set.
    return index >= 0 && index < static_cast<int>(playerFlags.size()) && playerFlags[index];
}

void Player::setFlagBit(int index, bool value)
{
    // The vector has its fixed size; a bit outside it is no flag.
    if (index < 0 || index >= PlayerFlagCount)
        return;
    // Grows a short vector to its full size. New bits start false and the earlier ones keep their
    // values; without this the write below could fall past the end.
    if (index >= static_cast<int>(playerFlags.size()))
        playerFlags.resize(PlayerFlagCount, false);
    playerFlags[index] = value;
}

// ---- Covenant ----

int Player::getCovenantIndex() const
{
    // A covenant given by index alone (the world's set-up) still counts.
    return covenant ? covenantView(covenant)->covenantIndex : EntityBase::getCovenantIndex();
}

void Player::setCovenant(Covenant* value)
{
    if (!value)
        return;
    // Pointer and base index must both agree before the call is skipped. If index 3 was set alone
    // the pointer is still null, so passing covenant 3 goes on and stores it.
    if (value == covenant && covenantView(value)->covenantIndex == EntityBase::getCovenantIndex())
        return;
    covenant = value;
    // Keeps the base index equal to the pointer's, which the test above compares.
    setCovenantIndex(covenantView(value)->covenantIndex);
}

void Player::relationChanged(Covenant* other, float amount)
{
    if (!other || !inventory)
        return;
    // Counts on the group indexes from equipment to the fourth bag being consecutive. The cast
    // drops empty slots as well as objects that are not server items.
    for (int group = InventoryGroupIndexEquipment; group <= InventoryGroupIndexBag4; ++group)
        for (int slot = 0; slot < inventory->getInventorySize(group); ++slot)
            if (auto* item = dynamic_cast<Item*>(inventory->getItem(group, slot)))
                item->changeCrewRaceRelation(covenantView(other)->getDefinitionEntry(), this, amount);
}

// On an adventure with another covenant half of a kill's loot is shared.
float Player::getSpawnLootInWorldChance() const
{
    const Covenant* own = getCovenant();
    return own && covenantView(own)->getAdventurePartnerIndex() != -1 ? 0.5f : 1.0f;
}

void Player::reportToCovenant(Entity* killed)
{
    claimLoot(killed);
}

void Player::claimLoot(Entity* killed)
{
    const CovenantView* own = covenantView(getCovenant());
    // A partner index of -1 means no shared adventure, so there is nobody to hand the kill to. The
    // partner is looked up by index, hence the need for the world.
    if (!killed || !own || own->getAdventurePartnerIndex() == -1 || !gEntityWorld)
        return;
    if (CovenantView* partner = covenantView(gEntityWorld->getCovenant(own->getAdventurePartnerIndex())))
        partner->takeLoot(killed);
}

void Player::grantUnlock(const String& name)
{
    if (gEntityWorld && !name.empty())
        gEntityWorld->addUnlock(name);
}

// ---- Looks and size ----

Vector2 Player::getVelocity() const
{
    return getFacingVector() * velocity;
}

// Changes name only if the class lists a non-empty string at position kind; otherwise the caller's
// value stays as the default. With three names listed, kind 3 changes nothing.
void Player::getAnimationName(int kind, String& name) const
{
    DatabaseEntry* entry = characterClass ? characterClass->getDatabaseEntry() : nullptr;
    if (!entry || kind < 0)
        return;
    Array<String> names;
    entry->getStringList("AnimationName", names);
    if (kind < static_cast<int>(names.size()) && !names[kind].empty())
        name = names[kind];
}

float Player::getBaseSize() const
{
    // The two scales multiply: a class scale of 1.2 and a hull scale of 1.5 give 1.8. Without a
    // class the start is 1.0.
    float size = characterClass ? characterClass->scale : 1.0f;
    if (hull)
        size *= hull->scale;
    return size;
}

void Player::resetModel()
{
    // A model taken from the hull wins over the class model, and the captain stat is handed on to
    // choose it.
    if (useModelFromHull()) {
        upgradeHull(getStat(StatCaptain));
        return;
    }
    if (characterClass && !characterClass->modelName.empty())
        setModel(characterClass->modelName);
}

// ---- Events and combat feedback ----

void Player::notifyEvent(Event* event, bool release)
{
    // The quest layer sees the event first, because the release flag goes to Sentient and the
    // event cannot be relied on after that call.
    if (questLayer)
        questLayer->notifyCopies(*this, event);
    Sentient::notifyEvent(event, release);
}

void Player::onHit(Entity* attacker, bool reflected)
{
    Sentient::onHit(attacker, reflected);
    // This event has an empty case in musicEvent, so a hit taken adds no intensity from here.
    musicEvent(attacker, MusicEventDefended);
}

void Player::onAttackAvoided(Entity* attacker, int avoidKind)
{
    Sentient::onAttackAvoided(attacker, avoidKind);
    musicEvent(attacker, MusicEventMiss);
}

void Player::onTargetAvoided(Entity* target, int avoidKind)
{
    Sentient::onTargetAvoided(target, avoidKind);
    musicEvent(target, MusicEventAttackMissed);
}

void Player::skillUsedOn(Entity* user, const Skill* skill)
{
    Sentient::skillUsedOn(user, skill);
    if (user && skill)
        musicEvent(user, MusicEventSkillUsed);
}

void Player::musicEvent(Entity* other, MusicEvent event)
{
    switch (event) {
    case MusicEventKill:
        music.addKillIntensity(other);
        break;
    case MusicEventKilled:
        music.addKilledIntensity(other);
        break;
    case MusicEventHit:
        music.addHitIntensity(other, false);
        break;
    case MusicEventPain:
        // The caller raises it only for a direct hit that makes an event.
        music.addPainIntensity(other, false, false);
        break;
    // The names cross over here: MusicEventMiss is an attack the player avoided and adds "missed"
    // intensity, while MusicEventAttackMissed is the player's own attack failing and adds "miss"
    // intensity.
    case MusicEventMiss:
        music.addMissedIntensity(other);
        break;
    case MusicEventAttackMissed:
        music.addMissIntensity(other);
        break;
    case MusicEventSkillUsed:
        music.addEnemySkillUseIntensity(other);
        break;
    case MusicEventDefended:
        break;
    }
}

// ---- Lines to the client ----

void Player::showMessage(const String& text, int type)
{
    if (gEntityWorld)
        gEntityWorld->sendMessageToPlayer(this, text, type, true, 0, -1, -1);
}

void Player::sendTextToPlayer(const String& line)
{
    if (gEntityWorld)
        gEntityWorld->sendLineToPlayer(this, line);
}

void Player::warpDirection()
{
    // The angle is rounded to a whole number, so 89.6 is sent as "warpDir 90".
    sendTextToPlayer(formatString("warpDir %.0f", getDirection()));
}

void Player::identifyItem(ItemBase* item)
{
    // Set items are announced as well as unique ones, under the same chat key.
    if (!item || !item->isSetOrUnique() || !gEntityWorld)
        return;
    gEntityWorld->triggerNpcChat(NpcTypeNone, "FoundUniqueItem", LocalizationSystem::makeArgs("%s", item->getDisplayName().c_str()),
                          false, this);
}
