/*
 * Gathers one planet's figures: the four productions are worked out for the population asked
 * about, while growth is copied from the planet regardless of it.
 */
#include "server/game/GameHooks.h"

#include "server/creatures/Actor.h"

PlanetOutput GameHooks::getPlanetOutput(const Actor& planet, float population)
{
    PlanetOutput output;
    output.food = planet.getFoodProduction(population);
    output.minerals = planet.getMineralsProduction(population, true);
    output.technology = planet.getTechnologyProduction(population, true);
    output.money = planet.getMoneyProduction(population, true);
    output.growth = planet.populationGrowth;
    return output;
}
