/*
 * Holds the assets library's shared pointers, null until something sets them.
 */
#include "assets/Systems.h"

AssetsSystems gAssetsSystems;
