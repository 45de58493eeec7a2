/*
 * Gives the shared set of render-system pointers its single definition.
 */
#include "render/Systems.h"

RenderSystems gRenderSystems;
