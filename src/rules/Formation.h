#pragma once
// A fleet formation: where each escort keeps station around its leader.
// Built by the tuning reader from every Formation entry, in database order,
// and owned by the game rules; a monster archetype names the formation its
// followers fly in.
#include "core/Containers.h"
#include "core/Position.h"
#include "core/SimpleData.h"
#include "core/Vector2.h"

class Formation : public SimpleData {
  public:
    Formation() = default;

    void processDatabaseEntry(DatabaseEntry* entry) override;

    // The station of follower index around a leader at leader facing
    // facingDegrees and moving at speed: the leader's position advanced over
    // timeStep, plus the follower's offset turned to the facing (x to the
    // leader's right, y ahead of it), halved when halve is set. A follower
    // without an offset keeps the leader's position. The result keeps the
    // leader's level and flag.
    Position getFormationPosition(const Position& leader, float facingDegrees, float speed, float timeStep,
                                  int index, bool halve) const;

    float outOfFormationRange = 0.0f; // "OutOfFormationRange"
    Array<Vector2> offsets;           // "FormationOffset", one per follower
};
