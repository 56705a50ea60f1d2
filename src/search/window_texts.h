#pragma once

#include <string_view>

namespace sorvanek::search {

// The texts the search run shows in the window: its two refusals and the
// beginning of the status line before each probe. A host that speaks
// another language (the command line) recognizes them by these.
inline constexpr std::string_view kNoCriteria = "请输入搜索条件？";
inline constexpr std::string_view kNoScope = "请选择搜索范围？";
inline constexpr std::string_view kExamining = "正在查阅文件：";

}  // namespace sorvanek::search
