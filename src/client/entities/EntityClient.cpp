// The entity mirror's life: defaults, construction and destruction, its
// set-up from the database entry, and the queries the interface, the maps
// and the drawing ask.
#include "client/entities/EntityClient.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "assets/Model.h"
#include "assets/NameGeneratorSystem.h"
#include "assets/ResourceManager.h"
#include "assets/Skin.h"
#include "client/Client.h"
#include "client/entities/StatusEffectClient.h"
#include "core/ClassInfo.h"
#include "core/FileSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/Hull.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/PlanetType.h"
#include "rules/SkillDefinition.h"
#include "shared/World.h"
#include "shared/covenants/CovenantBase.h"

// ---- The host seam ----

String EntityClientHost::getHandleName(int index)
{
    return gClient ? gClient->getHandleName(index) : String();
}

Position EntityClientHost::getPlayerGatePosition()
{
    return gWorld ? gWorld->playerGatePosition : Position();
}

// ---- Construction ----

EntityClient::EntityClient()
{
    reset();
}

EntityClient::~EntityClient()
{
    // The entity owns its status effects through plain pointers; clearing the array alone would
    // leak them.
    for (StatusEffectClient* effect : statusEffects)
        delete effect;
    statusEffects.clear();
    delete skinOverride;
    skinOverride = nullptr;
    blipTexture.clear();
    lensflare.clear();
    mapShader.clear();
    // Then the strings, the held resources, the quests, the body's models
    // and the skin, before the base part goes.
    npcTitle.clear();
    randomNameFile.clear();
    customName.clear();
    textFile.clear();
    precachedResources.clear();
    questIds.clear();
    for (VisibleItem& item : visibleItems)
        item.model.clear();
    skin.clear();
}

// Run by the constructor and by EntityClientPool::release. A field that is not set here keeps its
// value when the pool hands the entity out again.
void EntityClient::reset()
{
    damageEvents.clear();
    for (StatusEffectClient* effect : statusEffects)
        delete effect;
    statusEffects.clear();

    timerElapsed = 0.0f;
    timerDuration = 0.0f;
    timerType = 0;

    power = maxPower = 0;
    shields = maxShields = 0;
    armorPlating = maxArmorPlating = 0;
    // Index and class are reset together, because setCharacterClass returns early when the index
    // it gets is the one already held.
    characterClassIndex = -1;
    characterClass = gGameRules ? gGameRules->getCharacterClass(-1) : nullptr;

    isNpc = false;
    npcType = 0;
    npcGhost = npcRenegade = npcPrisoner = npcOrlsCursed = npcThief = false;

    isStash = isPlayerStash = isSharedStashEntity = false;
    isBookshelf = isPedestal = false;
    isUsableObject = isToggleUsableObject = false;
    useOnlyWhenSolid = canAlwaysUseFromHelp = false;
    isLifeStone = isNpcList = false;
    canAttack = noDirectAttack = false;
    isGate = isTownGate = false;
    isVendor = isGuardVendor = isGambler = talks = isPetEntity = false;
    canRepairItems = false;
    givesQuests = canBeRescued = canReceiveDelivery = canGiveDelivery = canBeEscorted = false;
    canBeSelected = true;
    isInanimateEntity = true;
    itemsCanChangeSkin = true;

    isLocked = false;
    lockPickChance = 0.0f;
    trapId = -1;
    trapDetectChance = 0.0f;
    disarmChance = 0.0f;

    level = money = happiness = 0;
    equipmentFull = false;
    moveSpeed = 0.0f;
    attackSpeed = 0;
    inCombat = false;
    hull = nullptr;
    questIds.clear();
    monsterRarity = 0;

    gateDestination = Position();
    gateType = 0;

    isItem = false;
    itemRarity = 0;
    itemType = ItemTypeOther;
    itemValue = 0;
    itemIdentified = false;
    moneyAmount = 1;
    questItemEntry = nullptr;
    questItemArchetype = nullptr;

    hasOrientationOverride = false;
    orientationOverride = Matrix3x3();
    hiddenMarker = false;
    iconHeight = 0.0f;
    randomSeed = 0;
    hideFromMiniMap = storeInWorldMap = hideFromWorldMap = showAltHelp = false;
    archetype = nullptr;
    monsterType = nullptr;
    drawIcons = true;
    scaleMultiplier = 1.0f;
    yawSpin = pitchSpin = rollSpin = 0.0f;
    fakeAttach = false;
    selectSize = Vector2(0.0f, 0.0f);
    selectRadius = 0.0f;
    selectSizeMult = 1.0f;
    isSecret = false;
    highlightable = true;
    hideWhenOutOfSight = false;
    useMapShaderWhenSolid = alwaysUseMapShader = useDefaultMapShader = false;
    turnSpeed = 0.0f;
    yaw = pitch = roll = 0.0f;
    moveFrom = Position();
    moveTarget = Position();
    hasMoveTarget = false;
    isMoving = false;
    glideSpeed = 0.0f;
    turnRate = 0.0f;
    // With isFadingIn set, getAlpha uses this value instead of alpha, so a new entity starts fully
    // transparent.
    fadeAlpha = 0.0f;
    isFadingIn = true;
    lightFade = 0.0f;
    showBlip = true;
    castsShadow = true;
    lightingFrame = -1;
    std::fill(std::begin(lightingColors), std::end(lightingColors), Color(0.0f, 0.0f, 0.0f));
    planetType = 0;
    renderPosition = Position3(Position());
    useRenderPosition = false;
    mapPriority = false;
    blipTextureSize = 0.0f;
    alwaysShowOnRadar = usePlanetOutline = useStarbaseOutline = false;
    drawFlag = false;

    isBeam = false;
    beamSourceEntity = beamSourceTag = -1;
    beamTargetEntity = beamTargetTag = -1;
    beamTargetPosition = Position();

    animationCounter = 0;
}

