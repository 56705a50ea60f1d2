/*
 * Turns a part's .rels XML into a list of relationships whose targets are already archive names,
 * and answers look-ups by id or by the end of the type URI. readPartRelationships fills the list
 * and then calls indexIds, so that byId can search by bisection. officeDocumentPart is the same
 * reading for the empty part name, which stands for the package. A .rels part that is absent or
 * cannot be read gives an empty list, not an error.
 */
#include "xls/ooxml/package_relationships.h"

#include <algorithm>

#include "xls/xml/xml_reader.h"

namespace sorvanek::xls::ooxml {
namespace {

// Resolves a relative target against the folder of its source part, the
// way URIs are resolved ("../media/x.png" from "xl/worksheets/").
std::string resolve(std::string_view folder, std::string_view target) {
    std::string path;
    // A target with a leading slash counts from the package root, so the folder is left out:
    // "/xl/styles.xml" gives "xl/styles.xml" from anywhere.
    if (target.starts_with('/')) {
        target.remove_prefix(1);
    } else {
        path = folder;
    }
    // Folder and target go onto one stack of segments, so ".." in the target can drop a folder:
    // xl, worksheets, then "../media/x.png" leaves xl, media, x.png. A ".." on an empty stack is
    // ignored.
    std::vector<std::string> segments;
    auto push = [&](std::string_view s) {
        std::size_t at = 0;
        while (at <= s.size()) {
            const std::size_t slash = std::min(s.find('/', at), s.size());
            const std::string_view segment = s.substr(at, slash - at);
            if (segment == "..") {
                if (!segments.empty()) segments.pop_back();
            } else if (!segment.empty() && segment != ".") {
                segments.emplace_back(segment);
            }
            at = slash + 1;
        }
    };
    push(path);
    push(target);
    std::string out;
    for (const std::string& s : segments) {
        if (!out.empty()) out += '/';
        out += s;
    }
    return out;
}

}  // namespace

void Relationships::indexIds() {
    byId_.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) byId_[i] = i;
    // Stable, so that of several items with one id the earliest stays in front and byId finds the
    // same one as its linear search.
    std::stable_sort(byId_.begin(), byId_.end(), [&](std::size_t a, std::size_t b) { return items[a].id < items[b].id; });
}

const Relationship* Relationships::byId(std::string_view id) const {
    // The count is the sole sign of a stale index: after changing ids or the order of `items` in
    // place, call indexIds again.
    if (byId_.size() != items.size()) {
        for (const Relationship& r : items)
            if (r.id == id) return &r;
        return nullptr;
    }
    const auto at = std::lower_bound(byId_.begin(), byId_.end(), id,
                                     [&](std::size_t item, std::string_view wanted) { return items[item].id < wanted; });
    return at != byId_.end() && items[*at].id == id ? &items[*at] : nullptr;
}

std::optional<std::string> Relationships::targetOfType(std::string_view suffix) const {
    for (const Relationship& r : items)
        if (r.type.ends_with(suffix)) return r.target;
    return std::nullopt;
}

Relationships readPartRelationships(const zip::ZipArchive& archive, std::string_view partName,
                                    zip::InflateBudget& budget) {
    const std::size_t slash = partName.rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view{} : partName.substr(0, slash);
    const std::string_view file = slash == std::string_view::npos ? partName : partName.substr(slash + 1);
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty name gives
    // "_rels/.rels".
    std::string relsName = std::string(folder) + (folder.empty() ? "" : "/") + "_rels/" + std::string(file) + ".rels";
    Relationships rels;
    const zip::ZipEntry* entry = archive.find(relsName);
    if (entry == nullptr) return rels;
    auto bytes = archive.read(*entry, budget);
    if (!bytes) return rels;
    xml::XmlReader r({reinterpret_cast<const char*>(bytes.value().data()), bytes.value().size()});
    // An XML error ends the loop as the end does, so the relationships before it are kept.
    for (auto node = r.next(); node != xml::XmlReader::Node::End && node != xml::XmlReader::Node::Error;
         node = r.next()) {
        if (node != xml::XmlReader::Node::StartElement || r.localName() != "Relationship") continue;
        // An external target is no archive name, and resolving it against the folder would garble
        // it.
        if (r.attribute("TargetMode") == "External") continue;
        rels.items.push_back({std::string(r.attribute("Id")), std::string(r.attribute("Type")),
                              resolve(folder, r.attribute("Target"))});
    }
    rels.indexIds();
    return rels;
}

std::optional<std::string> officeDocumentPart(const zip::ZipArchive& archive, zip::InflateBudget& budget) {
    return readPartRelationships(archive, "", budget).targetOfType("/officeDocument");
}

}  // namespace sorvanek::xls::ooxml
