// The mirror in the world: its model with the active skin, the extra passes
// (shadow, hover outline, status-effect shaders, item glows), the items on
// its body, the tag axes and the marker above it. Everything is queued
// through the client's render hooks; nothing is drawn here at once.
#include <map>

#include "assets/Database.h"
#include "assets/Model.h"
#include "assets/Skin.h"
#include "client/Client.h"
#include "client/ClientRenderHooks.h"
#include "client/entities/EntityClient.h"
#include "client/entities/EntityDrawSwitches.h"
#include "client/entities/StatusEffectClient.h"
#include "client/player/PlayerClient.h"
#include "core/Color.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "shared/covenants/CovenantBase.h"

namespace {

// Standard textures and palette colours the world marks use.
const int shadowTexture = 5;
const float shadowSize = 32.0f;
const int shadowColor = 10;
const float shadowAlpha = 0.5f;
const int questGoalMarker = 13;
const int questOfferedMarker = 12;

// Both ends count: rarities 5 to 8 glow, while 4 and 9 do not.
bool isGlowRarity(int rarity)
{
    return rarity >= 5 && rarity <= 8;
}

// Modes 2 to 4 queue the model again as a shadow pass. Mode 1 is the flat blob, which drawAt
// handles itself, and 0 means no shadow.
bool isModelShadowMode(int mode)
{
    return mode >= 2 && mode <= 4;
}

// The covenant definition's icon: the shader its entry names, loaded once
// per definition entry (an entry without one has no icon).
const ResourceHandle& covenantIcon(const CovenantBase& covenant)
{
    // Keyed by the entry's address. A std::map does not move its nodes when it grows, so a
    // reference returned earlier stays valid while other icons are added.
    static std::map<const DatabaseEntry*, ResourceHandle> icons;
    static const ResourceHandle none;
    const DatabaseEntry* entry = covenant.getDefinitionEntry();
    if (!entry)
        return none;
    auto found = icons.find(entry);
    if (found == icons.end()) {
        // The empty handle is stored before the name is read, so an entry without an icon is
        // remembered too and its name is not looked up on every draw.
        found = icons.emplace(entry, ResourceHandle()).first;
        const String name = entry->getString("Icon");
        if (!name.empty())
            loadModelShader(name, found->second, ShaderUsageSurface);
    }
    return found->second;
}

} // namespace

// The switches are built on the first call and shared by reference, so a change made through one
// caller is seen by the next draw.
EntityDrawSwitches& entityDrawSwitches()
{
    static EntityDrawSwitches switches;
    return switches;
}

bool EntityClient::isLocalPlayerObject() const
{
    ClientPlayer* player = gClient ? gClient->getPlayer() : nullptr;
    return player && player->getEntity() == this;
}

// Two tests in turn: the entity number against the host's player index, then the identity of the
// local player's object.
bool EntityClient::isOwnEntity() const
{
    // Without the -1 test, an entity that has no number would match a host that reports -1 as its
    // player index.
    if (entityNumber != -1 && entityNumber == getEntityClientHost().getPlayerEntityIndex())
        return true;
    return isLocalPlayerObject();
}

bool EntityClient::isOtherPlayerEntity() const
{
    return gClient && entityNumber != -1 && !isOwnEntity() && gClient->isHumanPlayerEntity(entityNumber);
}

// An attached entity is lit from its parent's position, so the two do not differ in brightness.
// Only the direct parent is asked, not a parent further up.
Position3 EntityClient::getLightingPosition() const
{
    const EntityClient* parent = getAttachedParent();
    return getClientRenderHooks().getLightingPosition(parent ? parent->position : position);
}

void EntityClient::draw()
{
    // This flag hides the marker as well, since drawAt is not reached. A direct call to drawAt
    // does not test it.
    if (isFlagSet(flagHideModel))
        return;
    Position3 at(position);
    Matrix3x3 orientation;
    getTransform(at, orientation);
    drawAt(at, orientation);
}

