// Moving sparks turn by turn, and finding a firework's lifetime in advance.
#pragma once

#include "engine/spark.h"

#include <cstdint>

// A spark dies once it falls this far (well below the sky's bottom at 600, so that a wide flame
// leaves the picture whole) or once its flame is this thin.
constexpr float SparkDeathY = 700.0f;
constexpr float SparkDeathWidth = 0.5f;
bool SparkAlive(const Spark& s); // Y < SparkDeathY and Width > SparkDeathWidth
// One turn of Sparks[set][i], as the burst loop plays it (the vertical keep factor applied).
void StepSpark(int set, int i);
// One turn as the lifetime pre-run takes it: without the vertical keep factor.
void PreRunStepSpark(Spark& s);
// Plays the live set off-screen, as the pre-run takes it, and gives the turns the burst lasts:
// one after its longest-burning spark dies, at most ForceOutTurn.
int16_t LiveSetLifetime();
void CopySparkSet(int from, int to);

// The step on any spark record; keepY false gives the pre-run's form.
void StepSparkRecord(Spark& s, bool keepY);