// ---- Events ----

ClassInfo* EntityClient::registerClass()
{
    return registerClassRecord<EntityClient, Listener>("EntityClient", &EntityClient::registerEvents,
                                                       &EntityClient::registerEventHandlers);
}

// Events find their handler through "EntityClient"; none before it is
// registered.
ClassInfo* EntityClient::getClassInfo() const
{
    return classInfo;
}

// ---- EntityBase operations ----

void EntityClient::processDatabaseEntry(DatabaseEntry* entry)
{
    setup(entry);
}

Vector2 EntityClient::getFacingVector() const
{
    // An entity never turned by a snapshot or a preview has no override yet
    // (all zeros): it faces where its direction points, or every forward
    // arc test would refuse it.
    const Matrix3x3 orientation = getOrientationMatrix();
    // The first row of the matrix is the forward direction; its flat part is scaled back to length
    // 1. A row of (0.6, 0, 0.8), pitched out of the plane, gives (1, 0). One with no flat part is
    // returned as it is, to avoid dividing by zero.
    Vector2 facing(orientation[0].x, orientation[0].y);
    const float length = std::sqrt(facing.x * facing.x + facing.y * facing.y);
    return length > 0.0f ? Vector2(facing.x / length, facing.y / length) : facing;
}

// An attached entity takes its parent's final scale in place of its own, then applies its own
// multiplier and model scale: a parent at 2, a multiplier of 1.5 and a model scale of 0.5 give
// 1.5. The recursion ends because getAttachedParent refuses chains that loop.
float EntityClient::getScale() const
{
    const EntityClient* parent = getAttachedParent();
    float result = (parent ? parent->getScale() : scale) * scaleMultiplier;
    if (!modelHandle.isEmpty())
        if (ModelResource* model = getModel())
            result *= model->scale;
    return result;
}

void EntityClient::releaseModel()
{
    unloadModel();
}

void EntityClient::loadModel(const String& path, ResourceHandle& out)
{
    // Without a resource system the handle is emptied, so it does not go on naming an earlier
    // model.
    if (gResourceSystem)
        gResourceSystem->requestResource(path, out);
    else
        out.clear();
}

Stats* EntityClient::getStats() const
{
    // The entity holds no statistics itself; the host is asked for those of the recruit with this
    // entity number.
    return getEntityClientHost().getRecruitStats(entityNumber);
}

// Only the attack speed is known here. Any other statistic reads as 0, whatever its real value.
int EntityClient::getStat(CharacterStat stat) const
{
    return stat == StatAttackSpeed ? attackSpeed : 0;
}

bool EntityClient::isServerAnimationPlaying() const
{
    // An animation that completed in this frame no longer counts, so canAnimate can already allow
    // the next one.
    return currentAnimation >= 0 && animationPriority == serverAnimationPriority && !completedThisFrame;
}

bool EntityClient::canAnimate() const
{
    for (const StatusEffectClient* effect : statusEffects)
        if (effect->settings.freezeAnim)
            return false;
    return !isServerAnimationPlaying();
}

// The factors multiply: an own alpha of 0.5 under a fog factor of 0.5, attached to a parent at
// 0.5, gives 0.125. The fog applies to entities that hide when out of sight and to those without a
// database entry.
float EntityClient::getAlpha() const
{
    float result = isFadingIn ? fadeAlpha : alpha;
    if (hideWhenOutOfSight || !getDatabaseEntry())
        result *= getEntityClientHost().getFogFactor(position);
    if (const EntityClient* parent = getAttachedParent())
        result *= parent->getAlpha();
    return result;
}

bool EntityClient::isLockable() const
{
    const int type = getDatabaseEntryType();
    return type == DbTypeChest || type == DbTypeDoor;
}

// ---- Set-up from the entry ----

void EntityClient::setup(DatabaseEntry* entry)
{
    // Without an entry the entity stays as it is.
    if (!entry)
        return;
    isItem = false;
    const int type = gDatabase ? gDatabase->getEntryType(entry) : entry->getOwnType();
    switch (type) {
    case DbTypeMonsterType:
        setupCreature(entry);
        break;
    case DbTypeClass:
        // A class name the rules do not know must not leave the index negative, so the result is
        // raised to at least 0.
        setCharacterClass(gGameRules ? std::max(0, gGameRules->getCharacterClassIndex(entry->getName())) : 0);
        break;
    case DbTypeItem:
        isItem = true;
        itemType =
            entry->hasKey("ItemType") ? itemTypeNameToNum(entry->getString("ItemType")) : ItemTypeOther;
        // The name lookup may give a number outside the table, so the type is brought back to a
        // valid one here.
        if (itemType < 0 || itemType >= ItemTypeCount)
            itemType = ItemTypeOther;
        break;
    default:
        setupObject(entry);
        break;
    }
    // Comes after the step for the kind, because it fills radius and selectRadius from the entry
    // only where they are still 0.
    setupCommon(entry);
}