void EntityClient::drawAt(const Position3& at, const Matrix3x3& orientation)
{
    // Nothing is queued at zero alpha, not even the marker. The fade is started only when none is
    // running, otherwise each draw would set it back to its beginning.
    if (getAlpha() <= 0.0f) {
        // It fades in again once it shows; a paused game restarts nothing.
        if (!isFadingIn)
            startFadeIn();
        return;
    }
    EntityDrawSwitches& switches = entityDrawSwitches();
    if (isOwnEntity() && !switches.drawPlayer.isOn())
        return;
    ClientRenderHooks& hooks = getClientRenderHooks();

    // An entity with no model or no current animation skips all the model passes but can still get
    // a marker below.
    if (!modelHandle.isEmpty() && currentAnimation >= 0) {
        ModelDraw body;
        body.entity = this;
        body.model = &modelHandle;
        body.skin = getActiveSkin();
        body.animation = currentAnimation;
        body.animationTime = animationTime;
        body.position = at;
        body.orientation = orientation;
        body.scale = getScale();
        body.drawFlag = drawFlag;
        body.alpha = getAlpha();
        body.surfaces = &surfaceVisibility;
        body.lightingPosition = at;
        // The returned instance ties a later skin slot glow to this body; at -1 those glows are
        // left out.
        const int instance = hooks.addModelRenderSurfaces(body);

        // An entity that casts no shadow gets mode 0, which also turns off the shadow passes of
        // its items below.
        const int shadowMode = castsShadow ? hooks.getShadowMode() : 0;
        const bool anyHover = gClient && gClient->getHighlightedEntity();
        const bool outline = anyHover && isHighlighted() && !isSecret && highlightable;
        const bool modelShadow = isModelShadowMode(shadowMode) && !isHidden();
        // This must come after the body is queued, because the body itself is lit from where it is
        // drawn. Later copies of body, and the items that read its lighting position, take the new
        // value.
        if (modelShadow || outline)
            body.lightingPosition = getLightingPosition();

        if (castsShadow && !isHidden()) {
            if (shadowMode == 1) {
                hooks.drawShadowBlob(hooks.getStandardTexture(shadowTexture), at, shadowSize,
                                     getPaletteColor(shadowColor), shadowAlpha);
            } else if (modelShadow) {
                // Work on a copy: shadowPass set on body itself would carry over into the outline
                // and glow passes.
                ModelDraw shadow = body;
                shadow.shadowPass = true;
                hooks.addModelRenderSurfaces(shadow);
            }
        }
        if (outline) {
            ModelDraw pass = body;
            pass.shader = &getOutlineTexture();
            hooks.addModelRenderSurfaces(pass);
        }

        drawStatusEffectModels(at, orientation, statusEffects, false);
        // The parent's effects are drawn on this entity too, but only those marked to show on
        // children.
        if (const EntityClient* parent = getAttachedParent())
            drawStatusEffectModels(at, orientation, parent->statusEffects, true);

        const bool colorCode = switches.colorCodeEquipment.isOn();
        const bool hovered = gClient && gClient->getHighlightedEntity() == this;
        const ModelResource* model = getModel();
        const int type = getDatabaseEntryType();
        // Items and money take only the entity's scale for their parts. With an item scale of 0.5
        // and an entity scale of 2, a part is drawn at 2 here and at 1 on other types.
        const bool groundScale = type == DbTypeItem || type == DbTypeMoney;
        for (int slot = 0; slot < visibleItemCount; ++slot) {
            const VisibleItem& item = visibleItems[slot];
            if (item.model.isEmpty()) {
                // An item without a model of its own can still glow: the rarity shader is laid
                // over the part of the body's skin that the class assigns to this slot. A negative
                // surface means the slot has none.
                if (characterClass && colorCode && isGlowRarity(item.rarity) && instance != -1) {
                    const int skinSlot = characterClass->getSurface(slot);
                    if (skinSlot >= 0) {
                        ModelDraw glow = body;
                        glow.shader = &hooks.getRarityShader(item.rarity);
                        hooks.addSkinSlotRenderSurfaces(glow, skinSlot, instance);
                    }
                }
                continue;
            }
            // A missing model and an unknown tag name both give -1, and the item is then not
            // drawn, as there is no place to hang it.
            const int tag = model ? model->getTagIndex(item.tagName) : -1;
            if (tag == -1)
                continue;
            ModelDraw part;
            part.entity = this;
            part.model = &item.model;
            part.position = at;
            getTagTransform(tag, part.position, part.orientation);
            part.scale = groundScale ? getScale() : item.scale * getScale();
            part.drawFlag = drawFlag;
            part.alpha = body.alpha;
            part.lightingPosition = body.lightingPosition;
            hooks.addModelRenderSurfaces(part);
            if (isModelShadowMode(shadowMode)) {
                ModelDraw shadow = part;
                shadow.lightingPosition = getLightingPosition();
                shadow.shadowPass = true;
                hooks.addModelRenderSurfaces(shadow);
            }
            if (hovered) {
                ModelDraw pass = part;
                pass.lightingPosition = getLightingPosition();
                pass.shader = &getOutlineTexture();
                hooks.addModelRenderSurfaces(pass);
            }
            if (colorCode && isGlowRarity(item.rarity)) {
                ModelDraw glow = part;
                glow.shader = &hooks.getRarityShader(item.rarity);
                hooks.addModelRenderSurfaces(glow);
            }
        }

        if (switches.showTags.isOn())
            drawTagAxes();
    }

    // In the player's covenant only other human players go on to a marker. The local player and
    // members not run by a human stop here, as does everything in the covenant when there is no
    // client.
    if (isInPlayerCovenant() &&
        (isLocalPlayerObject() || !gClient || !gClient->isHumanPlayerEntity(entityNumber)))
        return;
    // At most one marker is shown, in this order: quest goal, quest offered, covenant icon. An
    // entity that can be escorted counts as a goal only until flagEscorted is set.
    if (isRescueTarget() || isDeliveryTarget() || isColonizeTarget() ||
        (canBeEscorted && !isFlagSet(flagEscorted)) || hasQuestGoalHere()) {
        drawMarker(hooks.getStandardTexture(questGoalMarker));
    } else if (hasQuestForPlayer()) {
        drawMarker(hooks.getStandardTexture(questOfferedMarker));
    } else if (const CovenantBase* covenant = getOwnCovenant()) {
        if (getDatabaseEntryType() != DbTypeProjectile)
            drawMarker(covenantIcon(*covenant));
    }
}

