// The firework record and the show header, in the field order of the show file.
// Field meanings and the editor's ranges are listed beside each field.
#pragma once

#include "engine/fixed_text.h"
#include <cstdint>

struct FireworkData {
    float PosX;               // burst x, sky units from the left (editor 0..800)
    float PosY;               // burst y, downward from the top (editor shows 600 - PosY)
    float VelX;               // centre's x speed at the burst, right positive (-40..40)
    float VelY;               // centre's y speed at the burst, UP positive (-100..100)
    int32_t BaseColor;        // palette index 9..15
    float GravX;              // -30..30
    float GravY;              // -30..30, downward positive
    float Centripetal;        // pull toward the burst point (-30..30)
    int16_t TailTurns;        // tail length in turns (1..50)
    int16_t SoundDistance;    // 1..600; sound comes Int(d / 8) + 1 turns after the burst
    float WindX;              // -20..20
    float WindY;              // -20..20, downward positive (editor shows -WindY)
    float SpreadY;            // 0..60
    float SpreadX;            // 0..60
    float ShapeHeight;        // 1..1200
    float ShapeWidth;         // 1..1600
    float JitterX;            // 0..50
    float JitterY;            // 0..50
    int16_t SparkCount;       // 1..130
    int16_t SpreadMode;       // 0 even, 1 square, 2 cross, 3 random
    int16_t Arrangement;      // 0 circle, 1 square, 2 cross, 3 random circle
    int16_t ArrangeMinRadius; // percent, 1..100
    int16_t SpreadMinRadius;  // percent, 1..100
    float ResistX;            // percent, 0..50
    float ResistY;            // percent, 0..50
    float ColorEffect;        // 0..5, a whole number held in a float
    int16_t WidthFirst;       // 0..10
    int16_t WidthLast;        // 0..10
    float WidthRate;          // -30..30
    float Rotation;           // degrees per turn, right positive (-30..30)
    int16_t ForceOutTurns;    // 1..1000
    FixedText<20> Name;
    int16_t Wait;       // tick length in ms (1..100)
    int16_t SoundNo;    // 1..10: "ball<n>.wav"
    int16_t StopSparks; // 0 sparks move on while the sound plays, 1 they stand still
};

// The header of a show. (The global instance is called ShowHeader.)
struct ShowHeaderData {
    FixedText<20> Title;
    int16_t LastNo = 0; // last firework in use, set when the show is written
    FixedText<20> Author;
    FixedText<100> Comment;
};

constexpr int FireworkCount = 100;
constexpr int RecordBytes = 130;
constexpr int HeaderBytes = 142;
constexpr int ShowFileBytes = HeaderBytes + FireworkCount * RecordBytes;
static_assert(ShowFileBytes == 13142);

// The standard show: the program plays it at start and the show folder always holds it.
inline constexpr char StandardShowFile[] = "Zandrel.tov";
// The template show: 初期化 reads it, in the show folder and beside every page of the web player.
inline constexpr char TemplateShowFile[] = "tovani.std";

// The plain firework every slot holds before any show is read, and the template's free slots.
FireworkData ClearedFirework();

// A free slot is a firework whose name begins with "未定".
bool IsFreeSlot(const FireworkData& f);
