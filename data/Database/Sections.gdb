// The sections a world is laid out in, in the order its "Section" list
// names them. Each section runs its main path over the world size's
// SectionLevelDepth rows, from StartArea (if any) to EndArea (if any),
// then adds pool Areas beside it until it holds MinLevels (times the
// size's SectionMinLevelsMult) levels and fills the holes left in its rows.
// Monster levels rise by MonsterLevelsFromLength over the section's rows,
// by MonsterLevelsFromWidth per column away from the middle column, and by
// MonsterLevelsFromDepth per floor down a dungeon chain.

SectionBase
{
    Type                            Info
    BaseOnly                        1
    MonsterLevelsFromDepth          1
    MonsterLevelsFromWidth          0.5
    Dungeon                         AreaDerelictStation
}

// The town and the quiet systems around it.
SectionHome
{
    Base                            SectionBase
    StartArea                       AreaTown
    Area                            AreaOpenSpace
    Area                            AreaNebula
    MinLevels                       10
    MonsterLevelsFromLength         4
}

SectionFrontier
{
    Base                            SectionBase
    Area                            AreaOpenSpace
    Area                            AreaNebula
    MinLevels                       14
    MonsterLevelsFromLength         6
}

SectionDeepSpace
{
    Base                            SectionBase
    Area                            AreaNebula
    Area                            AreaOpenSpace
    MinLevels                       16
    MonsterLevelsFromLength         8
}
