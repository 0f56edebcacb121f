// The stored window rectangle is the outer one, frame included, while a
// window is sized by its inner rectangle; under a window manager the frame is
// known only some while after the window is shown (offscreen, at once).
#pragma once

#include <QRect>

#include <optional>

namespace hushwrite {

class OuterRectFit {
public:
    // The outer rectangle wanted; the window is given it as its inner one
    // until the frame is known.
    void Request(const QRect& outer)
    {
        m_outer = outer;
        m_pending = true;
    }

    // Given the window's frame and inner rectangles as it reports them now,
    // the inner rectangle that makes the frame fill the wanted rectangle:
    // once, when the frame is first seen. Nothing while no frame is seen, and
    // nothing ever once someone else (the user, the window manager) has
    // resized the window, or moved it before its frame was seen.
    std::optional<QRect> Observe(const QRect& frame, const QRect& inner);

private:
    QRect m_outer;
    bool m_pending = false;
};

}  // namespace hushwrite
