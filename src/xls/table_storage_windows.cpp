#include "sorvanek/xls/table_storage.h"

#include <new>

namespace sorvanek::xls {

// The system's heap gives large blocks back to the system when they are
// freed, so a table's storage is an ordinary block.
TableStorage::TableStorage(std::size_t size)
    : data_(new (std::nothrow) std::uint8_t[size]), capacity_(data_ == nullptr ? 0 : size) {}

TableStorage TableStorage::outsideHeaps(std::size_t size) { return TableStorage(size); }

void TableStorage::shrinkTo(std::size_t) {}

void TableStorage::release() {
    delete[] data_;
    data_ = nullptr;
    capacity_ = 0;
}

}  // namespace sorvanek::xls
