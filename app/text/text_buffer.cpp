/*
 * Keeps the growing bytes in one anonymous private mapping: reserve maps the first block with mmap
 * and later enlarges it with mremap, and append and push_back reach it through grow_for, which
 * doubles from 64 KiB. Once set, the capacity is a whole number of pages. A move hands the mapping
 * over and leaves the source empty.
 */
#include "text/text_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace vantrel {
namespace {

constexpr std::size_t first_capacity = 64 * 1024;

std::size_t page_size() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

}  // namespace

TextBuffer::~TextBuffer() {
    // The length unmapped is capacity_, the whole mapping, not just the bytes in use.
    if (data_ != nullptr) munmap(data_, capacity_);
}

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept {
    if (this != &other) {
        if (data_ != nullptr) munmap(data_, capacity_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void TextBuffer::reserve(std::size_t size) {
    if (size <= capacity_) return;
    const std::size_t page = page_size();
    // The bound keeps the page round-up below from overflowing.
    if (size > std::numeric_limits<std::size_t>::max() / 2 - page) throw std::bad_alloc();
    // With 4096-byte pages, 70000 bytes round up to 73728, or 18 pages.
    const std::size_t capacity = (size + page - 1) / page * page;
    // MREMAP_MAYMOVE lets the block move, so a view taken before a growth no longer points at the
    // bytes.
    void* moved = data_ == nullptr ? mmap(nullptr, capacity, PROT_READ | PROT_WRITE,
                                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                   : mremap(data_, capacity_, capacity, MREMAP_MAYMOVE);
    // When this fails, data_ and capacity_ are left as they were, and so are the bytes.
    if (moved == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(moved);
    capacity_ = capacity;
}

void TextBuffer::grow_for(std::size_t added) {
    // Checked before the sum, so size_ + added cannot overflow, and with needed kept within half
    // the range, the doubling below cannot overflow either.
    if (added > std::numeric_limits<std::size_t>::max() / 2 - size_) throw std::bad_alloc();
    const std::size_t needed = size_ + added;
    if (needed <= capacity_) return;
    // Ten bytes into an empty buffer take 64 KiB; needing 200000 bytes with 131072 held doubles
    // once, to 262144.
    std::size_t capacity = capacity_ == 0 ? first_capacity : capacity_;
    while (capacity < needed)
        capacity *= 2;
    reserve(capacity);
}

void TextBuffer::append(std::string_view bytes) {
    if (bytes.empty()) return;
    grow_for(bytes.size());
    std::memcpy(data_ + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
}

void TextBuffer::push_back(char byte) {
    grow_for(1);
    data_[size_++] = byte;
}

}  // namespace vantrel
