// Gates, teleporters, stashes and secrets: objects whose ObjectType names
// their kind. GateType sets what a gate does when a player uses it (World:
// discovered on first use, home after; Player, Secret: near the linked
// gate; Dungeon: exactly onto it; Town: home; SimpleDown: the start of the
// level below; TeleporterStart: the TeleporterEnd of the same GateName;
// TeleporterLevelOffset: the main gate TeleportLevelOffset levels away;
// JumpGate: discovered only). Placement may set the type of a gate whose
// entry leaves it out. SoundName and EffectName play where a traveller
// leaves and on him; ReplaceWhenUsed puts that object in the gate's place
// after a use; GateToSpecialRoom lets a secret gate open a special room.

ObjectGate
{
    Type                        Object
    ObjectType                  Gate
    ModelName                   Gate/gate.mdl
    Radius                      2
    UsableObject                1
    HoldPosition                1
    SoundName                   Sounds/gateTravel.ogg
    EffectName                  Effects/element_magic.mdl
}

// The players' covenant's own gate in town, where its people arrive home.
ObjectGateCovenant
{
    Base                        ObjectGate
    GateType                    Town
    DontSave                    1
}

// The gate a world's town stands by: it takes a player home.
ObjectTownGate
{
    Base                        ObjectGate
    GateType                    Town
}

// A level's main gate, found by travellers and learned on first use.
ObjectGateMain
{
    Base                        ObjectGate
    GateType                    World
    BlipTexture                 Textures/Icons/Objects/jumpGate.tga
    BlipTextureSize             12
}

ObjectSecretGate
{
    Base                        ObjectGate
    ModelName                   Gate/secretGate.mdl
    GateType                    Secret
    GateToSpecialRoom           1
    SoundName                   Sounds/secretFound.ogg
}

// The way back out of a secret area; it reveals nothing.
ObjectSecretGateReturn
{
    Base                        ObjectGate
    ModelName                   Gate/secretGate.mdl
    GateType                    Player
}

ObjectWormhole
{
    Base                        ObjectGate
    ModelName                   Gate/wormhole.mdl
    GateType                    Dungeon
    SoundName                   Sounds/wormhole.ogg
    BlipTexture                 Textures/Icons/Objects/wormhole.tga
    BlipTextureSize             10
}

// The two ends of a star lane, named by the Areas: into another kind of
// level, on down within one, and back up. Placement gives them their type.
// BlipTexture and BlipTextureSize are the gates' markers on the maps.
ObjectLaneGateEntrance
{
    Base                        ObjectGate
    BlipTexture                 Textures/Icons/Objects/starlane.tga
    BlipTextureSize             10
}

ObjectLaneGateDown
{
    Base                        ObjectGate
    BlipTexture                 Textures/Icons/Objects/starlane.tga
    BlipTextureSize             10
}

ObjectLaneGateUp
{
    Base                        ObjectGate
    BlipTexture                 Textures/Icons/Objects/starlane.tga
    BlipTextureSize             10
}

// A teleporter pair: the start carries a player to the end of its name.
ObjectTeleporterStart
{
    Type                        Object
    ObjectType                  Gate
    ModelName                   Gate/teleporter.mdl
    Radius                      1
    UsableObject                1
    HoldPosition                1
    GateType                    TeleporterStart
    GateName                    Teleporter
    SoundName                   Sounds/teleport.ogg
    EffectName                  Effects/element_magic.mdl
}

ObjectTeleporterEnd
{
    Base                        ObjectTeleporterStart
    GateType                    TeleporterEnd
    UsableObject                0
}

// Stashes in town: his own, the one his characters share, his covenant's.
ObjectPlayerStash
{
    Type                        Object
    ObjectType                  Stash
    Stash                       1
    ModelName                   Gate/stash.mdl
    Radius                      1
    Solid                       1
    SolidType                   Normal
    UsableObject                1
    HoldPosition                1
    PlayerStash                 1
}

ObjectSharedStash
{
    Base                        ObjectPlayerStash
    PlayerStash                 0
    SharedStash                 1
}

ObjectCovenantStash
{
    Base                        ObjectPlayerStash
    PlayerStash                 0
}

// An invisible marker: at night, among red lights only, it opens the way
// to the world's treasure level, once per player and world.
ObjectSecret
{
    Type                        Object
    ObjectType                  Secret
    Radius                      1
    UsableObject                1
    HoldPosition                1
    SecretIndex                 1
}

// A beacon a player sets down to call an allied race's fleet.
ObjectBeacon
{
    Type                        Object
    ModelName                   Triggers/lever.mdl
    Radius                      1
    Solid                       0
}

// A player's own two-way gate, one end where it was opened and one at his
// covenant's home; a raid gate is the same pair opened for a raid.
ObjectPlayerGate
{
    Base                        ObjectGate
    GateType                    Player
}

ObjectRaidGate
{
    Base                        ObjectGate
    ModelName                   Gate/wormhole.mdl
    GateType                    Player
}
