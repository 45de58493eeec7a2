#pragma once
// The upward hooks whose providers are the engine's own layers, installed in
// one place. Each pair installs or removes the hooks whose provider is that
// layer, and is called by the engine steps right after the provider is
// created and right before it goes:
//   asset hooks: the resource manager's reload of text resources after a
//                language change;
//   rules hooks: the rules' money services (exchange rates, number forms).
// The game's layers add theirs in app/Hooks.h.
void installAssetHooks();
void removeAssetHooks();
void installRulesHooks();
void removeRulesHooks();
