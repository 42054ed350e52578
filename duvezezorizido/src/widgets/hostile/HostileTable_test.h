#pragma once

// The hostile-number table over the UI library's builder: every widget tag it
// registers (and the slider views) and every action tag, each built from its
// fixture with each name its reading looks up set in turn to each hostile
// value. The table runs in shards, which the table's test programs share out
// among themselves (each program one part).

#include <cstddef>
#include <vector>

namespace Vellmar::DuveZezorizIdo::hostiletest {

inline constexpr size_t kWidgetShards = 12;
inline constexpr size_t kActionShards = 3;

// The shards of count that part (of parts) runs: every parts-th from part on.
std::vector<size_t> ShardsOfPart(size_t count, size_t part, size_t parts);

// Runs the rows of the widget shard and checks them: no case faults, and the
// shard's tags that do not build are those its fixtures leave out.
void ExpectWidgetShard(size_t shard);
// Likewise for the action shard; the actions built are asked for their slots.
void ExpectActionShard(size_t shard);
// The rows come from each kind of reading.
void ExpectRowsFromEveryKindOfReading();

} // namespace Vellmar::DuveZezorizIdo::hostiletest
