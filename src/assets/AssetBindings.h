#pragma once
// Binds the asset-layer systems to their places in the engine's order.
void bindAssetEngineSteps();
