#pragma once
// Binds the game rules, and what reads them, to their places in the engine's order.
void bindRulesEngineSteps();
