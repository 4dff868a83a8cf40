// A widget made without its parent and given it once whole. Qt puts a widget among its
// parent's children before its making is done: one whose making runs out of memory half
// way is freed by the new-expression while the parent still holds it, and the parent ends
// it again when it goes. Made alone, such a widget leaves nothing behind; given its parent
// afterwards, it goes with the parent, and with nothing else if that step fails.
#pragma once

#include <QWidget>

#include <memory>
#include <utility>

namespace wv {

template <class W, class... Args> W* NewChild(QWidget* parent, Args&&... args) {
    std::unique_ptr<W> w(new W(std::forward<Args>(args)...));
    w->setParent(parent);
    return w.release();
}

}  // namespace wv
