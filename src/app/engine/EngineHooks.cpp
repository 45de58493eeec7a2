/*
 * Lends lower layers what a higher one provides: the asset hooks get a reload of "txt" resources,
 * and the core hooks get money services that read the rules and the language. Install and remove
 * both build their hook set from the same function, so removal is handed the same set that was
 * installed.
 */
#include "app/engine/EngineHooks.h"

#include "assets/AssetHooks.h"
#include "assets/LocalizationSystem.h"
#include "assets/ResourceManager.h"
#include "core/CoreHooks.h"
#include "core/Money.h"
#include "rules/GameRules.h"

namespace {

// ---- Assets ----

AssetHooks assetHooks()
{
    AssetHooks hooks;
    // Text resources hold translated text; every variant is read again.
    hooks.reloadTextResources = [] {
        if (gResourceSystem)
            gResourceSystem->reloadExtension("txt", false, -1);
    };
    return hooks;
}

// ---- Rules ----

// Money texts need the rules' exchange rates and the language's number forms.
class RulesMoneyServices : public MoneyServices {
  public:
    int getCopperToSilverConversion() const override
    {
        // Looked up at each call; 0 stands for "no rules loaded", so a caller must not divide by
        // it unchecked.
        return gGameRules ? gGameRules->copperToSilverConversion : 0;
    }
    int getSilverToGoldConversion() const override { return gGameRules ? gGameRules->silverToGoldConversion : 0; }
    String formatNumber(int n) const override { return LocalizationSystem::formatNumber(n); }
    String getPluralEnding(int count) const override
    {
        return gLocalizationSystem ? gLocalizationSystem->getPluralEnding(count) : String();
    }
};

// The hooks carry this object's address, so it has static lifetime and install and remove pass the
// same pointer.
RulesMoneyServices rulesMoneyServices;

CoreHooks rulesCoreHooks()
{
    CoreHooks hooks;
    hooks.moneyServices = &rulesMoneyServices;
    return hooks;
}

} // namespace

void installAssetHooks() { installAssetHooks(assetHooks()); }

void removeAssetHooks() { removeAssetHooks(assetHooks()); }

void installRulesHooks() { installCoreHooks(rulesCoreHooks()); }

void removeRulesHooks() { removeCoreHooks(rulesCoreHooks()); }
