#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "xls/biff/record_reader.h"

namespace sorvanek::xls {

using Fragment = std::span<const std::uint8_t>;

// The size of a record's body together with those of the CONTINUE records
// that follow it; `records` stands after `first` and is not moved.
std::size_t continuedSize(const Record& first, RecordReader records);

// Reads across the fragments of a continued record as if they were one
// body, except for BIFF8 text: when the characters of a string go on in the
// next fragment, that fragment starts with a new flags byte that says
// whether they are stored in one byte or two. Failure is sticky, as with
// ByteCursor.
class FragmentCursor {
public:
    explicit FragmentCursor(std::span<const Fragment> fragments);
    // The body of `first`, then those of the CONTINUE records that follow it
    // (SST, long STRING results), each taken from `records` (which stands
    // after `first`) only when the reading comes to it: a run of millions of
    // CONTINUE records costs no memory. Those not read are left to `records`.
    FragmentCursor(const Record& first, RecordReader& records);

    bool ok() const { return ok_; }
    bool atEnd();

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    void skip(std::size_t count);

    // A BIFF8 string with a 16-bit character count (XLUnicodeString), its
    // rich-text runs and phonetic data stepped over; appended as UTF-8.
    bool readUnicodeString(std::string& out);
    // The same written at `out.at` and moved on; false too when the most its
    // characters could become would not fit before `out.end` (room for
    // twice the bytes read always holds them).
    struct Utf8Room {
        char* at;
        char* end;
    };
    bool readUnicodeString(Utf8Room& out);
    // With an 8-bit count and no runs (ShortXLUnicodeString: sheet names).
    bool readShortUnicodeString(std::string& out);

private:
    bool nextFragment();
    template <typename Out>
    bool readString(Out& out);
    template <typename Out>
    bool readCharacters(std::size_t count, bool twoByte, Out& out);

    std::span<const Fragment> fragments_;
    RecordReader* records_ = nullptr;  // where the CONTINUE records come from, if not from fragments_
    std::size_t index_ = 0;
    const std::uint8_t* pos_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    bool ok_ = true;
};

}  // namespace sorvanek::xls
