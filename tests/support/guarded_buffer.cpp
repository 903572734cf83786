/*
 * Gives test buffers one inaccessible page at one end, so that stepping over that edge faults at
 * once. CanaryBuffer asks GuardedBuffer for 64 bytes more than its caller wants and keeps them at
 * the other end as a known pattern, which canaryIntact() compares after the call under test.
 * RandomBytes supplies repeatable contents.
 */
#include "support/guarded_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <random>
#include <stdexcept>

namespace zlvtest {

namespace {
size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }
size_t RoundUp(size_t n, size_t page) { return (n + page - 1) / page * page; }
}  // namespace

GuardedBuffer::GuardedBuffer(size_t size, Guard guard, size_t offset) : size_(size)
{
    const size_t page = PageSize();
    // The extra byte keeps the body at one page or more even for size 0, so data_ stays inside the
    // mapping. With 4096-byte pages, size 4095 and offset 1 give 4097, rounded up to 8192.
    const size_t body = RoundUp(size + offset + 1, page);
    mappingSize_ = body + page;
    void* mapping = mmap(nullptr, mappingSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::runtime_error("mmap failed");
    mapping_ = static_cast<uint8_t*>(mapping);
    if (guard == Guard::After) {
        // The last usable byte sits right before the guard page; `offset` is not used here.
        mprotect(mapping_ + body, page, PROT_NONE);
        data_ = mapping_ + body - size;
    } else {
        // The first usable byte sits `offset` bytes after the guard page (1 gives an odd address).
        mprotect(mapping_, page, PROT_NONE);
        data_ = mapping_ + page + offset;
    }
}

GuardedBuffer::~GuardedBuffer() { munmap(mapping_, mappingSize_); }

void GuardedBuffer::assign(const std::vector<uint8_t>& bytes)
{
    // Longer input is cut to the buffer; shorter input leaves the tail as it was.
    const size_t n = bytes.size() < size_ ? bytes.size() : size_;
    if (n != 0) std::memcpy(data_, bytes.data(), n);
}

CanaryBuffer::CanaryBuffer(size_t size, Guard guard, size_t offset)
    : buffer_(size + kCanaryBytes, guard, offset), guard_(guard), size_(size)
{
    buffer_.fill(kCanary);
    // The canary takes the side away from the guard page, so the caller's bytes still touch that
    // page when the offset is 0.
    inner_ = guard == Guard::After ? buffer_.data() + kCanaryBytes : buffer_.data();
}

void CanaryBuffer::assign(const std::vector<uint8_t>& bytes)
{
    const size_t n = bytes.size() < size_ ? bytes.size() : size_;
    if (n != 0) std::memcpy(inner_, bytes.data(), n);
}

bool CanaryBuffer::canaryIntact() const
{
    const uint8_t* canary = guard_ == Guard::After ? buffer_.data() : buffer_.data() + size_;
    for (size_t i = 0; i < kCanaryBytes; ++i)
        if (canary[i] != kCanary) return false;
    return true;
}

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed)
{
    std::mt19937 engine(seed);
    std::vector<uint8_t> bytes(count);
    for (auto& b : bytes) b = static_cast<uint8_t>(engine());
    return bytes;
}

}  // namespace zlvtest
