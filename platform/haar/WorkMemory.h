#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace haar {

static_assert(std::endian::native == std::endian::little,
              "the working memory stores its values little-endian as the host does");

// One block of bytes that holds every plane of a search. Planes sit at
// byte offsets that need not be aligned, so 32-bit values are read and written
// through load32/store32, which compile to plain moves.
//
// The last large block given up is kept as a spare for the next one of about
// its size, with its pages already in place: searches follow one another
// with maps of the same size, and a block taken afresh has every page
// cleared and mapped again.
class WorkMemory {
  public:
    WorkMemory() = default;
    explicit WorkMemory(std::size_t bytes);
    ~WorkMemory();
    WorkMemory(WorkMemory&& other) noexcept;
    WorkMemory& operator=(WorkMemory&& other) noexcept;
    WorkMemory(const WorkMemory&) = delete;
    WorkMemory& operator=(const WorkMemory&) = delete;

    std::uint8_t* data() { return block_ ? block_->bytes : nullptr; }
    const std::uint8_t* data() const { return block_ ? block_->bytes : nullptr; }
    std::size_t size() const { return size_; }
    // Gives the block up, a large one to the spare slot; safe to repeat.
    void dispose();

    // The smallest power of two that is at least `n` (1 for 0).
    static std::size_t powerOfTwoAtLeast(std::size_t n) { return std::bit_ceil(n ? n : 1); }

  private:
    // The bytes, freed when the last of the owner, the spare and the thread
    // that faults their pages in lets go of them; the owner never waits for
    // it.
    struct Block {
        Block() = default;
        ~Block();
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        std::uint8_t* bytes = nullptr;
        std::size_t capacity = 0;        // bytes allocated, whole huge pages
        std::atomic<bool> wanted{true};  // false once the owner has let go
    };
    static void prefaultWhenIdle(std::shared_ptr<Block> block, std::size_t size);
    // The large block given up last, if it serves `capacity` bytes without
    // holding more than twice that; taken out of the spare slot.
    static std::shared_ptr<Block> takeSpare(std::size_t capacity);
    static void keepAsSpare(std::shared_ptr<Block> block);
    struct Spare;
    static Spare& spare();

    std::shared_ptr<Block> block_;
    std::size_t size_ = 0;
};

template <typename T>
T loadAs(const std::uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
void storeAs(std::uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

inline std::uint32_t load32(const std::uint8_t* at) {
    return loadAs<std::uint32_t>(at);
}
inline void store32(std::uint8_t* at, std::uint32_t value) {
    storeAs(at, value);
}
inline std::int32_t loadSigned32(const std::uint8_t* at) {
    return loadAs<std::int32_t>(at);
}
inline void storeSigned32(std::uint8_t* at, std::int32_t value) {
    storeAs(at, value);
}

}  // namespace haar
