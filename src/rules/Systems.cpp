/*
 * Defines the one object that the header's global names alias.
 */
#include "rules/Systems.h"

RulesSystems gRulesSystems;
