/*
 * Keeps the world's covenants in a list whose slot numbers serve as covenant indexes, and runs the
 * operations that go over all of them. Covenants join at the end, and a released one leaves a null
 * slot behind, so the loops here must cope with null entries. Relations read from a save wait in
 * the stored record until a player-controlled covenant is added, which uses them up.
 */
#include "server/covenants/CovenantRegistry.h"

#include "assets/Database.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"

void StoredCovenantRelations::clear()
{
    for (int& part : influence)
        part = 0;
    pending = false;
    treaties.clear();
    tradeRoutes.clear();
}

CovenantRegistry::~CovenantRegistry()
{
    destroyAll();
}

void CovenantRegistry::destroyAll()
{
    list.deleteMembers();
}

void CovenantRegistry::addCovenant(Covenant* covenant)
{
    if (!covenant)
        return;
    // The size before the push is the slot the covenant lands in: with three entries, empty ones
    // included, it gets index 3.
    covenant->covenantIndex = size();
    list.push_back(covenant);
    if (!stored.pending || !covenant->playerControlled)
        return;
    for (int part = 0; part < CovenantInfluenceComponentCount; ++part)
        covenant->influence.amounts[part] = stored.influence[part];
    for (int i = 0; i < static_cast<int>(stored.treaties.size()); ++i)
        covenant->setTreaty(i, stored.treaties[i]);
    for (int i = 0; i < static_cast<int>(stored.tradeRoutes.size()); ++i)
        covenant->setTradeRoute(i, stored.tradeRoutes[i]);
    covenant->raidTargetIndex = stored.raidTargetIndex;
    // Without this, the next player-controlled covenant added would take the same relations again.
    stored.pending = false;
}

void CovenantRegistry::release(Covenant* covenant)
{
    // The slot is emptied, not erased, since erasing would shift every later covenant away from
    // its index.
    for (Covenant*& held : list)
        if (held == covenant)
            held = nullptr;
}

bool CovenantRegistry::destroyIfNewest(Covenant* covenant)
{
    if (!covenant || list.empty() || list.back() != covenant)
        return false;
    // It leaves the list before the delete, so its destructor cannot find it there.
    list.pop_back();
    delete covenant;
    return true;
}

Covenant* CovenantRegistry::findCovenantByDefinitionName(const String& name) const
{
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(name, String(), DbTypeCovenant) : nullptr;
    if (!entry || gDatabase->getEntryType(entry) != DbTypeCovenant)
        return nullptr;
    for (Covenant* covenant : list)
        if (covenant && !covenant->destroyed && covenant->getDefinitionEntry() == entry)
            return covenant;
    return nullptr;
}

void CovenantRegistry::clearCovenantQuestCopies()
{
    for (Covenant* covenant : list)
        if (covenant && covenant->isComputerRun())
            covenant->clearQuestCopy();
}

void CovenantRegistry::copyQuestToCovenants(const Quest& quest)
{
    for (Covenant* covenant : list)
        if (covenant && covenant->isComputerRun())
            covenant->copyQuest(quest);
}

int CovenantRegistry::countActiveCovenants() const
{
    int count = 0;
    for (const Covenant* covenant : list)
        if (covenant && !covenant->destroyed)
            ++count;
    return count;
}

void CovenantRegistry::applyQuestJealousy(Entity* entity, Covenant* target)
{
    if (!entity || !target)
        return;
    // The cast also gives null for an empty slot, so no separate test is needed.
    for (Covenant* covenant : list)
        if (auto* judge = dynamic_cast<ActorCovenant*>(covenant))
            judge->reactToQuestSolved(entity, target);
}

void CovenantRegistry::endAllCovenants()
{
    // The covenants stay listed and allocated; destroyAll deletes them.
    for (int i = 0; i < getWorldCovenantCount(); ++i) {
        if (Covenant* covenant = list[i]) {
            covenant->destroy(nullptr);
            covenant->destroyed = true;
        }
    }
}
