/*
 * Fetches parts of an Office Open XML package by way of its relationships: one part by its type,
 * or the worksheets one after another. Both functions find the part in the archive, read it
 * against the caller's budget and report a failed read to the sink. Worksheet bytes go on to the
 * caller's `read`, and a tally turns the outcomes into the final verdict.
 */
#include "xls/ooxml/package_parts.h"

namespace sorvanek::xls::ooxml {

std::optional<std::vector<std::uint8_t>> readRelatedPart(const zip::ZipArchive& archive, const Relationships& rels,
                                                         std::string_view type, std::string_view fallback,
                                                         zip::InflateBudget& budget, CellSink& sink) {
    const std::optional<std::string> named = rels.targetOfType(type);
    const std::string name = named.value_or(std::string(fallback));
    const zip::ZipEntry* entry = archive.find(name);
    if (entry == nullptr) {
        // A part that no relationship names may simply not exist, so its absence is a fault only
        // in a recovered archive.
        if (named || archive.recovered()) sink.fault(makeError(ErrorKind::Damaged, name + ": the part is missing"));
        return std::nullopt;
    }
    auto bytes = archive.read(*entry, budget);
    if (!bytes) {
        sink.fault(bytes.error());
        return std::nullopt;
    }
    return std::move(bytes).value();
}

std::optional<Error> readWorksheetParts(const zip::ZipArchive& archive, const Relationships& rels,
                                        const std::vector<SheetEntry>& sheets, std::string_view extension,
                                        zip::InflateBudget& budget, CellSink& sink, const WorksheetReader& read) {
    SheetTally tally;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const SheetEntry& entry = sheets[i];
        const Relationship* rel = rels.byId(entry.relationship);
        // Chart, dialog and macro sheets are no worksheets; a sheet without
        // a relationship is taken for one, as its part may still be there.
        if (rel != nullptr && !rel->type.ends_with("/worksheet")) continue;
        // The number counts skipped entries too: with extension ".xml", a second entry without a
        // relationship is sought as xl/worksheets/sheet2.xml even after a chart sheet.
        const std::string partName =
            rel != nullptr ? rel->target : "xl/worksheets/sheet" + std::to_string(i + 1) + std::string(extension);
        const std::string where = "sheet " + std::to_string(i + 1) + " (" + partName + ")";
        const zip::ZipEntry* part = archive.find(partName);
        if (part == nullptr) {
            sink.fault(makeError(ErrorKind::Damaged, where + ": the part is missing"));
            tally.add(SheetPassOutcome::Unreadable);
            continue;
        }
        auto bytes = archive.read(*part, budget);
        if (!bytes) {
            sink.fault(makeError(bytes.error().kind, where + ": " + bytes.error().context));
            tally.add(SheetPassOutcome::Unreadable);
            continue;
        }
        // The index comes from the tally because `i` also counts the entries skipped above.
        const SheetInfo sheet{tally.reported(), entry.name, entry.visibility};
        const SheetPassOutcome outcome =
            read(sheet, where, std::span<const std::uint8_t>(bytes.value().data(), bytes.value().size()));
        // A stop returns no error, even if earlier sheets were unreadable: the verdict is not
        // asked for.
        if (outcome == SheetPassOutcome::Stopped) return std::nullopt;
        tally.add(outcome);
    }
    return tally.verdict();
}

}  // namespace sorvanek::xls::ooxml
