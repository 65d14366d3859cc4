// A small fixture for engine tests: clean globals, a seeded random source, one plain firework.
#pragma once

#include "engine/globals.h"
#include "engine/random.h"
#include <gtest/gtest.h>

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGlobals();
        SeedRandom(12345);
    }
    FireworkData& F() { return Fireworks[CurrentNo]; }
};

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
