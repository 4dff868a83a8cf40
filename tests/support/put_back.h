// What a test sets for the whole process (a factory, a hook, an observer, an override) is
// put back at the end of a scope, however the scope ends (an ASSERT that returns early
// too): the tests after it in the same process start as they would alone.
//
//   SetCalcProgressFactory(...);
//   testsupport::PutBack headless([] { SetCalcProgressFactory(nullptr); });
#pragma once

#include <functional>
#include <utility>

namespace wv::testsupport {

class PutBack {
public:
    explicit PutBack(std::function<void()> undo) : m_undo(std::move(undo)) {}
    ~PutBack() {
        if (m_undo) m_undo();
    }
    PutBack(const PutBack&) = delete;
    PutBack& operator=(const PutBack&) = delete;

private:
    std::function<void()> m_undo;
};

}  // namespace wv::testsupport
