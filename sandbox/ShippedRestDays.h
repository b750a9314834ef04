#pragma once
// The rest-day announcements shipped with the sandbox, compiled in from
// sandbox/rest-days/YYYY.txt.
#include <utility>
#include <vector>

namespace vpt::sandbox {

const std::vector<std::pair<int, const char *>> &ShippedRestDays();

} // namespace vpt::sandbox