void EntityClient::setupCreature(DatabaseEntry* entry)
{
    level = 0;
    const MonsterArchetype* foundArchetype = nullptr;
    const MonsterType* foundType = nullptr;
    findCreatureDefinitions(*entry, foundType, foundArchetype);
    archetype = foundArchetype;
    monsterType = foundType;
    // Both definitions are needed for the rest. When one is missing the creature keeps its
    // defaults, flags such as isVendor included, and setupCommon still runs.
    if (!archetype || !monsterType)
        return;
    // Has to come before the radius is set below: a change of class sets the class's radius, which
    // the archetype's then replaces.
    setCharacterClass(archetype->characterClass);
    isNpc = archetype->npc;
    npcType = archetype->npcType;
    npcTitle = monsterType->npcTitle;
    npcGhost = archetype->npcGhost;
    npcRenegade = archetype->npcRenegade;
    npcPrisoner = archetype->npcPrisoner;
    npcOrlsCursed = archetype->npcDinsCursed;
    npcThief = archetype->npcThief;
    givesQuests = archetype->givesQuests;
    canBeRescued = archetype->canBeRescued;
    canReceiveDelivery = archetype->canReceiveDelivery;
    canGiveDelivery = archetype->canGiveDelivery;
    canBeEscorted = archetype->canBeEscorted;
    canRepairItems = archetype->canRepairItems;
    canBeSelected = archetype->canBeSelected;
    isInanimateEntity = archetype->inanimate;
    itemsCanChangeSkin = archetype->itemsCanChangeSkin;
    randomNameFile = archetype->randomNameFile;
    // Both archetype flags must allow it: a creature that others can attack but the player cannot
    // is not attackable here.
    canAttack = archetype->canBeAttacked && archetype->canPlayerAttack;
    radius = archetype->radius;
    selectRadius = archetype->selectRadius;
    hideFromMiniMap = archetype->hideFromMiniMap;
    storeInWorldMap = archetype->storeInWorldMap;
    // The monster type's own text file goes before the one its archetype names.
    textFile = monsterType->textFile.empty() ? archetype->textFile : monsterType->textFile;
    planetType = monsterType->planetType && monsterType->planetType->getDatabaseEntry()
                     ? monsterType->planetType->getDatabaseEntry()->getId()
                     : 0;
    isPetEntity = entry->getBool("Pet");
    // As isVendorEntry says, which the snapshot's checking read asks.
    isVendor = entry->getBool("Vendor");
    isGuardVendor = entry->getBool("GuardVendor");
    isGambler = entry->getBool("Gambler");
    talks = entry->getBool("Talks");
    // The sounds, skill projectiles and listed resources are requested now, and their handles are
    // held by the entity, so they are at hand when first needed.
    precacheResource(archetype->onSightSound);
    precacheResource(archetype->idleSound);
    precacheSkills(archetype->skill);
    precacheSkills(monsterType->skill);
    precacheResources(archetype->precache);
    precacheResources(monsterType->precache);
}

namespace {

using Row = EntryField<EntityClient>;

// Texture usage kinds of the two marker shaders.
const int mapShaderUsage = 5;
const int blipTextureUsage = 6;

// The keys of things that are not creatures or items.
const Row objectFields[] = {
    field::flag("Stash", &EntityClient::isStash),
    field::flag("PlayerStash", &EntityClient::isPlayerStash),
    field::flag("SharedStash", &EntityClient::isSharedStashEntity),
    field::flag("Bookshelf", &EntityClient::isBookshelf),
    field::flag("Pedestal", &EntityClient::isPedestal),
    field::flag("NpcList", &EntityClient::isNpcList),
    field::flag("UsableObject", &EntityClient::isUsableObject),
    field::flag("ToggleUsableObject", &EntityClient::isToggleUsableObject),
    field::flag("UseOnlyWhenSolid", &EntityClient::useOnlyWhenSolid),
    field::flag("CanAlwaysUseFromHelp", &EntityClient::canAlwaysUseFromHelp),
    field::flag("Gate", &EntityClient::isGate),
    field::flag("TownGate", &EntityClient::isTownGate),
};

const Row objectTailFields[] = {
    field::flag("LifeStone", &EntityClient::isLifeStone),
    field::flag("HideFromMiniMap", &EntityClient::hideFromMiniMap),
    field::flag("HideFromWorldMap", &EntityClient::hideFromWorldMap),
    field::flag("ShowAltHelp", &EntityClient::showAltHelp),
    field::flag("CanAttack", &EntityClient::canAttack),
    field::flag("NoDirectAttack", &EntityClient::noDirectAttack),
};

// The keys every entry may have.
const Row commonFields[] = {
    field::real("IconHeight", &EntityClient::iconHeight),
    field::flag("FakeAttach", &EntityClient::fakeAttach),
    field::flag("Secret", &EntityClient::isSecret),
    field::flag("HideWhenOutOfSight", &EntityClient::hideWhenOutOfSight),
    field::flag("UseMapShaderWhenSolid", &EntityClient::useMapShaderWhenSolid),
    field::flag("AlwaysUseMapShader", &EntityClient::alwaysUseMapShader),
    field::flag("UseDefaultMapShader", &EntityClient::useDefaultMapShader),
    field::real("TurnSpeed", &EntityClient::turnSpeed),
    field::real("BlipTextureSize", &EntityClient::blipTextureSize),
    field::flag("MapPriority", &EntityClient::mapPriority),
    field::flag("AlwaysShowOnRadar", &EntityClient::alwaysShowOnRadar),
    field::flag("UsePlanetOutline", &EntityClient::usePlanetOutline),
    field::flag("UseStarbaseOutline", &EntityClient::useStarbaseOutline),
};

// A key that spins the entity when set: a speed drawn from its range.
void readSpin(const DatabaseEntry& entry, const char* key, const char* minKey, const char* maxKey,
              float& spin)
{
    // Without the key the spin keeps the value it had. A missing bound counts as 0, so a maximum
    // of 2 alone gives a range from 0 to 2.
    if (entry.getBool(key))
        spin = randomRange(entry.getFloat(minKey, 0.0f), entry.getFloat(maxKey, 0.0f), 0);
}

} // namespace

