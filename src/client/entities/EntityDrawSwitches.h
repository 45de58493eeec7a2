#pragma once
// The user switches the entity drawing reads every frame, bound once and
// bound again when the variable store changes; their defaults hold while
// there is no store.
#include "core/UserVarSystem.h"

class EntityDrawSwitch {
  public:
    EntityDrawSwitch(const char* name, bool fallback) : name(name), fallback(fallback) {}

    bool isOn()
    {
        if (!ref.isValid(false)) {
            if (!gUserVarSystem)
                return fallback;
            ref.setup(name, fallback ? "1" : "0");
            if (!ref.isValid(false))
                return fallback;
        }
        return ref.getInt() != 0;
    }

  private:
    const char* name;
    bool fallback;
    UserVarRef ref;
};

// One of each for the whole program (main thread only).
struct EntityDrawSwitches {
    EntityDrawSwitch drawPlayer{"drawPlayer", true};
    EntityDrawSwitch showTags{"showTags", false};
    EntityDrawSwitch colorCodeEquipment{"ui_colorCodeEquipment", true};
    EntityDrawSwitch showXpNumbers{"ui_showXpNumbers", true};
    EntityDrawSwitch showDamageNumbers{"ui_showDamageNumbers", true};
    EntityDrawSwitch hideNumbersDuringRaids{"ui_hideNumbersDuringRaids", false};
    EntityDrawSwitch showRelationNumbers{"ui_showRelationNumbers", true};
    EntityDrawSwitch inGameHealthBars{"ui_inGameHealthBars", true};
    EntityDrawSwitch playerHealthBar{"ui_playerHealthBar", false};
    EntityDrawSwitch showPlayerNames{"ui_showPlayerNames", true};
};

EntityDrawSwitches& entityDrawSwitches();
