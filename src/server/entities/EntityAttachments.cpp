// What hangs on an entity: model entities attached to tags of its model
// (each one a world entity of its own, listed by safe pointer here and
// pointing back by entity number and tag index), and the hazards it owns.
#include "assets/Database.h"
#include "core/EventSystem.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "rules/Attachment.h"
#include "rules/GameRules.h"
#include "server/entities/Entity.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/Hazard.h"

namespace {

// Gives a new event for queueEvent, which ends in onDeleteEvent; null without an event system or
// while "delete" is not registered.
Event* makeDeleteEvent()
{
    Event* type = gEventSystem ? gEventSystem->findEvent("delete") : nullptr;
    return type ? gEventSystem->createEvent(type) : nullptr;
}

// Appends to out in the order of the entry's list; names the rules do not know are skipped. Adding
// and removing both use it, so they work from the same definitions.
void collectAttachmentDefinitions(const DatabaseEntry* entry, Array<Attachment*>& out)
{
    if (!entry || !gGameRules)
        return;
    Array<String> names;
    entry->getStringList("Attachment", names);
    for (const String& name : names)
        if (Attachment* definition = gGameRules->findAttachment(name))
            out.push_back(definition);
}

} // namespace

// ---- Attachments ----

Entity* Entity::attachModel(const String& model, const String& tag, float modelScale, DatabaseEntry* entry)
{
    if (!gEntityWorld)
        return nullptr;
    auto* child = new Entity;
    child->setModel(model);
    child->setScale(modelScale);
    if (entry)
        child->setDatabaseEntry(entry);
    // The child joins the world before it is linked to this entity. On -1 the world has not taken
    // it, so it is still ours to delete.
    if (gEntityWorld->addEntity(child, false, true) == -1) {
        delete child;
        return nullptr;
    }
    // attachTo writes only the child's side of the link; the list entry pushed next is the other
    // side, and detachModel finds children only through that list.
    child->attachTo(this, tag);
    attachments.push_back(SafePtr<Entity>(child));
    return child;
}

// The child carries its own delete event, so it goes after lifetime without the caller keeping the
// pointer.
Entity* Entity::addTemporaryAttachment(const String& model, const String& tag, float lifetime)
{
    if (model.empty())
        return nullptr;
    Entity* child = attachModel(model, tag, 1.0f, nullptr);
    if (!child)
        return nullptr;
    child->setFlag(EntityFlagHideModel, true);
    child->queueEvent(makeDeleteEvent(), lifetime);
    return child;
}

void Entity::addAttachment(Attachment* definition)
{
    // Picked once, so the model and the item below come from the same variant; a variant may give
    // both, either or neither.
    Attachment* chosen = definition ? definition->pickVariant() : nullptr;
    if (!chosen)
        return;
    if (!chosen->modelName.empty())
        attachModel(chosen->modelName, chosen->tagName, chosen->scale, chosen->getDatabaseEntry());
    if (!chosen->itemName.empty()) {
        DatabaseEntry* item = gDatabase ? gDatabase->findEntry(chosen->itemName) : nullptr;
        if (item)
            receiveItem(item, true, 0, false);
    }
}

void Entity::addAttachments(const Array<Attachment*>& definitions)
{
    for (Attachment* definition : definitions)
        addAttachment(definition);
}

void Entity::addAttachmentsFrom(DatabaseEntry* entry)
{
    Array<Attachment*> definitions;
    collectAttachmentDefinitions(entry, definitions);
    addAttachments(definitions);
}

// Each definition takes off at most one child, as detachModel stops at its first match; a name
// listed twice can therefore take off two.
void Entity::removeAttachmentsFrom(DatabaseEntry* entry)
{
    Array<Attachment*> definitions;
    collectAttachmentDefinitions(entry, definitions);
    for (Attachment* definition : definitions)
        if (Attachment* chosen = definition->pickVariant())
            detachModel(chosen->modelName, chosen->tagName);
}

