// The state of one spark and the fixed spark tables.
#pragma once

#include <cstdint>

struct Spark {
    float X, Y;             // position, sky units, y downward
    float CenterX, CenterY; // burst centre
    float VelX, VelY;       // units per turn, y downward
    float GravX, GravY;     // added to the velocity each turn
    float Centripetal;      // pull toward the centre per turn, each axis
    float WindX, WindY;     // drift added to the position each turn
    float JitterX, JitterY; // wobble amplitudes
    float KeepX, KeepY;     // share of the velocity kept each turn
    float Width;            // flame width
    int16_t WidthLast;      // width at which the width stops changing
    float WidthStep;        // width change per turn
    float Spin;             // radians the velocity turns each turn
    float ColorEffect;      // 0..5
};

constexpr int SparkSets = 3;       // 0 live, 1 eraser, 2 launch snapshot
constexpr int SparkCapacity = 501; // records 0..500 per set
constexpr int LiveSet = 0, EraserSet = 1, SnapshotSet = 2;
