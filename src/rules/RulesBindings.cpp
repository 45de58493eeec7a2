/*
 * Registers the engine steps that create the game rules during data initialisation, log their
 * version, pass their grid and tile sizes on to other modules, and destroy them at shutdown. While
 * the rules live, money texts reach their exchange rates through one static adapter, installed by
 * pointer. The grid step reads the rules without a check, so it must run after the step that
 * creates them.
 */
#include "rules/RulesBindings.h"

#include "assets/LocalizationSystem.h"
#include "assets/Model.h"
#include "core/Direction.h"
#include "core/Money.h"
#include "platform/Engine.h"
#include "rules/GameRules.h"

namespace {

// Money texts need the rules' exchange rates and the language's number forms.
class RulesMoneyServices : public MoneyServices {
  public:
    int getCopperToSilverConversion() const override
    {
        // Without rules the rate is 0, so a caller must not divide by it unchecked.
        return gGameRules ? gGameRules->copperToSilverConversion : 0;
    }
    int getSilverToGoldConversion() const override { return gGameRules ? gGameRules->silverToGoldConversion : 0; }
    String formatNumber(int n) const override { return LocalizationSystem::formatNumber(n); }
    String getPluralEnding(int count) const override
    {
        return gLocalizationSystem ? gLocalizationSystem->getPluralEnding(count) : String();
    }
};

RulesMoneyServices gRulesMoneyServices;

} // namespace

void bindRulesEngineSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::DataInit, "gameRules", [] {
        GameRules::create();
        gMoneyServices = &gRulesMoneyServices;
    });
    bindEngineStep(P::DataInit, "version", [] { logGameRulesVersion(); });
    bindEngineStep(P::DataInit, "gridValues", [] {
        setGridValues(gGameRules->gridWidth, gGameRules->gridHeight, gGameRules->gridOffsetX);
        setModelTileGeometry(gGameRules->tileSize, gGameRules->gridSize);
    });
    bindEngineStep(P::Shutdown, "gameRules", [] {
        // Unhooked first, so no money text asks for rates while the rules are being destroyed.
        gMoneyServices = nullptr;
        GameRules::destroy();
    });
}
