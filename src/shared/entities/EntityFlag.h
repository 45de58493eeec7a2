#pragma once
// The numbered bits of the entity flag word: the server sets them and
// replicates the word with each entity; the client reads it. One list for
// both ends, so a bit never has two names. isFlagSet takes the bit; the
// server's setFlag and a test of getFlags take the mask.

enum EntityFlagBit : int {
    // "HideModel"; also set while a player lies dead.
    EntityFlagBitHideModel = 0,
    // "TakeNoDamage"; a ghost carries it (drawn translucent), and a town NPC
    // with it is no quest's victim.
    EntityFlagBitNoDamage = 1,
    // Skills cost no power.
    EntityFlagBitFreeSkills = 2,
    // The entity's own attacks deal 100000 more and keep no damage records.
    EntityFlagBitHugeDamage = 3,
    // A newly connected player of the opening-screen world: no actor, chest
    // or ground trap notices it.
    EntityFlagBitSpectator = 4,
    // Lethal damage restores full health.
    EntityFlagBitUndying = 5,
    // Never enters a hate list.
    EntityFlagBitNeverHated = 6,
    // Nothing blocks its moves.
    EntityFlagBitIgnoresBlocking = 7,
    // An escorted NPC that follows its player.
    EntityFlagBitEscorted = 8,
    // A kidnapped NPC that waits to be rescued; it does not go home.
    EntityFlagBitRescue = 9,
    // "Hidden".
    EntityFlagBitHidden = 10,
    // A planet no player has discovered or colonised yet.
    EntityFlagBitUndiscovered = 11,
    // Movement times 10.
    EntityFlagBitMovementBoost = 12,
};

constexpr unsigned int entityFlagMask(EntityFlagBit bit)
{
    return 1u << static_cast<unsigned int>(bit);
}

const unsigned int EntityFlagHideModel = entityFlagMask(EntityFlagBitHideModel);
const unsigned int EntityFlagNoDamage = entityFlagMask(EntityFlagBitNoDamage);
const unsigned int EntityFlagHugeDamage = entityFlagMask(EntityFlagBitHugeDamage);
const unsigned int EntityFlagSpectator = entityFlagMask(EntityFlagBitSpectator);
const unsigned int EntityFlagUndying = entityFlagMask(EntityFlagBitUndying);
const unsigned int EntityFlagNeverHated = entityFlagMask(EntityFlagBitNeverHated);
const unsigned int EntityFlagEscorted = entityFlagMask(EntityFlagBitEscorted);
const unsigned int EntityFlagRescue = entityFlagMask(EntityFlagBitRescue);
const unsigned int EntityFlagHidden = entityFlagMask(EntityFlagBitHidden);
const unsigned int EntityFlagUndiscovered = entityFlagMask(EntityFlagBitUndiscovered);
const unsigned int EntityFlagMovementBoost = entityFlagMask(EntityFlagBitMovementBoost);
