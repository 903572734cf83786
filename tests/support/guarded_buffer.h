// Buffers whose usable bytes end exactly at (or start right after) an inaccessible page, so that any
// read or write past the caller's bytes faults. Destinations also carry a canary just outside them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zlvtest {

enum class Guard { After, Before };

class GuardedBuffer {
public:
    // `size` usable bytes. Guard::After: they end flush against the guard page (an odd size gives an
    // odd start). Guard::Before: they start `offset` bytes after the guard page.
    GuardedBuffer(size_t size, Guard guard = Guard::After, size_t offset = 0);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(data_, data_ + size_); }
    void fill(uint8_t value) { std::memset(data_, value, size_); }
    void assign(const std::vector<uint8_t>& bytes);

private:
    uint8_t* mapping_ = nullptr;
    size_t mappingSize_ = 0;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// A destination surrounded by canary bytes on the accessible side; the other side is a guard page.
class CanaryBuffer {
public:
    static constexpr size_t kCanaryBytes = 64;
    static constexpr uint8_t kCanary = 0xA5;

    CanaryBuffer(size_t size, Guard guard = Guard::After, size_t offset = 0);
    uint8_t* data() { return inner_; }
    size_t size() const { return size_; }
    std::vector<uint8_t> bytes() const { return std::vector<uint8_t>(inner_, inner_ + size_); }
    void fill(uint8_t value) { std::memset(inner_, value, size_); }
    void assign(const std::vector<uint8_t>& bytes);
    // True while every canary byte still holds its value.
    bool canaryIntact() const;

private:
    GuardedBuffer buffer_;
    Guard guard_;
    uint8_t* inner_ = nullptr;
    size_t size_ = 0;
};

// Deterministic random bytes.
std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed);

}  // namespace zlvtest