// The archetype comes from the monster type; if that gives none, the entry's "Archetype" name is
// looked up. So an archetype can be found while type stays null, and callers have to test both.
void EntityClient::findCreatureDefinitions(const DatabaseEntry& entry, const MonsterType*& type,
                                           const MonsterArchetype*& archetype)
{
    type = nullptr;
    archetype = nullptr;
    if (!gGameRules)
        return;
    type = gGameRules->findMonsterTypeByEntry(entry.getId());
    archetype = type ? type->archetype : nullptr;
    if (!archetype)
        archetype = gGameRules->findMonsterArchetypeByArchetypeName(entry.getString("Archetype"));
}

// Asks for both definitions because setupCreature returns before reading "Vendor" when one is
// missing. The two have to agree, or the snapshot's check and the entity would differ on who is a
// vendor.
bool EntityClient::isVendorEntry(const DatabaseEntry& entry)
{
    const MonsterType* type = nullptr;
    const MonsterArchetype* definition = nullptr;
    findCreatureDefinitions(entry, type, definition);
    return type && definition && entry.getBool("Vendor");
}

bool EntityClient::isGateEntry(const DatabaseEntry& entry)
{
    // The server makes a gate of every object whose ObjectType is Gate and
    // sends its destination; the mirror must read it for those too.
    return entry.getBool("Gate") || entry.getString("ObjectType").compareNoCase("Gate") == 0;
}

void EntityClient::setupObject(DatabaseEntry* entry)
{
    // The order matters: the table sets isGate from the "Gate" key alone, and the next line
    // replaces it with the wider test, which also accepts an ObjectType of Gate in upper or lower
    // case.
    readEntryFields(entry, *this, objectFields);
    isGate = isGateEntry(*entry);
    // The gate type is read only for gates that name one; otherwise it keeps its earlier value.
    if (isGate && entry->hasKey("GateType"))
        gateType = gGateTypeNames.nameToNum(entry->getString("GateType"), false, true);
    readEntryFields(entry, *this, objectTailFields);
}

void EntityClient::setupCommon(DatabaseEntry* entry)
{
    const String skinName = entry->getString("SkinName");
    if (!skinName.empty() && gResourceSystem)
        gResourceSystem->requestResource(skinName, skin);
    // Only fills a gap: a radius already set by the archetype or the character class wins over the
    // entry's.
    if (radius == 0.0f)
        radius = entry->getFloat("Radius", 0.0f);
    if (selectRadius == 0.0f)
        selectRadius = entry->getFloat("SelectRadius", 0.0f);
    if (!entry->getString("SelectSize").empty())
        selectSize = parseVector2(entry->getString("SelectSize"));
    // A missing key and an explicit 0 both end as 1, so the multiplier cannot shrink the selection
    // area to nothing.
    selectSizeMult = entry->getFloat("SelectSizeMult", 0.0f);
    if (selectSizeMult == 0.0f)
        selectSizeMult = 1.0f;
    // These keys switch something off, so they are negated: an entry without them has a blip, a
    // shadow, icons and a highlight.
    showBlip = !entry->getBool("NoBlip");
    castsShadow = !entry->getBool("NoShadow");
    drawIcons = !entry->getBool("DontDrawIcons");
    highlightable = !entry->getBool("DontHighlight");
    setSolidType(entry->getString("SolidType"));
    blocksSightKey = entry->getBool("BlocksSight");
    // Only ever freezes: an entry without the key does not release an animation that is already
    // frozen.
    if (entry->getBool("DontAnimate"))
        animationFrozen = true;
    if (entry->hasKey("MapShader"))
        loadModelShader(entry->getString("MapShader"), mapShader, mapShaderUsage);
    if (entry->hasKey("Lensflare") && gResourceSystem)
        gResourceSystem->requestResource(entry->getString("Lensflare"), lensflare);
    if (entry->hasKey("BlipTexture"))
        loadModelShader(entry->getString("BlipTexture"), blipTexture, blipTextureUsage);
    // Read into the members directly from the table of common keys, after the values above that
    // need a default or a condition of their own.
    readEntryFields(entry, *this, commonFields);
    readSpin(*entry, "RandomYawRotation", "MinRandomYawRotation", "MaxRandomYawRotation", yawSpin);
    readSpin(*entry, "RandomPitchRotation", "MinRandomPitchRotation", "MaxRandomPitchRotation", pitchSpin);
    readSpin(*entry, "RandomRollRotation", "MinRandomRollRotation", "MaxRandomRollRotation", rollSpin);
}

void EntityClient::setCharacterClass(int index)
{
    // Setting the same class again must not load its model anew or undo a radius that the
    // archetype has set since.
    if (index == characterClassIndex)
        return;
    characterClassIndex = index;
    characterClass = gGameRules ? gGameRules->getCharacterClass(index) : nullptr;
    // An index without a class is still stored, but the model and radius of the previous class
    // stay.
    if (characterClass) {
        setModel(characterClass->modelName);
        radius = characterClass->radius;
    }
}

