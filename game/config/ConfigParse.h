#pragma once
// Small text forms found inside table cells: id lists ("3" or "3,4,5"), special-event award strings
// ("type|value|description") and hour windows ("7~9"). Each parser answers nothing for text it
// cannot read, so the loader can reject the cell and later readers can rely on the form.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Ondo::Data {

// One integer, spaces around it allowed.
std::optional<int> ParseInt(std::string_view text);

// Comma-separated integers ("12" or "3, 4, 5"); nothing when any part is not an integer or the text
// is empty.
std::optional<std::vector<int>> ParseIntList(std::string_view text);

struct AwardParts {
    int type = 0;     // SpecialAwardType
    float value = 0;  // for Money, a share of the hourly earnings at the time of parsing
    std::string des;  // dialog text; may hold "{value}" and "{img}"
};

// "type|value|description": the first two fields are an integer and a decimal; everything after the
// second "|" is the description (which may be empty).
std::optional<AwardParts> ParseAward(std::string_view text);

// A mission's targetData as its kind (TaskType number) reads it, the numbers in order: building or
// room id and count; room id, item id, count and level; role id and count; for uses of items the
// item ids ("a|b|c") then the count; a campus id; for every other kind the count. Nothing when the
// text has another shape.
std::optional<std::vector<int>> ParseTaskTarget(int taskType, std::string_view text);

struct HourWindow {
    int startTime = 0;
    int endTime = 0;
};

// "start~end", two whole game hours in 0..24.
std::optional<HourWindow> ParseHourWindow(std::string_view text);

}  // namespace Ondo::Data
