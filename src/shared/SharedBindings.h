#pragma once
// Binds the world, level and area code to its places in the engine's order.
void bindSharedEngineSteps();
