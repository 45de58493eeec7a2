#include "server/covenants/CovenantRegistry.h"

#include "server/covenants/Covenant.h"

void CovenantRegistry::release(Covenant* covenant)
{
    for (Covenant*& held : list)
        if (held == covenant)
            held = nullptr;
}

bool CovenantRegistry::destroyIfNewest(Covenant* covenant)
{
    if (!covenant || list.empty() || list.back() != covenant)
        return false;
    list.pop_back();
    delete covenant;
    return true;
}
