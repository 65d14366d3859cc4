// Fireworks that the tests and the benchmarks build again and again, each for what it shows.
#pragma once

#include "engine/firework.h"

// A firework with every random spread switched off: sparks on a circle, flying straight out.
inline FireworkData PlainFirework() {
    FireworkData f = ClearedFirework();
    f.PosX = 400;
    f.PosY = 300;
    f.ShapeWidth = 100;
    f.ShapeHeight = 60;
    f.ArrangeMinRadius = 100;
    f.SpreadMinRadius = 100;
    f.ResistX = 0;
    f.ResistY = 0;
    return f;
}

// A firework that launches quickly, so that tests may launch hundreds.
inline FireworkData QuickFirework() {
    FireworkData f = ClearedFirework();
    f.SparkCount = 3;
    f.ForceOutTurns = 20;
    f.TailTurns = 2;
    return f;
}

// A bright firework that bursts in the middle of the sky and dies well before its forced end.
inline FireworkData BrightFirework() {
    FireworkData f = ClearedFirework();
    f.PosX = 400;
    f.PosY = 300;
    f.BaseColor = 12;
    f.ColorEffect = 2;
    f.SparkCount = 60;
    f.SpreadX = f.SpreadY = 30;
    f.ShapeWidth = f.ShapeHeight = 40;
    f.WidthFirst = 4;
    f.WidthLast = 0;
    f.WidthRate = -2;
    f.TailTurns = 8;
    f.ForceOutTurns = 1000;
    f.SoundDistance = 80; // sound on turn 11
    return f;
}

// A plain firework of a usual size, for the launch's everyday cost.
inline FireworkData TypicalFirework() {
    FireworkData f = ClearedFirework();
    f.SparkCount = 60;
    f.SpreadX = f.SpreadY = 25;
    f.ResistX = f.ResistY = 5;
    return f;
}

// 130 sparks that never die (the width grows away from its last value), stopped only at turn
// 1000, with wobble and rotation so that every step takes its trigonometry.
inline FireworkData WorstCaseFirework() {
    FireworkData f = ClearedFirework();
    f.SparkCount = 130;
    f.ForceOutTurns = 1000;
    f.WidthFirst = 3;
    f.WidthLast = 0;
    f.WidthRate = 3;
    f.GravY = -3;
    f.JitterX = f.JitterY = 50;
    f.Rotation = 30;
    f.Centripetal = 30;
    f.ResistX = f.ResistY = 50;
    f.SpreadMode = 3;
    f.Arrangement = 3;
    return f;
}

// The heaviest burst tick the editor allows: 130 sparks, flame width 10, stroke mode.
inline FireworkData HeaviestFirework() {
    FireworkData f = ClearedFirework();
    f.PosX = 400, f.PosY = 300;
    f.SparkCount = 130;
    f.WidthFirst = 10, f.WidthLast = 10, f.WidthRate = 0;
    f.TailTurns = 20; // stroke mode, a long tail: both passes full
    f.ForceOutTurns = 1000;
    f.SpreadX = f.SpreadY = 14;
    f.ShapeWidth = f.ShapeHeight = 60;
    f.GravY = 0.3f;
    f.ResistX = f.ResistY = 3;
    f.ColorEffect = 3; // draws a random number per spark
    f.Wait = 1;
    return f;
}
