#pragma once

#include <string_view>

namespace sorvanek::search {

// Whether an entry name ends in ".XLS" once its last four characters are
// upper-cased (report.xls, REPORT.XLS, Report.Xls; not report.xlsx or a bare
// "xls"). The upper-casing is ASCII's, on the name's last four bytes: the
// text looked for is ASCII, and no byte of a name in another encoding, nor
// a letter such as the long s, may turn into it.
bool hasXlsExtension(std::string_view name);

}  // namespace sorvanek::search
