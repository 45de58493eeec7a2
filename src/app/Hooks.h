#pragma once
// The upward hooks of every layer, installed in one place. Each pair installs
// or removes the hooks whose provider is that layer, and is called by the
// engine steps right after the provider is created and right before it goes:
//   asset hooks: the resource manager's reload of text resources after a
//                language change;
//   rules hooks: the rules' money services (exchange rates, number forms)
//                and the running covenants' colours and names;
//   world hooks: the world's level layout, level-world link and tile source,
//                and its view and difficulty for the rules.
// Hooks without a provider yet (level graphics, shader blend flags, model
// shaders, character-class answers) stay unset; their users give neutral
// answers.
void installAssetHooks();
void removeAssetHooks();
void installRulesHooks();
void removeRulesHooks();
void installWorldHooks();
void removeWorldHooks();
