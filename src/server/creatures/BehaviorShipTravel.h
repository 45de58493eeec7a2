#pragma once
// The travel loop every covenant ship behaviour shares: ask the covenant
// for a destination, fly there, act on arrival, and give up a destination
// after 21 thinks without moving. Each ship behaviour runs only for its
// ship role (the actor's covenantRole).
#include <functional>

#include "core/Position.h"
#include "server/creatures/BehaviorBase.h"

class Actor;
class Covenant;
class CovenantView;

// Ship roles of a covenant's actors.
enum ShipRole : int {
    ShipRoleNone = 0,
    ShipRoleScout = 1,
    ShipRoleColonyShip = 2,
    ShipRoleGuard = 3,
    ShipRoleAttackShip = 4,
    ShipRoleFoodFreighter = 5,
    ShipRoleMineralsFreighter = 6,
    ShipRoleGoodsFreighter = 7,
    ShipRoleCruiseLiner = 8,
    ShipRoleDiplomat = 9,
    ShipRoleGuardTransfer = 11,
};

class BehaviorShipTravel : public BehaviorBase {
  public:
    void end() override;

    bool travelling = false;
    Position destination;
    // Where the ship was when it last moved.
    Position lastPosition;
    int stuckCount = 0;
    // A move order goes out at the end of this think.
    bool movePending = false;
    // What the behaviour data sets; a clone of the same type copies it whole.
    struct Settings {
        float successDistance = 0.0f;
    };
    Settings settings;

  protected:
    Actor* getShip() const;
    Covenant* getShipCovenant() const;
    // The ship has a covenant and the role; a ship still following the
    // planet that built it waits until it has guard strength enough or the
    // most guards it may take.
    bool canLaunch(int role) const;
    // Counts thinks without movement; after 21 the destination is dropped.
    void testStuck();
    // Travelling and within the success distance of the destination on
    // both axes: stops, and the caller acts on arrival.
    bool testArrival();
    // A destination of level -1 leaves the ship where it is. Otherwise it
    // sets off, leaving its leader (recording its guard strength when
    // recordStrength).
    void setDestination(const Position& goal, bool recordStrength);
    void issuePendingMove();

    // The ship is gone or on its way out.
    bool shipGone() const;
    // The success distance of a prototype of the same ship behaviour.
    void copyTravelSettings(const BehaviorBase* prototype);
    void readSuccessDistance(DatabaseEntry* entry, const char* key);
    // One think of the loop: stuck test, arrival, a new destination from
    // pick once the ship has none, then the move. Stops after an arrival
    // that started the ship's removal.
    void travelThink(const std::function<void()>& arrive, const std::function<void()>& pick);
    // A failed path ends the trip; a found one ends it after the arrival test.
    void travelEvent(SimpleEvent event, const std::function<void()>& arrive);
    // Flies to the covenant's goal for the ship; finished when there is none.
    void seekGoal(Position (CovenantView::*goal)(Entity*, const Position&), bool recordStrength);
};
