#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xls/zip/zip_archive.h"

namespace sorvanek::xls::ooxml {

struct Relationship {
    std::string id;
    std::string type;    // the relationship type URI
    std::string target;  // the target part's name in the archive, resolved
};

// The relationships of one package part (from its _rels/NAME.rels part).
class Relationships {
public:
    std::vector<Relationship> items;

    // Sorts the ids for `byId`, which searches `items` one by one until then
    // (and once more are added).
    void indexIds();
    // The first relationship of that id.
    const Relationship* byId(std::string_view id) const;
    // The target of the first relationship whose type ends with `suffix`
    // ("/styles", "/sharedStrings").
    std::optional<std::string> targetOfType(std::string_view suffix) const;

private:
    std::vector<std::size_t> byId_;  // positions in `items`, by id
};

// The relationships of `partName` ("" for the package itself); none when
// the part has no relationship part or it cannot be read.
Relationships readPartRelationships(const zip::ZipArchive& archive, std::string_view partName,
                                    zip::InflateBudget& budget);

// The package's main part, as its own relationships name it
// ("xl/workbook.xml").
std::optional<std::string> officeDocumentPart(const zip::ZipArchive& archive, zip::InflateBudget& budget);

}  // namespace sorvanek::xls::ooxml
