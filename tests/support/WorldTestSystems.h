#pragma once
// The world of the test engine, and area block files as a resource kind.
// With them the rules get what the game's layers lend them while they read
// (the skills' status effects, covenant names), as in the program.
#include "app/Hooks.h"
#include "shared/AreaBlockFile.h"
#include "shared/World.h"

#include "RulesTestSystems.h"

inline const bool testEngineWorldSystems = [] {
    using S = TestSystem;
    using P = TestEnginePhase;
    TestEngineRegistry& r = TestEngineRegistry::get();
    r.offer(S::World, S::Rules | S::NameGenerator | S::Commands | S::UserVars);
    r.offer(S::AreaFiles, S::Resources);
    r.step(P::Data, "gameRulesHooks", S::Rules, [] { installGameRulesHooks(); });
    r.step(P::Stop, "gameRulesHooks", S::Rules, [] { removeGameRulesHooks(); });
    r.step(P::Data, "world", S::World, TestEngineStepFn([](TestEngine&) {
               World::createWorld();
               if (gWorld) {
                   installWorldHooks();
                   return true;
               }
               ADD_FAILURE() << "No world was created";
               return false;
           }));
    r.step(P::Data, "areaLoader", S::AreaFiles, [] { registerAreaResourceType(); });
    r.step(P::Stop, "world", S::World, [] {
        removeWorldHooks();
        World::destroyWorld();
    });
    return true;
}();
