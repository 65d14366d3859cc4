// Reading and writing a record through the editor's rows and option groups.
#include "core/editor_rows.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

namespace {

// Calls visit with the member of a numeric field (const when `f` is); text fields are no numbers.
template <typename Record, typename Visit> void WithNumber(int field, Record& f, Visit&& visit) {
    std::visit(
        [&](auto m) {
            if constexpr (std::is_arithmetic_v<std::remove_cvref_t<decltype(f.*m)>>) visit(f.*m);
        },
        RecordFields[field].member);
}

} // namespace

float RowValue(const EditorRow& row, const FireworkData& f) {
    float v = 0.0f;
    WithNumber(row.field, f, [&](auto value) { v = float(value); });
    if (row.scale == RowScale::Height) v = SkyUnitsY - v;
    if (row.scale == RowScale::Negated) v = -v;
    return v + 0.0f; // no "-0" in the value box
}

void SetRowValue(const EditorRow& row, FireworkData& f, double v) {
    double stored = v;
    if (row.scale == RowScale::Height) stored = SkyUnitsY - v;
    if (row.scale == RowScale::Negated) stored = -v;
    stored += 0.0; // no -0 in the record (upward wind 0 is downward 0)
    WithNumber(row.field, f, [&](auto& value) {
        using Field = std::remove_reference_t<decltype(value)>;
        if constexpr (std::is_floating_point_v<Field>)
            value = Field(stored);
        else
            value = Field(std::round(stored));
    });
}

bool RowKeepsFractions(const EditorRow& row) {
    return RecordFields[row.field].kind == FieldKind::F32;
}

bool RowTakes(const EditorRow& row, double typed) {
    return std::isfinite(typed) && typed >= row.min && typed <= row.max;
}

double RowKeeps(const EditorRow& row, double typed) {
    return (RowKeepsFractions(row) ? typed : std::round(typed)) + 0.0; // a half away from zero; no -0
}

const EditorRow* RowOfBar(int bar) {
    for (const EditorRow& r : EditorRows)
        if (r.bar == bar) return &r;
    return nullptr;
}

int OptionValue(const EditorOptionGroup& group, const FireworkData& f) {
    int index = 0;
    WithNumber(group.field, f, [&](auto value) {
        if constexpr (std::is_floating_point_v<std::remove_cvref_t<decltype(value)>>)
            index = std::isnan(value) ? 0 : int(std::clamp(std::floor(double(value)), -1.0, 6.0));
        else
            index = int(value);
    });
    return index;
}

void SetOptionValue(const EditorOptionGroup& group, FireworkData& f, int index) {
    WithNumber(group.field, f, [&](auto& value) { value = std::remove_reference_t<decltype(value)>(index); });
}
