#pragma once
// The movie player bound to the engine's steps: made with the systems, its
// command registered with the others, the branding splashes and intro
// movies started as start-up ends, and the frame tick told while it plays.
// Part of the client half's composition.

void bindMovieSteps();
