/*
 * Defines the single object whose fields gUISystem, gWorldMap and gMiniMap alias.
 */
#include "ui/Systems.h"

UISystems gUISystems;
