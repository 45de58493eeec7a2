#pragma once
// MessageFilters: the user variables that decide which messages the message
// display keeps: per message category (eight) whether it is important and
// whether it may be dropped, the same per covenant index (32 each), and the
// two for friendly and hostile covenants. Part of the client game object;
// bound once when the client command table is registered.
#include "core/Containers.h"
#include "core/UserVarSystem.h"

class MessageFilters {
  public:
    static constexpr int categoryCount = 8;
    static constexpr int covenantCount = 32;

    // Binds every variable, creating the missing ones with their defaults.
    void bind();
    // Every covenant filter to 0 (a newly joined game's covenants are not
    // the last game's).
    void clearCovenantFilters();

    bool isBound() const { return !typeImportant.empty(); }

    Array<UserVarRef> typeImportant;
    Array<UserVarRef> typeIgnore;
    Array<UserVarRef> covenantImportant;
    Array<UserVarRef> covenantIgnore;
    UserVarRef friendsImportant;
    UserVarRef enemiesIgnored;
};