// Every client builds the same look from the seed.
void EntityClient::setRandomSeed(unsigned seed)
{
    // A seed that is already applied does nothing. As reset leaves 0 here, a seed of 0 on a fresh
    // entity gives no random name or look.
    if (seed == randomSeed)
        return;
    randomSeed = seed;
    // Made before the archetype is tested, so an entity without one can still get its name from
    // the seed.
    if (!randomNameFile.empty() && gNameGeneratorSystem)
        customName = gNameGeneratorSystem->generateName(randomNameFile, seed);
    if (!archetype)
        return;
    ::setRandomSeed(3, seed);
    // The draws below take successive numbers from the generator just seeded, in a fixed order:
    // head texture, scale, yaw. Putting a new draw between them, or swapping two, would change the
    // look that an existing seed gives. The 3 in each call has to match the one given when
    // seeding.
    if (archetype->headSurface != -1 && !archetype->randomHeadTexture.empty()) {
        const int pick = randomInt(static_cast<int>(archetype->randomHeadTexture.size()), 3);
        setSkinTexture(archetype->headSurface, archetype->randomHeadTexture[static_cast<size_t>(pick)]);
    }
    // The factor goes into getScale, so entities attached to this one grow or shrink with it.
    if (archetype->randomScale)
        scaleMultiplier = randomRange(archetype->minRandomScale, archetype->maxRandomScale, 3);
    if (archetype->randomYawRotation)
        yawSpin = randomRange(archetype->minRandomYawRotation, archetype->maxRandomYawRotation, 3);
}

void EntityClient::setVisibleItem(unsigned slot, int itemId, bool force)
{
    // The slot is unsigned, so a negative number passed in becomes a very large one and is refused
    // by this one test.
    if (slot >= static_cast<unsigned>(visibleItemCount))
        return;
    VisibleItem& item = visibleItems[slot];
    // An unchanged item is left alone before force is looked at, so force has an effect only
    // together with a new item id.
    if (item.itemId == itemId)
        return;
    item.itemId = itemId;
    DatabaseEntry* entry = itemId != -1 && gDatabase ? gDatabase->getEntry(itemId) : nullptr;
    // Stays -1 when the class has no surface for this slot or items may not change the skin;
    // resetSkinTexture ignores a negative slot.
    int skinSlot = -1;
    if (characterClass && itemsCanChangeSkin)
        skinSlot = characterClass->getSurface(static_cast<int>(slot));
    if (skinSlot >= 0 && entry) {
        // Clothing has one texture for each sex: a SkinTextureName of "Robe" becomes "RobeMale" or
        // "RobeFemale".
        const String texture = entry->getString("SkinTextureName") + (isMale() ? "Male" : "Female");
        // A bare "Male"/"Female" means the entry names no texture.
        if (entry->getString("SkinTextureName").empty())
            resetSkinTexture(skinSlot);
        else
            setSkinTexture(skinSlot, texture);
    } else {
        // Covers an item taken off as well as an unknown id: the surface goes back to the base
        // skin's texture.
        resetSkinTexture(skinSlot);
    }
    // With no entry the slot shows nothing, so the old item's model and rarity must not remain.
    if (!entry) {
        item.model.clear();
        item.rarity = 0;
        return;
    }
    // The first match wins, so the order of these tests ranks the kinds: an entry that is both
    // Unique and Legendary gets 6, not 8.
    if (entry->getBool("Unique"))
        item.rarity = 6;
    else if (!entry->getString("Set").empty())
        item.rarity = 5;
    else if (entry->getBool("Artifact"))
        item.rarity = 7;
    else if (entry->getBool("Legendary"))
        item.rarity = 8;
    else
        item.rarity = 0;
    const String model = entry->getString("UseModelName");
    // A model is shown only if the entry asks for it or the caller forces it, and only from an
    // "mdl" file. In all other cases the previous item's model is cleared, so it does not stay on
    // the body.
    if (!model.empty() && (entry->getBool("ShowOnBody") || force) && FileSystem::hasExtension(model, "mdl") &&
        gResourceSystem) {
        gResourceSystem->requestResource(model, item.model);
        // An entry without a scale draws at its own size; an explicit 0 stays.
        item.scale = entry->getFloat("Scale", 1.0f);
        item.tagName = entry->getString("TagName");
    } else {
        item.model.clear();
    }
}

void EntityClient::copyVisibleItems(const EntityClient& other)
{
    // Copies the items but not the skin textures that setVisibleItem changed with them; those are
    // in the skin override, which setSkinOverride copies.
    for (int i = 0; i < visibleItemCount; ++i) {
        visibleItems[i].itemId = other.visibleItems[i].itemId;
        visibleItems[i].model = other.visibleItems[i].model;
        visibleItems[i].scale = other.visibleItems[i].scale;
        visibleItems[i].tagName = other.visibleItems[i].tagName;
        visibleItems[i].rarity = other.visibleItems[i].rarity;
    }
}

// ---- The skin copy ----

Skin* EntityClient::getSkin() const
{
    if (skin.isEmpty() || !gResourceSystem)
        return nullptr;
    // The cast gives null when the handle leads to a resource that is not a skin, so callers have
    // to test the result.
    return dynamic_cast<Skin*>(gResourceSystem->getResource(skin));
}

Skin* EntityClient::getActiveSkin() const
{
    // The override replaces the base skin as a whole, which is why it starts as a full copy of it.
    return skinOverride ? skinOverride : getSkin();
}

