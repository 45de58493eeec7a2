// Fleet formations: where escorts keep station around their leader.
// Entry layout: Name [overrides|addsTo Target] { Key Value ... }
// FormationOffset "x y": x to the leader's right, y ahead of it (negative:
// behind); one per follower, in follower order.

// Escorts fan out behind the leader like an arrowhead.
FormationWedge
{
    Type                     Formation
    OutOfFormationRange      30
    FormationOffset          "4 -6"
    FormationOffset          "-4 -6"
    FormationOffset          "8 -12"
    FormationOffset          "-8 -12"
    FormationOffset          "12 -18"
    FormationOffset          "-12 -18"
}

// Side by side, abreast of the leader.
FormationLine
{
    Type                     Formation
    OutOfFormationRange      25
    FormationOffset          "6 0"
    FormationOffset          "-6 0"
    FormationOffset          "12 0"
    FormationOffset          "-12 0"
    FormationOffset          "18 0"
    FormationOffset          "-18 0"
}

// A ring around a slow or precious leader.
FormationRing
{
    Type                     Formation
    OutOfFormationRange      20
    FormationOffset          "0 8"
    FormationOffset          "8 0"
    FormationOffset          "0 -8"
    FormationOffset          "-8 0"
    FormationOffset          "6 6"
    FormationOffset          "-6 6"
    FormationOffset          "-6 -6"
    FormationOffset          "6 -6"
}

// Single file behind the leader, for narrow lanes.
FormationColumn
{
    Type                     Formation
    OutOfFormationRange      35
    FormationOffset          "0 -6"
    FormationOffset          "0 -12"
    FormationOffset          "0 -18"
    FormationOffset          "0 -24"
}
