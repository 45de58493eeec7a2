// The combat rules' own entry. Everything else the fights read is in the
// GameSystem entry (damage factors, armour, resistance, hit kinds).

CombatSystem
{
    Type                Info
    // Seconds a creature remembers a block, a hit or a critical hit when
    // its behaviours ask what just happened in the fight.
    CombatEventTime     3
}