ResourceHandle EntityClient::getSkinTexture(int skinSlot) const
{
    const Skin* active = getActiveSkin();
    return active ? active->getSurfaceShader(skinSlot) : ResourceHandle();
}

// Gives this entity its own copy of the skin, because the base is a shared resource and writing to
// it would change other entities using it. An existing override is kept with its changes.
void EntityClient::createSkinOverride()
{
    if (skinOverride)
        return;
    skinOverride = new Skin();
    if (const Skin* base = getSkin())
        skinOverride->copyFrom(base);
}

void EntityClient::setSkinOverride(const Skin* s)
{
    // Null takes the override away, and the entity shows its base skin again.
    if (!s) {
        delete skinOverride;
        skinOverride = nullptr;
        return;
    }
    // Passing the entity's own override would copy the skin onto itself.
    if (s == skinOverride)
        return;
    createSkinOverride();
    // The values are copied and the caller keeps its skin, so the two can change independently
    // afterwards.
    skinOverride->copyFrom(s);
}

void EntityClient::setSkinTexture(int skinSlot, const String& textureName)
{
    createSkinOverride();
    skinOverride->setSurfaceShaderByName(skinSlot, textureName);
}

void EntityClient::resetSkinTexture(int skinSlot)
{
    // Without an override the base skin is already what is shown, so there is nothing to undo.
    if (!skinOverride || skinSlot < 0)
        return;
    const Skin* base = getSkin();
    // Only this one surface goes back to the base; the override stays for the others. Without a
    // base skin the surface gets an empty handle.
    skinOverride->setSurfaceShader(skinSlot, base ? base->getSurfaceShader(skinSlot) : ResourceHandle());
}

// ---- Resources held while the entity exists ----

void EntityClient::precacheResource(const String& name)
{
    // Kinds nobody here loads (sounds, effects before their systems) are
    // left to their own systems rather than reported as missing files.
    if (name.empty() || !gResourceSystem || !gResourceSystem->hasFileProcessor(FileSystem::getExtension(name)))
        return;
    // The handle is added first and filled in place, so the element in the array is the one that
    // holds the resource.
    precachedResources.push_back(ResourceHandle());
    gResourceSystem->requestResource(name, precachedResources.back());
}

void EntityClient::precacheResources(const Array<String>& names)
{
    for (const String& name : names)
        precacheResource(name);
}

void EntityClient::precacheSkills(const Array<String>& skillNames)
{
    if (!gGameRules || !gDatabase)
        return;
    // Follows each skill to its projectile and requests what that needs: its model, its explosion
    // and its own "precache" list. Skills without a projectile, and projectiles without an entry,
    // are skipped.
    for (const String& name : skillNames) {
        const SkillDefinition* skill = gGameRules->findSkillDefinition(name);
        if (!skill || skill->projectile.empty())
            continue;
        DatabaseEntry* projectile = gDatabase->findEntry(skill->projectile, String(), DbTypeProjectile);
        if (!projectile)
            continue;
        // The projectile's model and its explosion are model names, kept
        // under "Models" as every entity's model is.
        for (const char* key : {"ModelName", "Explosion"}) {
            const String model = projectile->getString(key);
            if (!model.empty())
                precacheResource(FileSystem::prependDirectory("Models", model));
        }
        Array<String> more;
        projectile->getStringList("precache", more);
        precacheResources(more);
    }
}

// ---- Statistics and covenant ----

bool EntityClient::needsRepair() const
{
    // Any one of the three below its maximum is enough: full health with armor plating at 20 of 50
    // needs repair. An entity with no maximum health never does.
    return maxHealth > 0 && (health < maxHealth || armorPlating < maxArmorPlating || shields < maxShields);
}

CovenantBase* EntityClient::getOwnCovenant() const
{
    return covenantIndex == -1 ? nullptr : getEntityClientHost().getCovenant(covenantIndex);
}

bool EntityClient::isInPlayerCovenant() const
{
    const int own = getEntityClientHost().getPlayerCovenantIndex();
    // Both indices are tested against -1 because two missing covenants would otherwise compare as
    // equal.
    return covenantIndex != -1 && own != -1 && covenantIndex == own;
}

bool EntityClient::isHostileTo(const CovenantBase& other) const
{
    // An entity without a covenant is hostile to none.
    const CovenantBase* covenant = getOwnCovenant();
    if (!covenant)
        return false;
    const int treaty = covenant->getTreaty(&other);
    return treaty == CovenantTreatyWar || treaty == CovenantTreatyRaid;
}

float EntityClient::getRepairCostMult() const
{
    const CovenantBase* covenant = getOwnCovenant();
    // The definition is tested before the covenant is asked for its multiplier; without either the
    // cost stays unchanged at 1.
    return covenant && covenant->getDefinition() ? covenant->getRepairCostMult() : 1.0f;
}

// Takes the query as a member pointer, so the functions below share one null test: without a
// covenant each service is refused.
bool EntityClient::covenantFlag(bool (CovenantBase::*flag)() const) const
{
    const CovenantBase* covenant = getOwnCovenant();
    return covenant && (covenant->*flag)();
}

