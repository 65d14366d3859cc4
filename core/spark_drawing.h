// The colour of a live spark (six colour effects) and the strokes of live and eraser sparks.
#pragma once

#include "core/sky_surface.h"
#include "engine/spark.h"
#include <cstdint>

// The colour of live spark `i` on this turn, from Turn, LifeTurns, ColorPhase and the base colour.
// An effect outside 0..5 keeps `previous`, the colour of the spark drawn before it in this tick.
// Effects 3 and 5 draw from the program's random source.
uint32_t SparkColour(const Spark& s, int i, uint32_t previous);

// The stroke a spark made in its step from (x0, y0): a box when EraserTurn is 2 or less,
// otherwise a band of parallel lines one unit apart, one per unit of width.
void DrawLiveSpark(SkySurface& sky, const Spark& s, float x0, float y0, uint32_t rgb);
// The same geometry in black: it covers exactly what the live twin drew EraserTurn - 1 turns earlier.
void DrawEraserSpark(SkySurface& sky, const Spark& s, float x0, float y0);
