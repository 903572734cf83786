// The code-to-text indexes of both function families and the bounded copies of their texts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zlv {

// An ordered map from code to row number with room for every row of its table: filling it at load
// allocates nothing and so cannot fail or throw.
template <class Key, size_t Capacity>
class CodeIndex {
public:
    void Clear() noexcept { size_ = 0; }

    // A key already present keeps its row; a key beyond the room is left out (its lookups miss).
    void Insert(Key key, uint64_t row) noexcept
    {
        Entry* const end = entries_ + size_;
        Entry* const at = std::lower_bound(entries_, end, key, [](const Entry& e, Key k) { return e.key < k; });
        if ((at != end && at->key == key) || size_ == Capacity) return;
        std::copy_backward(at, end, end + 1);
        *at = Entry{key, row};
        ++size_;
    }

    // The row of `key`, or nullptr when it has none.
    const uint64_t* Find(Key key) const noexcept
    {
        const Entry* const end = entries_ + size_;
        const Entry* const at =
            std::lower_bound(entries_, end, key, [](const Entry& e, Key k) { return e.key < k; });
        return at != end && at->key == key ? &at->row : nullptr;
    }

private:
    struct Entry {
        Key key;
        uint64_t row;
    };
    Entry entries_[Capacity] = {};
    size_t size_ = 0;
};

// Copies min(length, strlen(text) + 1) bytes of `text` to `buffer`: a text that does not fit is cut to
// `length` characters without a terminator. True when the whole text and its terminator fitted.
inline bool CopyCutText(char* buffer, uint32_t length, const char* text) noexcept
{
    const size_t size = std::strlen(text) + 1;
    const size_t n = std::min<size_t>(length, size);
    std::memcpy(buffer, text, n);
    return n == size;
}

// Copies at most length - 1 characters of `text` and always a terminator within `length` bytes; a
// length of 0 writes nothing.
inline void CopyTerminatedText(char* buffer, uint32_t length, const char* text) noexcept
{
    const size_t n = std::min<size_t>(length, std::strlen(text) + 1);
    if (n == 0) return;
    std::memset(buffer, 0, n);
    std::memcpy(buffer, text, n - 1);
}

}  // namespace zlv