bool EntityClient::canGamble() const
{
    // A gambler by its own entry needs no covenant for this.
    return isGambler || covenantFlag(&CovenantBase::canGamble);
}
bool EntityClient::canReducePowerLoad() const
{
    return covenantFlag(&CovenantBase::canReducePowerLoad);
}
bool EntityClient::canEnhanceItem() const
{
    return covenantFlag(&CovenantBase::canEnhanceItem);
}
bool EntityClient::canIncreaseDurability() const
{
    return covenantFlag(&CovenantBase::canIncreaseDurability);
}
bool EntityClient::canCustomOrder() const
{
    return covenantFlag(&CovenantBase::canCustomOrder);
}
bool EntityClient::canOrderNewItem() const
{
    return covenantFlag(&CovenantBase::canOrderNewItem);
}
bool EntityClient::canOrderNewGoodsItem() const
{
    return covenantFlag(&CovenantBase::canOrderNewGoodsItem);
}
bool EntityClient::canOrderNewCrew() const
{
    return covenantFlag(&CovenantBase::canOrderNewCrew);
}
bool EntityClient::canOrderBomb() const
{
    return covenantFlag(&CovenantBase::canOrderBomb);
}
bool EntityClient::canHireSpy() const
{
    return covenantFlag(&CovenantBase::canHireSpy);
}
bool EntityClient::canRetrain() const
{
    return covenantFlag(&CovenantBase::canRetrain);
}

int EntityClient::getDisplayLevel() const
{
    // A planet shows the level of the covenant that holds it, so the number changes with its
    // owner. A planet without one falls back to its own level.
    if (isPlanet())
        if (const CovenantBase* covenant = getOwnCovenant())
            return covenant->getLevel();
    return level;
}

// ---- Kinds ----

bool EntityClient::isMonsterType() const
{
    return getDatabaseEntryType() == DbTypeMonsterType;
}

bool EntityClient::isProjectile() const
{
    return getDatabaseEntryType() == DbTypeProjectile;
}

bool EntityClient::isGroundItem() const
{
    const int type = getDatabaseEntryType();
    return type == DbTypeItem || type == DbTypeMoney || type == DbTypeQuestItem;
}

bool EntityClient::isRareGroundItem() const
{
    return isGroundItem() && itemRarity > 4;
}

bool EntityClient::isImportantItem() const
{
    return isGroundItem() && itemRarity > ItemRarityVeryRare;
}

bool EntityClient::archetypeIsStarbase() const
{
    return archetype && archetype->starbase;
}

bool EntityClient::canBeHurt() const
{
    // Without an archetype the entity can be hurt; an archetype has to forbid it.
    return !archetype || archetype->canBeHurt;
}

bool EntityClient::hasNoAttachments() const
{
    // Without an archetype nothing may be attached, so attachments need an archetype that allows
    // them.
    return !archetype || !archetype->attachmentsAllowed;
}

bool EntityClient::isMale() const
{
    // The archetype decides before the character class, and with neither the answer is male.
    // setVisibleItem picks the texture by this.
    if (archetype)
        return archetype->male;
    return characterClass ? characterClass->male : true;
}

bool EntityClient::isRescueTarget() const
{
    // One that can be rescued counts only once it is fully visible, so not while it fades in; the
    // flag counts at any alpha.
    return (canBeRescued && getAlpha() >= 1.0f) || isFlagSet(flagRescue);
}

bool EntityClient::isQuestItemOfPlayer() const
{
    const EntityClient* player =
        getEntityClientHost().getEntity(getEntityClientHost().getPlayerEntityIndex());
    // Compares entry pointers: the item is the player's when it names the entry the player's own
    // entity was made from. The player is tested because the entity may not be there yet.
    return questItemEntry && player && player->getDatabaseEntry() == questItemEntry;
}

// ---- Attachment ----

EntityClient* EntityClient::getAttachedParent() const
{
    // Other methods walk up through the result by recursion, so a looping chain must be stopped
    // here.
    if (attachedTo == -1)
        return nullptr;
    EntityClientHost& host = getEntityClientHost();
    EntityClient* parent = host.getEntity(attachedTo);
    // A chain that comes back to an entity already on it, or that runs on
    // too long, counts as no parent at all.
    const EntityClient* chain[maxParentDepth + 1] = {this};
    int length = 1;
    for (EntityClient* link = parent; link;
         link = link->attachedTo == -1 ? nullptr : host.getEntity(link->attachedTo)) {
        // With A attached to B and B to A, the chain holds A, then B, and the next link is A
        // again, so A has no parent. The length test also keeps the store below inside the array,
        // whose last index is maxParentDepth.
        if (std::find(chain, chain + length, link) != chain + length || length > maxParentDepth)
            return nullptr;
        chain[length++] = link;
    }
    return parent;
}

bool EntityClient::isHidden() const
{
    if (hiddenMarker || isFlagSet(flagHidden))
        return true;
    // Only the direct parent's flag is looked at, not its hiddenMarker or anything further up;
    // isVisibleToPlayer, by contrast, asks the whole chain.
    const EntityClient* parent = getAttachedParent();
    return parent && parent->isFlagSet(flagHidden);
}

bool EntityClient::isVisibleToPlayer() const
{
    // Entities that do not hide out of sight skip this test, but one attached to a parent out of
    // sight is still not visible.
    if (hideWhenOutOfSight && !getEntityClientHost().isRevealed(position))
        return false;
    const EntityClient* parent = getAttachedParent();
    return !parent || parent->isVisibleToPlayer();
}

// ---- Ground items ----

bool EntityClient::hasVisibleGroundModel() const
{
    return isGroundItem() && !visibleItems[0].model.isEmpty();
}

