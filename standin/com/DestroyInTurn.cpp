#include <cstddef>
#include <iterator>
#include <vector>

#include "com/DestroyInTurn.h"

namespace {

struct Deletion {
    void* object;
    void (*destroy)(void*);
};

// The deletions that wait for the one under way on this thread; null while none is. Most deletions release
// nothing that dies with them, or a few objects, which wait in place before any memory is taken for them.
class Waiting {
public:
    bool Add(Deletion deletion) noexcept {
        if (m_count < std::size(m_first)) {
            m_first[m_count++] = deletion;
            return true;
        }
        try {
            m_more.push_back(deletion);
            return true;
        } catch (...) {
            return false;
        }
    }

    bool Take(Deletion& deletion) noexcept {
        if (!m_more.empty()) {
            deletion = m_more.back();
            m_more.pop_back();
        } else if (m_count > 0) {
            deletion = m_first[--m_count];
        } else {
            return false;
        }
        return true;
    }

private:
    Deletion m_first[16];
    size_t m_count = 0;
    std::vector<Deletion> m_more;
};

thread_local Waiting* t_waiting = nullptr;

}  // namespace

void DestroyInTurn(void* object, void (*destroy)(void*)) noexcept {
    // Without memory to wait in, the object goes at once, as deep as that takes.
    if (t_waiting && t_waiting->Add({object, destroy})) return;
    if (t_waiting) return destroy(object);
    Waiting waiting;
    t_waiting = &waiting;
    destroy(object);
    for (Deletion next; waiting.Take(next);) next.destroy(next.object);
    t_waiting = nullptr;
}
