#pragma once
// The raid page's crew list ("RelationsRaid::RaidNpcList") and the raid
// order it gives. The list's values are the player covenant's recruit
// slots; the server's Raid takes entity numbers, so the order is built
// from integers: the target covenant, then the entity number of the
// recruit in each selected slot (at most ten), slots that hold no recruit
// dropped. No list means a raid without a crew.
#include "core/Containers.h"
#include "core/String.h"

class PlayerCovenantClient;
class UIList;

class RelationsRaidList {
  public:
    static constexpr int maxCrew = 10;

    // Held only when the widget is a list.
    void find();
    // "Raid <target> <entity> ..."; own null gives no crew.
    static String buildRaidLine(int targetCovenant, const Array<String>& selectedValues,
                                const PlayerCovenantClient* own);
    // The order for the list's selection, queued for the server.
    void startRaid(int targetCovenant) const;

    UIList* list = nullptr;
};
