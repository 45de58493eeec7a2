#pragma once
// The game rules of the test engine, created from the pack's database. What
// the game's layers lend the rules while they read comes with their header
// (WorldTestSystems.h), so that the rules' tests link only the rules.
#include "app/engine/EngineHooks.h"
#include "rules/GameRules.h"

#include "AssetTestSystems.h"

inline const bool testEngineRulesSystems = [] {
    using S = TestSystem;
    using P = TestEnginePhase;
    TestEngineRegistry& r = TestEngineRegistry::get();
    r.offer(S::Rules, S::Database);
    r.step(P::Data, "gameRules", S::Rules, TestEngineStepFn([](TestEngine& engine) {
               GameRules::create();
               if (gGameRules) {
                   installRulesHooks();
                   return true;
               }
               ADD_FAILURE() << "No game rules from the pack " << engine.pack();
               return false;
           }));
    r.step(P::Stop, "gameRules", S::Rules, [] {
        removeRulesHooks();
        GameRules::destroy();
    });
    return true;
}();
