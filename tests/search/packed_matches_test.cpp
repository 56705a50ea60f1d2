#include "search/packed_matches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvanek::search {
namespace {

// Each batch comes back as it went in, in its order, whatever its sheet
// names do from one match to the next: the name is kept once for a run of
// matches in one sheet, so runs, a name met again after another, an empty
// name and texts of any bytes are the cases where a record could come back
// with the wrong sheet or the wrong length.
TEST(PackedMatches, GivesBackEachBatchAsItWas) {
    const std::string large(100'000, 'x');
    const std::vector<std::vector<CellMatch>> batches = {
        {{"Sheet1", 0, 0, "a"}},
        {{"A", 0, 0, "1"}, {"A", 0, 1, "2"}, {"B", 3, 4, "3"}, {"A", 9, 9, "4"}},
        {{"", 0, 0, ""}, {"", 1, 0, "e"}, {"x", 2, 0, ""}, {"", 3, 0, "f"}},
        {{"Données", 4294967295u, 16383, std::string("nul\0inside", 10)}, {"Données", 1, 1, large}},
    };
    for (const std::vector<CellMatch>& batch : batches) {
        std::vector<CellMatch> given = batch;
        const PackedMatches packed(given);
        EXPECT_TRUE(given.empty());
        EXPECT_FALSE(packed.empty());
        std::size_t texts = 0;
        for (const CellMatch& match : batch) texts += match.text.size();
        EXPECT_GE(packed.weight(), texts);

        std::vector<CellMatch> back = {{"before", 7, 7, "kept"}};
        packed.unpackInto(back);
        ASSERT_EQ(back.size(), batch.size() + 1);
        EXPECT_EQ(back.front(), (CellMatch{"before", 7, 7, "kept"}));
        EXPECT_EQ(std::vector<CellMatch>(back.begin() + 1, back.end()), batch);
    }
}

TEST(PackedMatches, MovedItGoesWithItsMatchesAndLeavesNothing) {
    std::vector<CellMatch> given = {{"A", 1, 2, "x"}, {"A", 3, 4, "y"}};
    const std::vector<CellMatch> batch = given;
    PackedMatches from(given);
    PackedMatches to(std::move(from));
    PackedMatches assigned;
    assigned = std::move(to);
    for (const PackedMatches* left : {&from, &to}) {
        EXPECT_TRUE(left->empty());
        EXPECT_EQ(left->weight(), 0u);
        std::vector<CellMatch> none;
        left->unpackInto(none);
        EXPECT_TRUE(none.empty());
    }
    std::vector<CellMatch> back;
    assigned.unpackInto(back);
    EXPECT_EQ(back, batch);
}

TEST(PackedMatches, AnEmptyBatchHoldsNothing) {
    std::vector<CellMatch> none;
    const PackedMatches packed(none);
    EXPECT_TRUE(packed.empty());
    EXPECT_EQ(packed.weight(), 0u);
    std::vector<CellMatch> back;
    packed.unpackInto(back);
    EXPECT_TRUE(back.empty());
    EXPECT_TRUE(PackedMatches().empty());
}

}  // namespace
}  // namespace sorvanek::search