// Model names are compared with their "Models" directory and without regard to case. Example: for
// tag index 3, with children of that model on tags 5 and -1, the first pass finds nothing and the
// second takes the child on -1; the one on 5 stays.
bool Entity::detachModel(const String& model, const String& tag)
{
    const String path = FileSystem::prependDirectory("Models", model);
    const int tagIndex = getTagIndex(tag);
    // First the exact tag; then, where either side has no tag, any tag.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < attachments.size(); ++i) {
            Entity* child = attachments[i].get();
            if (!child || child->getModelName().compareNoCase(path) != 0)
                continue;
            int parent = -1, childTag = -1;
            child->getAttachedTo(parent, childTag);
            const bool matches = pass == 0 ? childTag == tagIndex : (childTag == -1 || tagIndex == -1);
            if (!matches)
                continue;
            // Removing inside the loop is sound only because the function returns right after. The
            // child leaves the list now, but its deletion waits for its event.
            attachments.removeAtIndex(static_cast<int>(i));
            child->queueEvent(makeDeleteEvent(), 0.0f);
            return true;
        }
    }
    return false;
}

// A null parent only detaches. The parent is kept by number, and its attachments list is left to
// the caller, as attachModel does.
void Entity::attachTo(Entity* parent, const String& tag)
{
    detachFromParent();
    if (parent)
        setAttachedTo(parent->getEntityNumber(), parent->getTagIndex(tag));
}

void Entity::detachFromParent()
{
    // The parent is looked up by number and may no longer exist; the child's own side is cleared
    // either way.
    if (attachedTo != -1 && gEntityWorld)
        if (Entity* parent = gEntityWorld->getEntity(attachedTo))
            parent->attachments.remove(SafePtr<Entity>(this));
    setAttachedTo(-1, -1);
}

void Entity::removeAllAttachments()
{
    // Taken first: a child's teardown must not find itself in the list.
    Array<SafePtr<Entity>> taken;
    taken.swap(attachments);
    for (SafePtr<Entity>& attached : taken) {
        if (Entity* child = attached.get()) {
            // With the link cleared, a later detachFromParent on the child no longer looks for
            // this entity.
            child->setAttachedTo(-1, -1);
            if (gEntityWorld)
                gEntityWorld->detachEntity(*child);
        }
    }
    // Deleting starts only after every child has left the world's tables and queues. The pointers
    // are read again, so a child already gone by then gives null, which delete ignores.
    for (SafePtr<Entity>& attached : taken)
        delete attached.get();
}

// ---- Hazards ----

void Entity::addHazard(const String& definitionName)
{
    // A missing database, an empty name and an unknown name all end as null and take the same
    // logged way out.
    DatabaseEntry* definition =
        gDatabase && !definitionName.empty() ? gDatabase->findEntry(definitionName) : nullptr;
    if (!definition) {
        logDeveloper(formatString("Unknown hazard %s skipped\n", definitionName.c_str()));
        return;
    }
    if (Hazard* hazard = Hazard::create(definition, this))
        hazards.push_back(hazard);
}

void Entity::addHazards(const DatabaseEntry* entry)
{
    if (!entry)
        return;
    Array<String> names;
    entry->getStringList("Hazard", names);
    for (const String& name : names)
        addHazard(name);
}

bool Entity::hasActiveHazard() const
{
    for (const Hazard* hazard : hazards)
        if (hazard->isActive())
            return true;
    return false;
}

// The first hazard in list order with a positive strength decides, not the strongest or the sum:
// 0, 5, 9 gives 5.
int Entity::getHazardStrength(DamageType type) const
{
    for (const Hazard* hazard : hazards) {
        const int strength = hazard->getSourceStrength(type);
        if (strength > 0)
            return strength;
    }
    return 0;
}

int Entity::getHazardPhysicalStrength() const
{
    for (const Hazard* hazard : hazards) {
        const int strength = hazard->getPhysicalSourceStrength();
        if (strength > 0)
            return strength;
    }
    return 0;
}

// Takes the creator's own creator when there is one: if A made B and B makes C, C's creator is A.
// Null clears it.
void Entity::setCreator(Entity* entity)
{
    Entity* origin = entity ? entity->getCreator() : nullptr;
    creator = origin ? origin : entity;
}
