#pragma once

#include <string>
#include <string_view>

#include "search/search_events.h"

namespace sorvanek::frontend {

// The texts the window shows for a search run: its two refusals and the
// beginning of the status line before each probe. The command line says
// them as they stand where it has no catalog to translate from.
inline constexpr std::string_view kNoCriteria = "请输入搜索条件？";
inline constexpr std::string_view kNoScope = "请选择搜索范围？";
inline constexpr std::string_view kExamining = "正在查阅文件：";

inline std::string_view refusalText(search::Refusal reason) {
    return reason == search::Refusal::NoCriteria ? kNoCriteria : kNoScope;
}

}  // namespace sorvanek::frontend
