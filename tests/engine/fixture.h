// A small fixture for engine tests: clean globals, a seeded random source, one plain firework.
#pragma once

#include "engine/globals.h"
#include "engine/random.h"
#include "tests/support/fireworks.h"
#include <gtest/gtest.h>

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGlobals();
        SeedRandom(12345);
    }
    FireworkData& F() { return Fireworks[CurrentNo]; }
};