void EntityClient::drawMarker(const ResourceHandle& texture)
{
    if (isDead() || !drawIcons)
        return;
    Position3 at(position);
    at.z = height + iconHeight;
    // Without game rules the size and alpha are both 0, so the billboard is still queued but shows
    // nothing.
    const float size = gGameRules ? gGameRules->overHeadIconSize : 0.0f;
    const float iconAlpha = gGameRules ? gGameRules->overHeadIconAlpha : 0.0f;
    getClientRenderHooks().addBillboard(texture, at, size, getPaletteColor(0), iconAlpha);
}

void EntityClient::drawStatusEffectModels(const Position3& at, const Matrix3x3& orientation,
                                          const LinkedList<StatusEffectClient*>& effects, bool onlyOnChildren)
{
    ClientRenderHooks& hooks = getClientRenderHooks();
    const ModelResource* model = getModel();
    for (const StatusEffectClient* effect : effects) {
        const ResourceHandle& shader = effect->getVictimShader(isPlanet());
        // For a parent's effects onlyOnChildren is true, and effects without victimShaderOnChild
        // drop out. For the entity's own effects that setting is not asked.
        if (shader.isEmpty() || (onlyOnChildren && !effect->settings.victimShaderOnChild))
            continue;
        ModelDraw pass;
        pass.entity = this;
        pass.model = &modelHandle;
        pass.skin = getActiveSkin();
        pass.animation = currentAnimation;
        pass.animationTime = animationTime;
        pass.position = at;
        pass.orientation = orientation;
        pass.scale = getScale();
        pass.drawFlag = drawFlag;
        pass.alpha = getAlpha();
        pass.surfaces = &surfaceVisibility;
        pass.lightingPosition = at;
        pass.shader = &shader;
        // The pass is filled in even when the entity's model is empty, because the item parts
        // below are copied from it.
        if (!modelHandle.isEmpty())
            hooks.addModelRenderSurfaces(pass);
        // Past this line model is not null, which the tag lookup in the loop relies on.
        if (!effect->settings.victimShaderOnEquipment || !model)
            continue;
        for (const VisibleItem& item : visibleItems) {
            const int tag = item.model.isEmpty() ? -1 : model->getTagIndex(item.tagName);
            if (tag == -1)
                continue;
            // The copy keeps the effect's shader, alpha and lighting. Skin, animation and surface
            // visibility describe the entity's own model, so they are cleared for the item, with
            // -1 meaning no animation.
            ModelDraw part = pass;
            part.model = &item.model;
            part.skin = nullptr;
            part.animation = -1;
            part.animationTime = 0.0f;
            part.surfaces = nullptr;
            getTagTransform(tag, part.position, part.orientation);
            part.scale = item.scale * getScale();
            hooks.addModelRenderSurfaces(part);
        }
    }
}

void EntityClient::drawTagAxes()
{
    const ModelResource* model = getModel();
    if (!model)
        return;
    // The lengths tell the axes apart as well as the colours do: axis 0 is 10 long in palette
    // colour 1, axis 1 is 5 in colour 2, and axis 2 is 2.5 in colour 3.
    const float lengths[3] = {10.0f, 5.0f, 2.5f};
    ClientRenderHooks& hooks = getClientRenderHooks();
    for (int tag = 0; tag < model->getNumTags(); ++tag) {
        // Start afresh for each tag, so that one tag's transform does not carry over into the
        // next.
        Position3 at(position);
        Matrix3x3 orientation;
        getTagTransform(tag, at, orientation);
        for (int axis = 0; axis < 3; ++axis)
            hooks.drawLine(at, at + orientation[axis] * lengths[axis], getPaletteColor(axis + 1), true);
    }
}
