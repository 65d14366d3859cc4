// The plain firework of an empty slot, and the free-slot test.
#include "engine/firework.h"

// Builds the plain firework of an empty slot and tells such slots by name alone: the placeholder
// name set here is the prefix IsFreeSlot looks for, so the two literals must stay alike.
FireworkData ClearedFirework() {
    FireworkData f{};
    f.PosX = 400;
    f.PosY = 300;
    f.VelX = 0;
    f.VelY = 0;
    f.BaseColor = 14;
    f.GravX = 0;
    f.GravY = 1;
    f.Centripetal = 0;
    f.TailTurns = 10;
    f.SoundDistance = 150;
    f.WindX = 0;
    f.WindY = 0;
    f.SpreadY = 20;
    f.SpreadX = 20;
    f.ShapeHeight = 1;
    f.ShapeWidth = 1;
    f.JitterX = 0;
    f.JitterY = 0;
    f.SparkCount = 40;
    f.SpreadMode = 0;
    f.Arrangement = 0;
    f.ArrangeMinRadius = 100;
    f.SpreadMinRadius = 100;
    f.ResistX = 5;
    f.ResistY = 5;
    f.ColorEffect = 1;
    f.WidthFirst = 3;
    f.WidthLast = 0;
    f.WidthRate = -3;
    f.Rotation = 0;
    f.ForceOutTurns = 100;
    f.Name.Assign(u"未定");
    f.Wait = 1;
    f.SoundNo = 1;
    f.StopSparks = 0;
    return f;
}

// Only the first two characters count: "未定2" is still free, while a renamed slot is in use even
// with every other field at its default.
bool IsFreeSlot(const FireworkData& f) {
    return f.Name.StartsWith(u"未定");
}
