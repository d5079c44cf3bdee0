#pragma once

#include <cstddef>
#include <cstdint>

#include "com/Limits.h"

// One level of a recursion that outside input can make as deep as it likes: references that lead on to
// others, objects that hold objects, groups inside groups. Each recursion counts its own levels against its
// limit in com/Limits.h, and every level also asks that the thread's stack still has limits::kStackReserve
// left, so that a host calling on a thread with a small stack is refused where it would otherwise overflow.
// What is refused is the caller's to say.
class Nesting {
public:
    Nesting(size_t& depth, size_t limit) : m_depth(depth) {
        ++m_depth;
        m_tooDeep = m_depth > limit || !StackHasRoom();
    }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    ~Nesting() { --m_depth; }

    bool TooDeep() const { return m_tooDeep; }

    // Whether the calling thread's stack has limits::kStackReserve left; true where its extent is unknown.
    static bool StackHasRoom();

    // The same against the limit that ThreadStackLimit gave on this thread, for a recursion that goes through
    // most of a large graph, where looking the limit up took more than the rest of a level.
    static bool StackHasRoom(uintptr_t limit) {
        // The frame's own address, as under AddressSanitizer local variables may live elsewhere. From a limit
        // above the frame, or from a limit of 0, it is farther than any reserve.
        return reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) - limit >= limits::kStackReserve;
    }
    static uintptr_t ThreadStackLimit();

private:
    size_t& m_depth;
    bool m_tooDeep;
};

// The levels of one kind of recursion on this thread, for code that reaches itself again through interfaces,
// where the depth can travel neither as an argument nor in one object. `Kind` is a tag type of its own.
template <class Kind>
size_t& ThreadNesting() {
    static thread_local size_t depth = 0;
    return depth;
}
