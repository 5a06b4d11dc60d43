#pragma once

#include <cstddef>
#include <string_view>

namespace vantrel {

// Bytes that only grow, kept in one contiguous block. It grows by moving its pages (mremap), not by
// copying them, so that a console of hundreds of megabytes takes its next record in the time the
// record takes, where a string would copy and fault in the whole text at every doubling.
class TextBuffer {
  public:
    TextBuffer() = default;
    ~TextBuffer();
    TextBuffer(TextBuffer&& other) noexcept;
    TextBuffer& operator=(TextBuffer&& other) noexcept;
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Room for `size` bytes in all; throws std::bad_alloc when the system has none.
    void reserve(std::size_t size);
    void append(std::string_view bytes);
    void push_back(char byte);

    std::string_view view() const { return {data_, size_}; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }

  private:
    void grow_for(std::size_t added);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace vantrel
