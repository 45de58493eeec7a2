#pragma once
// The numbered bits of the player's flag vector: the server sets them, saves
// them with the character and replicates them; the client reads them live.
// One list for both ends, so a bit never has two names.

// The quest slots a player holds, on both ends.
const int PlayerQuestSlots = 10;

enum PlayerFlag : int {
    PlayerFlagTutorialDone = 0,
    // The steps of the challenge ladder; the highest set one counts.
    PlayerFlagChallengeFirst = 1,
    PlayerFlagChallengeLast = 18,
    // Among the ladder's steps, the character's status rank.
    PlayerFlagStatusFree = 5,
    PlayerFlagStatusChampion = 6,
    PlayerFlagStatusElite = 7,
    PlayerFlagStatusLegend = 8,
    PlayerFlagHardcore = 65,
    PlayerFlagLoner = 66,
    PlayerFlagCursed = 67,
    PlayerFlagTeleportStone = 68,
    PlayerFlagEgo = 69,
    PlayerFlagUnlucky = 70,
    PlayerFlagPoverty = 71,
    PlayerFlagHonorableDeath = 72,
    PlayerFlagFragile = 73,
    PlayerFlagClumsy = 74,
    PlayerFlagLost = 75,
    PlayerFlagSemiHardcore = 76,
    PlayerFlagPrimaDonna = 77,
    PlayerFlagOnlyHope = 78,
    PlayerFlagHunger = 79,
    // While the player drifts in an escape pod; the client saves nothing
    // while it is set, and saves at each change of it.
    PlayerFlagInEscapePod = 80,
    PlayerFlagBareBones = 81,
    PlayerFlagNoLife = 82,
    PlayerFlagCount = 83,
};