float EntityClient::getGroundItemAlpha() const
{
    // The alpha decides only whether anything shows. An item at 0.3 is still given 0.75, and
    // anything that is not a ground item gets 1.
    if (getAlpha() <= 0.0f)
        return 0.0f;
    return isGroundItem() ? 0.75f : 1.0f;
}

bool EntityClient::canBePickedUp() const
{
    // An item still fading in or playing its fall cannot be taken yet. The limit lies just under
    // 1, so a small rounding error does not block it.
    return isGroundItem() && getAlpha() > 0.99f && !isAnimationPlaying("fall");
}

// ---- Quests offered ----

int EntityClient::getQuestId(int i) const
{
    // An index outside the list gives -1 instead of reading past its end.
    return i >= 0 && i < getNumQuests() ? questIds[static_cast<size_t>(i)] : -1;
}

bool EntityClient::hasQuest(int index) const
{
    return std::find(questIds.begin(), questIds.end(), index) != questIds.end();
}

// ---- Orientation, fading, beams, hull ----

void EntityClient::setOrientationMatrix(const Matrix3x3& m)
{
    // While the override is set, changes of direction no longer turn the entity; reset clears it.
    orientationOverride = m;
    hasOrientationOverride = true;
}

Matrix3x3 EntityClient::getOrientationMatrix() const
{
    if (hasOrientationOverride)
        return orientationOverride;
    // Built anew from the direction on each call, so it follows the direction without being
    // stored.
    Matrix3x3 m;
    m.setFromYaw(direction);
    return m;
}

// True means that the game is paused and nothing was changed, not that the mark was set.
// startFadeIn answers in the same way.
bool EntityClient::markNotDrawn()
{
    const bool paused = getEntityClientHost().isGamePaused();
    if (!paused) {
        notDrawnThisFrame = true;
        notDrawnCounter = 0;
    }
    return paused;
}

bool EntityClient::startFadeIn()
{
    const bool paused = getEntityClientHost().isGamePaused();
    if (!paused) {
        // Both are set together: the entity is transparent at once, since getAlpha reads fadeAlpha
        // while the flag is set.
        isFadingIn = true;
        fadeAlpha = 0.0f;
    }
    return paused;
}

void EntityClient::stopFadeIn()
{
    // From here getAlpha uses the plain alpha again, so the entity shows at that value at once.
    isFadingIn = false;
    fadeAlpha = 0.0f;
}

void EntityClient::getBeamSource(int& entity, int& tag) const
{
    entity = beamSourceEntity;
    tag = beamSourceTag;
}

void EntityClient::getBeamTarget(int& entity, int& tag, Position& target) const
{
    entity = beamTargetEntity;
    tag = beamTargetTag;
    target = beamTargetPosition;
}

bool EntityClient::isHullIndex(int index)
{
    // -1 stands for no hull and is valid even without game rules; any other index must lead to a
    // hull that exists.
    return index == -1 || (gGameRules && index >= 0 && gGameRules->getHull(index));
}

bool EntityClient::setHullByIndex(int index)
{
    if (!isHullIndex(index))
        return false;
    // The rules can be used without a test here, because isHullIndex accepts an index other than
    // -1 only when they exist.
    hull = index == -1 ? nullptr : gGameRules->getHull(index);
    return true;
}

bool EntityClient::hasDamageBreaksEffect() const
{
    for (const StatusEffectClient* effect : statusEffects)
        if (effect->damageBreaks)
            return true;
    return false;
}

// ---- The pool of client-only entities ----

EntityClientPool::~EntityClientPool()
{
    // Only entities waiting for reuse are deleted; those still in a table are not in this list and
    // are left alone.
    for (EntityClient* spare : spares)
        delete spare;
}

EntityClient* EntityClientPool::allocate(Array<EntityClient*>& table)
{
    // The end is the smaller of the two sizes, so neither a short table nor one larger than
    // tableSize leads to an index out of range.
    const int end = std::min(static_cast<int>(table.size()), EntityClient::tableSize);
    for (int index = EntityClient::firstLocalIndex; index < end; ++index) {
        // The lowest free slot is taken: with the first two local slots in use, the new entity
        // gets firstLocalIndex + 2.
        if (table[static_cast<size_t>(index)])
            continue;
        EntityClient* entity = nullptr;
        if (spares.empty()) {
            entity = new EntityClient();
        } else {
            // The spare that has waited longest is used first, as release adds at the back. It was
            // reset when it was released.
            entity = spares.front();
            spares.pop_front();
        }
        // The number has to equal the slot, because an entity is looked up by this index and a
        // reused one still has its old number.
        entity->setEntityNumber(index);
        table[static_cast<size_t>(index)] = entity;
        return entity;
    }
    // Null when every local slot is taken; the caller has to do without the entity.
    return nullptr;
}

void EntityClientPool::release(Array<EntityClient*>& table, int index)
{
    // Slots below firstLocalIndex are not the pool's, so an index from there is ignored, as is one
    // past the table.
    if (index < EntityClient::firstLocalIndex || index >= static_cast<int>(table.size()))
        return;
    EntityClient*& slot = table[static_cast<size_t>(index)];
    if (!slot)
        return;
    // The entity moves to the pool rather than being deleted. It is reset at once, which frees its
    // status effects now instead of at its next use, and pointers to it held elsewhere then show a
    // blank entity.
    spares.push_back(slot);
    slot->reset();
    // The slot is a reference into the table, so this frees the place for the next allocate;
    // releasing the same index again does nothing.
    slot = nullptr;
}
